// SPDX-License-Identifier: MIT
// A chart picture as an SVG 1.1 document.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "chart_numbers.h"
#include "palette.h"
#include "veltrane/chart.h"
#include "veltrane/texts.h"

namespace veltrane {
namespace {

constexpr std::string_view kFontFamily = "DejaVu Sans, Liberation Sans, Arial, sans-serif";
constexpr std::string_view kClipId = "plot";
constexpr double kHalfTurnDeg = 180;
constexpr std::size_t kReserve = 16384;

// Numbers are written from integers, so the bytes are the same on every
// platform and no locale is involved.
void put_integer(std::string& out, long long v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// A coordinate with one decimal; 0 for a value that is not finite.
void put_fixed(std::string& out, double v) {
  constexpr double kLargest = 1e9;
  if (!std::isfinite(v)) v = 0;
  const auto tenths = static_cast<long long>(std::llround(std::clamp(v, -kLargest, kLargest) * 10));
  if (tenths < 0) out += '-';
  put_integer(out, std::llabs(tenths) / 10);
  out += '.';
  put_integer(out, std::llabs(tenths) % 10);
}

void put_colour(std::string& out, Rgb c) {
  constexpr char kHex[] = "0123456789abcdef";
  out += '#';
  for (const std::uint8_t v : {c.r, c.g, c.b}) {
    out += kHex[v >> 4];
    out += kHex[v & 0xF];
  }
}

// Appends ` name="value"` with a coordinate.
void coordinate(std::string& out, std::string_view name, double value) {
  out += ' ';
  out += name;
  out += "=\"";
  put_fixed(out, value);
  out += '"';
}

// Appends ` name="value"` with a style number (a width, an opacity).
void style_number(std::string& out, std::string_view name, double value) {
  out += ' ';
  out += name;
  out += "=\"";
  out += charts::shortest(value);
  out += '"';
}

void colour(std::string& out, std::string_view name, Rgb c) {
  out += ' ';
  out += name;
  out += "=\"";
  put_colour(out, c);
  out += '"';
}

// What a group around a run of items already says for each of them.
struct Inherited {
  bool stroke = false;
  bool fill = false;
};

// The roles whose runs of like items share one group.
bool groups_stroke(ChartRole role) { return role == ChartRole::grid; }
bool groups_fill(ChartRole role) { return role == ChartRole::tick_label; }

// Headings name their size first, and always.
bool is_heading(ChartRole role) {
  return role == ChartRole::title || role == ChartRole::subtitle || role == ChartRole::axis_title;
}

// ` fill="…"` (or "none") and its opacity.
void fill_attributes(std::string& out, const std::optional<Fill>& fill) {
  if (!fill) {
    out += " fill=\"none\"";
    return;
  }
  colour(out, "fill", fill->color);
  if (fill->opacity != 1) style_number(out, "fill-opacity", fill->opacity);
}

void stroke_attributes(std::string& out, const std::optional<Stroke>& stroke) {
  if (!stroke) return;
  colour(out, "stroke", stroke->color);
  style_number(out, "stroke-width", stroke->width);
  if (!stroke->dashes.empty()) {
    out += " stroke-dasharray=\"";
    for (std::size_t i = 0; i < stroke->dashes.size(); ++i) {
      if (i > 0) out += ' ';
      out += charts::shortest(stroke->dashes[i]);
    }
    out += '"';
  }
}

// Ends an empty element whose own attributes follow a blank: ` …/>`.
void end_with(std::string& out, const std::string& attributes) {
  out += ' ';
  out += attributes;
  out += "/>\n";
}

class Writer {
 public:
  explicit Writer(const ChartPicture& picture) : picture_(picture) {}

  std::string write() {
    out_.reserve(kReserve);
    header();
    for (std::size_t i = 0; i < picture_.items.size();) i = run(i);
    out_ += "</svg>\n";
    return std::move(out_);
  }

 private:
  void header() {
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
    put_fixed(out_, picture_.width);
    out_ += "\" height=\"";
    put_fixed(out_, picture_.height);
    out_ += "\" viewBox=\"0 0 ";
    put_fixed(out_, picture_.width);
    out_ += ' ';
    put_fixed(out_, picture_.height);
    out_ += "\" font-family=\"";
    out_ += kFontFamily;
    out_ += "\" font-size=\"";
    out_ += charts::shortest(picture_.font_size);
    out_ += "\">\n<title>";
    append_xml_text(out_, picture_.title);
    out_ += "</title>\n<desc>";
    append_xml_text(out_, picture_.description);
    out_ += "</desc>\n";
    rect_element(ChartRect{0, 0, picture_.width, picture_.height}, colour_attribute("fill", picture_.background));
    if (picture_.clip) {
      out_ += "<defs><clipPath id=\"";
      out_ += kClipId;
      out_ += "\">";
      rect_element(*picture_.clip, "");
      out_.pop_back();
      out_ += "</clipPath></defs>\n";
    }
  }

  // Writes the item at i, or the run of like items from i in one group;
  // returns the index after them.
  std::size_t run(std::size_t i) {
    const ChartItem& first = picture_.items[i];
    const bool by_stroke = groups_stroke(first.role) && first.stroke;
    const bool by_fill = groups_fill(first.role) && first.fill;
    if (!by_stroke && !by_fill) {
      item(first, {});
      return i + 1;
    }
    const auto alike = [&](const ChartItem& it) {
      if (it.role != first.role) return false;
      if (by_stroke) return it.stroke && it.stroke->color == first.stroke->color && it.stroke->width == first.stroke->width && it.stroke->dashes == first.stroke->dashes;
      return it.fill && it.fill->color == first.fill->color && it.fill->opacity == first.fill->opacity;
    };
    out_ += "<g";
    if (by_stroke) stroke_attributes(out_, first.stroke);
    if (by_fill) fill_attributes(out_, first.fill);
    out_ += ">\n";
    std::size_t end = i;
    for (; end < picture_.items.size() && alike(picture_.items[end]); ++end) {
      item(picture_.items[end], Inherited{by_stroke, by_fill});
    }
    out_ += "</g>\n";
    return end;
  }

  void item(const ChartItem& it, Inherited inherited) {
    std::visit([&](const auto& shape) { element(it, shape, inherited); }, it.shape);
  }

  std::string clip_attribute(const ChartItem& it) const {
    if (!it.clipped || !picture_.clip) return {};
    return " clip-path=\"url(#" + std::string(kClipId) + ")\"";
  }

  static std::string colour_attribute(std::string_view name, Rgb c) {
    std::string s;
    colour(s, name, c);
    return s.substr(1);
  }

  // The attributes after an element's geometry, without the leading blank.
  std::string shape_style(const ChartItem& it, Inherited inherited, bool with_fill) const {
    std::string s;
    if (with_fill && !inherited.fill) fill_attributes(s, it.fill);
    if (!inherited.stroke) stroke_attributes(s, it.stroke);
    return s.empty() ? s : s.substr(1);
  }

  void rect_element(const ChartRect& r, const std::string& attributes, const std::string& clip = {}) {
    out_ += "<rect";
    out_ += clip;
    coordinate(out_, "x", r.x);
    coordinate(out_, "y", r.y);
    coordinate(out_, "width", r.width);
    coordinate(out_, "height", r.height);
    end_with(out_, attributes);
  }

  void element(const ChartItem& it, const ChartRect& r, Inherited inherited) {
    std::string attributes = shape_style(it, inherited, true);
    if (r.corner_radius > 0) style_number(attributes, "rx", r.corner_radius);
    rect_element(r, attributes, clip_attribute(it));
  }

  void element(const ChartItem& it, const ChartLine& l, Inherited inherited) {
    out_ += "<line";
    out_ += clip_attribute(it);
    coordinate(out_, "x1", l.from.x);
    coordinate(out_, "y1", l.from.y);
    coordinate(out_, "x2", l.to.x);
    coordinate(out_, "y2", l.to.y);
    end_with(out_, shape_style(it, inherited, false));
  }

  void element(const ChartItem& it, const ChartCircle& c, Inherited inherited) {
    out_ += "<circle";
    out_ += clip_attribute(it);
    coordinate(out_, "cx", c.center.x);
    coordinate(out_, "cy", c.center.y);
    coordinate(out_, "r", c.radius);
    if (!inherited.fill) fill_attributes(out_, it.fill);
    if (!inherited.stroke) stroke_attributes(out_, it.stroke);
    out_ += "/>\n";
  }

  void element(const ChartItem& it, const ChartArc& a, Inherited inherited) {
    const auto point_at = [&](double deg) {
      const double rad = deg / kDegreesPerRadian;
      return Point{a.center.x + a.radius * std::cos(rad), a.center.y - a.radius * std::sin(rad)};
    };
    const Point from = point_at(a.start_deg);
    const Point to = point_at(a.start_deg + a.sweep_deg);
    out_ += "<path";
    out_ += clip_attribute(it);
    if (!inherited.fill) fill_attributes(out_, it.fill);
    if (!inherited.stroke) stroke_attributes(out_, it.stroke);
    out_ += " d=\"M";
    put_fixed(out_, from.x);
    out_ += ' ';
    put_fixed(out_, from.y);
    out_ += " A";
    put_fixed(out_, a.radius);
    out_ += ' ';
    put_fixed(out_, a.radius);
    // On the screen y runs down, so SVG's positive direction is clockwise.
    out_ += std::fabs(a.sweep_deg) > kHalfTurnDeg ? " 0 1 " : " 0 0 ";
    out_ += a.sweep_deg > 0 ? "0 " : "1 ";
    put_fixed(out_, to.x);
    out_ += ' ';
    put_fixed(out_, to.y);
    out_ += "\"/>\n";
  }

  void element(const ChartItem& it, const ChartPath& p, Inherited inherited) {
    out_ += "<path";
    out_ += clip_attribute(it);
    if (!inherited.fill) fill_attributes(out_, it.fill);
    if (!inherited.stroke) stroke_attributes(out_, it.stroke);
    out_ += " d=\"";
    bool first = true;
    for (const auto& points : p.runs) {
      bool start = true;
      for (const Point& q : points) {
        if (!first) out_ += ' ';
        out_ += start ? 'M' : 'L';
        put_fixed(out_, q.x);
        out_ += ' ';
        put_fixed(out_, q.y);
        first = false;
        start = false;
      }
    }
    out_ += "\"/>\n";
  }

  void element(const ChartItem& it, const ChartText& t, Inherited inherited) {
    std::string attributes;
    const auto anchor = [&] {
      if (t.anchor == TextAnchor::middle) attributes += " text-anchor=\"middle\"";
      if (t.anchor == TextAnchor::end) attributes += " text-anchor=\"end\"";
    };
    const auto ink = [&] {
      if (inherited.fill || !it.fill) return;
      if (it.fill->color != charts::kBlack) colour(attributes, "fill", it.fill->color);
      if (it.fill->opacity != 1) style_number(attributes, "fill-opacity", it.fill->opacity);
    };
    const auto weight = [&] {
      if (t.bold) attributes += " font-weight=\"bold\"";
    };
    if (is_heading(it.role)) {
      anchor();
      style_number(attributes, "font-size", t.size);
      weight();
      ink();
    } else {
      ink();
      weight();
      anchor();
      if (t.size != picture_.font_size) style_number(attributes, "font-size", t.size);
    }
    out_ += "<text";
    out_ += clip_attribute(it);
    if (t.rotation_deg != 0) {
      // The translation: x in the fewest digits, y as a coordinate.
      out_ += " transform=\"translate(";
      out_ += charts::shortest(t.at.x);
      out_ += ' ';
      put_fixed(out_, t.at.y);
      out_ += ") rotate(";
      out_ += charts::shortest(-t.rotation_deg);
      out_ += ")\"";
    } else {
      coordinate(out_, "x", t.at.x);
      coordinate(out_, "y", t.at.y);
    }
    out_ += attributes;
    out_ += '>';
    append_xml_text(out_, t.body);
    out_ += "</text>\n";
  }

  const ChartPicture& picture_;
  std::string out_;
};

}  // namespace

std::string write_chart_svg(const ChartPicture& picture) { return Writer(picture).write(); }

}  // namespace veltrane
