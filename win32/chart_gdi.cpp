// SPDX-License-Identifier: MIT
#include "chart_gdi.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "wide_text.h"

namespace veltrane::win32 {
namespace {

// Coordinates go to GDI in eighths of a picture pixel; the world transform
// scales them back, so that fractions of a pixel are kept.
constexpr double kSubpixels = 8;
constexpr wchar_t kFontFace[] = L"Arial";
constexpr int kTenthsOfADegree = 10;

int sub(double v) { return static_cast<int>(std::lround(v * kSubpixels)); }

COLORREF mixed(const Rgb& c, double opacity, const Rgb& under) {
  const auto mix = [&](std::uint8_t a, std::uint8_t b) {
    return static_cast<BYTE>(std::lround(a * opacity + b * (1 - opacity)));
  };
  return RGB(mix(c.r, under.r), mix(c.g, under.g), mix(c.b, under.b));
}

HPEN make_pen(const Stroke& stroke) {
  LOGBRUSH brush{BS_SOLID, RGB(stroke.color.r, stroke.color.g, stroke.color.b), 0};
  const auto width = static_cast<DWORD>(std::max(1, sub(stroke.width)));
  std::vector<DWORD> dashes;
  for (const double d : stroke.dashes) dashes.push_back(static_cast<DWORD>(std::max(1, sub(d))));
  const DWORD style = PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_ROUND |
                      (dashes.empty() ? PS_SOLID : PS_USERSTYLE);
  return ExtCreatePen(style, width, &brush, static_cast<DWORD>(dashes.size()),
                      dashes.empty() ? nullptr : dashes.data());
}

// What a brush fills with: the mixed colour, or nothing.
std::optional<COLORREF> fill_colour(const ChartItem& item, const Rgb& background) {
  if (!item.fill || item.fill->opacity <= 0) return std::nullopt;
  return mixed(item.fill->color, item.fill->opacity, background);
}

struct FontKey {
  int height = 0;
  int angle = 0;
  bool bold = false;
  friend bool operator==(const FontKey&, const FontKey&) = default;
};

// The pens, brushes and fonts of one paint of a picture. Under Wine each
// GDI object made costs tens of microseconds, and the histograms' bars, the
// grid and the labels share a few: an item that draws as the one before
// keeps its pen and brush, and each font is made once.
class Tools {
 public:
  Tools(HDC dc, const Rgb& background) : dc_(dc), background_(background) {
    SelectObject(dc_, GetStockObject(NULL_PEN));
    SelectObject(dc_, GetStockObject(NULL_BRUSH));
  }
  Tools(const Tools&) = delete;
  Tools& operator=(const Tools&) = delete;
  ~Tools() {
    SelectObject(dc_, GetStockObject(NULL_PEN));
    SelectObject(dc_, GetStockObject(NULL_BRUSH));
    SelectObject(dc_, GetStockObject(SYSTEM_FONT));
    if (pen_) DeleteObject(pen_);
    if (brush_) DeleteObject(brush_);
    for (const auto& [key, font] : fonts_) DeleteObject(font);
  }

  // Selects the pen and brush `item` draws with.
  void draw_as(const ChartItem& item) {
    if (item.stroke != stroke_) {
      HPEN pen = item.stroke ? make_pen(*item.stroke) : nullptr;
      SelectObject(dc_, pen ? static_cast<HGDIOBJ>(pen) : GetStockObject(NULL_PEN));
      if (pen_) DeleteObject(pen_);
      pen_ = pen;
      stroke_ = item.stroke;
    }
    const std::optional<COLORREF> fill = fill_colour(item, background_);
    if (fill != fill_) {
      HBRUSH brush = fill ? CreateSolidBrush(*fill) : nullptr;
      SelectObject(dc_, brush ? static_cast<HGDIOBJ>(brush) : GetStockObject(NULL_BRUSH));
      if (brush_) DeleteObject(brush_);
      brush_ = brush;
      fill_ = fill;
    }
  }

  // Selects the font of `t`.
  void write_as(const ChartText& t) {
    const int angle = static_cast<int>(std::lround(t.rotation_deg * kTenthsOfADegree));
    const FontKey key{-sub(t.size), angle, t.bold};
    auto found = std::find_if(fonts_.begin(), fonts_.end(), [&](const auto& f) { return f.first == key; });
    if (found == fonts_.end()) {
      HFONT font = CreateFontW(key.height, 0, angle, angle, t.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                               FALSE, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS, CLIP_DEFAULT_PRECIS,
                               ANTIALIASED_QUALITY, VARIABLE_PITCH | FF_SWISS, kFontFace);
      found = fonts_.insert(fonts_.end(), {key, font});
    }
    SelectObject(dc_, found->second);
  }

