// SPDX-License-Identifier: MIT
#include "chart_gdi.h"

#include <algorithm>
#include <cmath>
#include <string>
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

HPEN make_pen(const ChartItem& item) {
  if (!item.stroke) return static_cast<HPEN>(GetStockObject(NULL_PEN));
  LOGBRUSH brush{BS_SOLID, RGB(item.stroke->color.r, item.stroke->color.g, item.stroke->color.b), 0};
  const auto width = static_cast<DWORD>(std::max(1, sub(item.stroke->width)));
  std::vector<DWORD> dashes;
  for (const double d : item.stroke->dashes) dashes.push_back(static_cast<DWORD>(std::max(1, sub(d))));
  const DWORD style = PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_ROUND |
                      (dashes.empty() ? PS_SOLID : PS_USERSTYLE);
  return ExtCreatePen(style, width, &brush, static_cast<DWORD>(dashes.size()),
                      dashes.empty() ? nullptr : dashes.data());
}

HBRUSH make_brush(const ChartItem& item, const Rgb& background) {
  if (!item.fill || item.fill->opacity <= 0) return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  return CreateSolidBrush(mixed(item.fill->color, item.fill->opacity, background));
}

struct Painter {
  HDC dc;
  const ChartItem& item;
  const Rgb& background;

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
    const int angle = static_cast<int>(std::lround(t.rotation_deg * kTenthsOfADegree));
    HFONT font = CreateFontW(-sub(t.size), 0, angle, angle, t.bold ? FW_BOLD : FW_NORMAL, FALSE,
                             FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS, CLIP_DEFAULT_PRECIS,
                             ANTIALIASED_QUALITY, VARIABLE_PITCH | FF_SWISS, kFontFace);
    HGDIOBJ old = SelectObject(dc, font);
    const UINT align = t.anchor == TextAnchor::middle ? TA_CENTER
                       : t.anchor == TextAnchor::end  ? TA_RIGHT
                                                      : TA_LEFT;
    SetTextAlign(dc, align | TA_BASELINE | TA_NOUPDATECP);
    SetTextColor(dc, item.fill ? mixed(item.fill->color, item.fill->opacity, background)
                               : RGB(0, 0, 0));
    const std::wstring text = to_utf16(t.body);
    ExtTextOutW(dc, sub(t.at.x), sub(t.at.y), 0, nullptr, text.c_str(),
                static_cast<UINT>(text.size()), nullptr);
    SelectObject(dc, old);
    DeleteObject(font);
  }
};

}  // namespace

void paint_chart(HDC dc, const RECT& box, const ChartPicture& picture) {
  if (picture.width <= 0 || picture.height <= 0) return;
  const int saved = SaveDC(dc);
  const Rgb& bg = picture.background;
  HBRUSH background = CreateSolidBrush(RGB(bg.r, bg.g, bg.b));
  FillRect(dc, &box, background);
  DeleteObject(background);
  IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
  SetGraphicsMode(dc, GM_ADVANCED);
  const double scale = (box.right - box.left) / picture.width / kSubpixels;
  const XFORM transform{static_cast<FLOAT>(scale), 0, 0, static_cast<FLOAT>(scale),
                        static_cast<FLOAT>(box.left), static_cast<FLOAT>(box.top)};
  SetWorldTransform(dc, &transform);
  SetBkMode(dc, TRANSPARENT);
  for (const ChartItem& item : picture.items) {
    const int item_state = SaveDC(dc);
    if (item.clipped && picture.clip) {
      const ChartRect& c = *picture.clip;
      IntersectClipRect(dc, sub(c.x), sub(c.y), sub(c.x + c.width), sub(c.y + c.height));
    }
    HPEN pen = make_pen(item);
    HBRUSH brush = make_brush(item, bg);
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    std::visit(Painter{dc, item, bg}, item.shape);
    RestoreDC(dc, item_state);
    DeleteObject(pen);  // stock objects ignore it
    DeleteObject(brush);
  }
  RestoreDC(dc, saved);
}

}  // namespace veltrane::win32