 private:
  HDC dc_;
  const Rgb& background_;
  std::optional<Stroke> stroke_;
  HPEN pen_ = nullptr;
  std::optional<COLORREF> fill_;
  HBRUSH brush_ = nullptr;
  std::vector<std::pair<FontKey, HFONT>> fonts_;
};

struct Painter {
  HDC dc;
  const ChartItem& item;
  const Rgb& background;
  Tools& tools;

  void operator()(const ChartLine& l) const {
    MoveToEx(dc, sub(l.from.x), sub(l.from.y), nullptr);
    LineTo(dc, sub(l.to.x), sub(l.to.y));
  }
  void operator()(const ChartRect& r) const {
    if (r.corner_radius > 0) {
      RoundRect(dc, sub(r.x), sub(r.y), sub(r.x + r.width), sub(r.y + r.height),
                sub(2 * r.corner_radius), sub(2 * r.corner_radius));
    } else {
      Rectangle(dc, sub(r.x), sub(r.y), sub(r.x + r.width), sub(r.y + r.height));
    }
  }
  void operator()(const ChartCircle& c) const {
    Ellipse(dc, sub(c.center.x - c.radius), sub(c.center.y - c.radius),
            sub(c.center.x + c.radius), sub(c.center.y + c.radius));
  }
  void operator()(const ChartArc& a) const {
    const auto x_at = [&](double deg) { return a.center.x + a.radius * std::cos(deg / kDegreesPerRadian); };
    const auto y_at = [&](double deg) { return a.center.y - a.radius * std::sin(deg / kDegreesPerRadian); };
    const double end = a.start_deg + a.sweep_deg;
    // Counter-clockwise on the screen is GDI's default direction.
    SetArcDirection(dc, a.sweep_deg >= 0 ? AD_COUNTERCLOCKWISE : AD_CLOCKWISE);
    Arc(dc, sub(a.center.x - a.radius), sub(a.center.y - a.radius), sub(a.center.x + a.radius),
        sub(a.center.y + a.radius), sub(x_at(a.start_deg)), sub(y_at(a.start_deg)), sub(x_at(end)),
        sub(y_at(end)));
  }
  void operator()(const ChartPath& path) const {
    for (const auto& run : path.runs) {
      std::vector<POINT> points;
      for (const Point& p : run) points.push_back({sub(p.x), sub(p.y)});
      if (points.size() >= 2) Polyline(dc, points.data(), static_cast<int>(points.size()));
    }
  }
  void operator()(const ChartText& t) const {
    tools.write_as(t);
    const UINT align = t.anchor == TextAnchor::middle ? TA_CENTER
                       : t.anchor == TextAnchor::end  ? TA_RIGHT
                                                      : TA_LEFT;
    SetTextAlign(dc, align | TA_BASELINE | TA_NOUPDATECP);
    SetTextColor(dc, item.fill ? mixed(item.fill->color, item.fill->opacity, background)
                               : RGB(0, 0, 0));
    const std::wstring text = to_utf16(t.body);
    ExtTextOutW(dc, sub(t.at.x), sub(t.at.y), 0, nullptr, text.c_str(),
                static_cast<UINT>(text.size()), nullptr);
  }
};

// Draws items [first, last) of `picture` into `box` of `dc`, the background
// first when `first` is 0.
void draw_items(HDC dc, const RECT& box, const ChartPicture& picture, std::size_t first, std::size_t last) {
  const int saved = SaveDC(dc);
  const Rgb& bg = picture.background;
  if (first == 0) {
    HBRUSH background = CreateSolidBrush(RGB(bg.r, bg.g, bg.b));
    FillRect(dc, &box, background);
    DeleteObject(background);
  }
  IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
  SetGraphicsMode(dc, GM_ADVANCED);
  const double scale = (box.right - box.left) / picture.width / kSubpixels;
  const XFORM transform{static_cast<FLOAT>(scale), 0, 0, static_cast<FLOAT>(scale),
                        static_cast<FLOAT>(box.left), static_cast<FLOAT>(box.top)};
  SetWorldTransform(dc, &transform);
  SetBkMode(dc, TRANSPARENT);
  {
    Tools tools(dc, bg);
    for (std::size_t i = first; i < last; ++i) {
      const ChartItem& item = picture.items[i];
      tools.draw_as(item);
      const bool clipped = item.clipped && picture.clip;
      const int item_state = clipped ? SaveDC(dc) : 0;
      if (clipped) {
        const ChartRect& c = *picture.clip;
        IntersectClipRect(dc, sub(c.x), sub(c.y), sub(c.x + c.width), sub(c.y + c.height));
      }
      std::visit(Painter{dc, item, bg, tools}, item.shape);
      if (clipped) RestoreDC(dc, item_state);
    }
  }
  RestoreDC(dc, saved);
}

// How many leading items `a` and `b` share, drawn alike: none when their
// size, background or clip differ.
std::size_t same_start(const ChartPicture& a, const ChartPicture& b) {
  if (a.width != b.width || a.height != b.height || a.background != b.background || a.clip != b.clip) return 0;
  const auto [end_a, end_b] = std::mismatch(a.items.begin(), a.items.end(), b.items.begin(), b.items.end());
  return static_cast<std::size_t>(end_a - a.items.begin());
}

HBITMAP make_bitmap(HDC dc, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  return CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

void copy_bitmap(HDC memory, HBITMAP from, HBITMAP to, int width, int height) {
  HDC source = CreateCompatibleDC(memory);
  HGDIOBJ old_source = SelectObject(source, from);
  HGDIOBJ old = SelectObject(memory, to);
  BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  SelectObject(source, old_source);
  DeleteDC(source);
}

}  // namespace

void paint_chart(HDC dc, const RECT& box, const ChartPicture& picture) {
  if (picture.width <= 0 || picture.height <= 0) return;
  draw_items(dc, box, picture, 0, picture.items.size());
}

ChartCanvas::~ChartCanvas() { forget(); }

void ChartCanvas::forget() {
  if (start_) DeleteObject(start_);
  if (whole_) DeleteObject(whole_);
  start_ = whole_ = nullptr;
  drawn_.reset();
  start_items_ = 0;
  whole_drawn_ = false;
}

void ChartCanvas::paint(HDC dc, const RECT& box, const ChartPicture& picture) {
  if (picture.width <= 0 || picture.height <= 0) return;
  const int width = box.right - box.left, height = box.bottom - box.top;
  if (width != width_ || height != height_) forget();
  width_ = width;
  height_ = height;
  const bool same_picture = drawn_ && *drawn_ == picture;
  // The bitmaps pay where a new picture starts with half its items or more
  // as the last did; else it is drawn straight, as the first one is.
  const std::size_t same = drawn_ && !same_picture ? same_start(*drawn_, picture) : 0;
  if (!same_picture && 2 * same < picture.items.size()) {
    paint_chart(dc, box, picture);
    drawn_ = picture;
    whole_drawn_ = false;
    return;
  }
  HDC memory = CreateCompatibleDC(dc);
  if (!whole_) {
    start_ = make_bitmap(memory, width, height);
    whole_ = make_bitmap(memory, width, height);
  }
  if (!start_ || !whole_) {  // no memory for them: drawn straight
    DeleteDC(memory);
    forget();
    paint_chart(dc, box, picture);
    return;
  }
  const RECT area{0, 0, width, height};
  if (!same_picture) {
    if (same != start_items_ || !whole_drawn_) {
      HGDIOBJ old = SelectObject(memory, start_);
      draw_items(memory, area, picture, 0, same);
      SelectObject(memory, old);
      start_items_ = same;
    }
    copy_bitmap(memory, start_, whole_, width, height);
    HGDIOBJ old = SelectObject(memory, whole_);
    draw_items(memory, area, picture, start_items_, picture.items.size());
    SelectObject(memory, old);
    drawn_ = picture;
  } else if (!whole_drawn_) {
    HGDIOBJ old = SelectObject(memory, whole_);
    draw_items(memory, area, picture, 0, picture.items.size());
    SelectObject(memory, old);
  }
  whole_drawn_ = true;
  HGDIOBJ old = SelectObject(memory, whole_);
  BitBlt(dc, box.left, box.top, width, height, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

}  // namespace veltrane::win32
