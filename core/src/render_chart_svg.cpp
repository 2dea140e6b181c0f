// SPDX-License-Identifier: MIT
#include "veltrane/chart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "veltrane/sweep.h"

namespace veltrane {
namespace {

constexpr std::size_t kCurvePoints = 361;
constexpr double kCharWidth = 6.8;  // average advance of an 11 px bold sans-serif glyph
constexpr double kLineHeight = 14;

constexpr std::string_view kInductiveFill = "#e4eefa";
constexpr std::string_view kCapacitiveFill = "#fbeedf";
constexpr std::string_view kInductiveInk = "#1f5fa8";
constexpr std::string_view kCapacitiveInk = "#b4560b";
constexpr std::string_view kResonanceInk = "#a3172f";

// Numbers are written from integers, so the bytes are the same on every
// platform and no locale is involved.
void put_integer(std::string& out, long long v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// A coordinate with one decimal.
void put_fixed(std::string& out, double v) {
  if (!std::isfinite(v)) v = 0;
  const auto tenths = static_cast<long long>(std::llround(std::clamp(v, -1e9, 1e9) * 10));
  if (tenths < 0) out += '-';
  put_integer(out, std::llabs(tenths) / 10);
  out += '.';
  put_integer(out, std::llabs(tenths) % 10);
}

// `v` with at most `digits` significant digits, without trailing zeros and
// without an exponent: "3.3", "1867.9", "0.00012".
std::string significant(double v, int digits) {
  if (!std::isfinite(v)) return "?";
  if (v == 0) return "0";
  std::string s;
  if (v < 0) {
    s += '-';
    v = -v;
  }
  const int magnitude = static_cast<int>(std::floor(std::log10(v)));
  int decimals = std::max(digits - 1 - magnitude, 0);
  decimals = std::min(decimals, 18);
  const double scaled = std::round(v * std::pow(10.0, decimals));
  if (scaled >= 9e18) return s + "?";
  auto units = static_cast<long long>(scaled);
  std::string digits_text = std::to_string(units);
  if (decimals > 0) {
    if (static_cast<int>(digits_text.size()) <= decimals) {
      digits_text.insert(0, static_cast<std::size_t>(decimals + 1) - digits_text.size(), '0');
    }
    digits_text.insert(digits_text.size() - static_cast<std::size_t>(decimals), 1, '.');
    while (digits_text.back() == '0') digits_text.pop_back();
    if (digits_text.back() == '.') digits_text.pop_back();
  }
  return s + digits_text;
}

std::string shortest(double v) { return significant(v, 6); }

void put_escaped(std::string& out, std::string_view text) {
  for (const char ch : text) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Control bytes are not allowed in XML 1.0 text.
        out += static_cast<unsigned char>(ch) < 0x20 ? ' ' : ch;
    }
  }
}

std::string_view trim_left(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

// "500 MHz", "1 GHz", "2.2 kΩ": three significant digits and an SI prefix.
std::string si_text(double v, std::string_view unit) {
  struct Prefix {
    int exponent;
    std::string_view symbol;
  };
  constexpr Prefix kPrefixes[] = {{-12, "p"}, {-9, "n"}, {-6, "µ"}, {-3, "m"}, {0, ""},
                                  {3, "k"},   {6, "M"},  {9, "G"},  {12, "T"}, {15, "P"}};
  const Prefix* p = &kPrefixes[0];
  for (const Prefix& candidate : kPrefixes) {
    if (v >= std::pow(10.0, candidate.exponent) * 0.9995) p = &candidate;
  }
  std::string s = significant(v / std::pow(10.0, p->exponent), 3);
  s += ' ';
  s += p->symbol;
  s += unit;
  return s;
}

struct LogAxis {
  double lo = 1, hi = 10;  // values at the two ends
  double from = 0, to = 1;  // pixel positions of the ends
  double at(double v) const {
    return from + (std::log10(v) - std::log10(lo)) / (std::log10(hi) - std::log10(lo)) * (to - from);
  }
  double decades() const { return std::log10(hi) - std::log10(lo); }
};

// Tick values in [lo, hi]: 1-2-5 steps for a short axis, decades otherwise.
std::vector<double> ticks(const LogAxis& axis, bool decades_only) {
  std::vector<double> out;
  const bool fine = !decades_only && axis.decades() <= 4;
  const int first = static_cast<int>(std::floor(std::log10(axis.lo)));
  const int last = static_cast<int>(std::ceil(std::log10(axis.hi)));
  const int every = decades_only && axis.decades() > 8 ? 2 : 1;
  for (int k = first; k <= last; ++k) {
    if (!fine && k % every != 0) continue;
    for (const double m : {1.0, 2.0, 5.0}) {
      if (!fine && m != 1.0) continue;
      const double v = m * std::pow(10.0, k);
      if (v >= axis.lo * 0.9999 && v <= axis.hi * 1.0001) out.push_back(v);
    }
  }
  return out;
}

struct Box {
  double x0, y0, x1, y1;
  bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

class Svg {
 public:
  std::string out;

  void text(double x, double y, std::string_view body, std::string_view attrs = {}) {
    out += "<text";
    number("x", x);
    number("y", y);
    if (!attrs.empty()) {
      out += ' ';
      out += attrs;
    }
    out += '>';
    put_escaped(out, body);
    out += "</text>\n";
  }

  void rect(double x, double y, double w, double h, std::string_view attrs) {
    out += "<rect";
    number("x", x);
    number("y", y);
    number("width", std::max(w, 0.0));
    number("height", std::max(h, 0.0));
    end_element(attrs);
  }

  void line(double x0, double y0, double x1, double y1, std::string_view attrs) {
    out += "<line";
    number("x1", x0);
    number("y1", y0);
    number("x2", x1);
    number("y2", y1);
    end_element(attrs);
  }

 private:
  // Appends ` name="value"`.
  void number(std::string_view name, double value) {
    out += ' ';
    out += name;
    out += "=\"";
    put_fixed(out, value);
    out += '"';
  }

  // Appends ` attrs/>` and the line end of an empty element.
  void end_element(std::string_view attrs) {
    out += ' ';
    out += attrs;
    out += "/>\n";
  }
};

std::string_view harmonic_name(int n) {
  constexpr std::string_view kNames[] = {"Fo", "2 Fo", "3 Fo"};
  return kNames[n - 1];
}

std::string marker_label(const HarmonicAnalysis& h, const ChartOptions& options, bool at_resonance) {
  std::string s(harmonic_name(h.n));
  const auto i = static_cast<std::size_t>(h.n - 1);
  if (at_resonance) return s + " at resonance";
  const std::string_view value = trim_left(options.effective_texts[i]);
  const std::string_view type = trim_left(options.type_texts[i]);
  if (!value.empty()) {
    s += ' ';
    s += value;
  }
  if (!type.empty()) {
    s += ' ';
    s += type;
  }
  if (h.verdict == Verdict::may_flip) s += ", may flip";
  return s;
}

}  // namespace

ChartOptions chart_options(const DisplayTexts& texts) {
  ChartOptions options;
  options.effective_texts = {texts.eff_txt, texts.eff2_txt, texts.eff3_txt};
  options.type_texts = {texts.LC_txt, texts.LC2_txt, texts.LC3_txt};
  options.resonance_text = texts.Fres_txt;
  return options;
}

std::string render_chart_svg(const NetworkAnalysis& a, const ChartOptions& options) {
  const double freq = a.inputs.freq;
  const InvalidOperation failure = a.nominal.failure.operation;
  if (!std::isfinite(freq) || freq <= 0 ||
      (failure != InvalidOperation::none && failure != InvalidOperation::zero_susceptance)) {
    return {};
  }
  const bool short_circuit = a.inputs.Lp == 0;
  const std::optional<double> fres = a.resonance_ghz;

  // Frequency range: Fo to 3 Fo and the resonance (with its band), and half
  // an octave or more of margin on each side.
  double f_lo = freq, f_hi = freq * 3;
  if (fres) {
    f_lo = std::min(f_lo, *fres);
    f_hi = std::max(f_hi, *fres);
  }
  if (a.resonance_range) {
    f_lo = std::min(f_lo, a.resonance_range->min);
    f_hi = std::max(f_hi, a.resonance_range->max);
  }
  f_lo /= 2;
  f_hi *= 2;
  if (!(f_lo > 0) || !std::isfinite(f_hi)) return {};  // beyond what an axis can hold

  const double width = std::max(options.width, 320);
  const double height = std::max(options.height, 200);
  const double left = 78, right = width - 22, top = 48, bottom = height - 52;
  LogAxis x{f_lo, f_hi, left, right};

  const std::vector<SweepPoint> curve = sweep_network(a.inputs, f_lo, f_hi, kCurvePoints);

  // |X| range: the curve falls towards both ends and rises to the resonance,
  // so its least value and the markers set the axis; the peak is clipped.
  double x_min = INFINITY, x_max = 0;
  const auto take = [&](double v) {
    v = std::fabs(v);
    if (v > 0 && std::isfinite(v)) {
      x_min = std::min(x_min, v);
      x_max = std::max(x_max, v);
    }
  };
  for (const SweepPoint& p : curve) {
    if (p.reactance_ohm && (p.freq_ghz == curve.front().freq_ghz || p.freq_ghz == curve.back().freq_ghz)) {
      take(*p.reactance_ohm);
    }
  }
  for (const SweepPoint& p : curve) {
    if (p.reactance_ohm && std::fabs(*p.reactance_ohm) < x_min) take(*p.reactance_ohm);
  }
  for (const HarmonicAnalysis& h : a.harmonics) {
    if (h.reactance_ohm) take(*h.reactance_ohm);
  }
  if (!(x_max > 0)) {
    x_min = 0.1;
    x_max = 10;
  }
  // Keep the axis and its margins within the double range.
  x_min = std::clamp(x_min, 1e-290, 1e290);
  x_max = std::clamp(x_max, x_min, 1e290);
  double y_lo = std::pow(10.0, std::floor(std::log10(x_min / 2)));
  double y_hi = std::pow(10.0, std::ceil(std::log10(x_max * 8)));
  if (y_hi / y_lo < 100) y_hi = y_lo * 100;
  // Six decades at most: a marker beyond them (a harmonic all but at
  // resonance) sits on the top edge, its label saying how far off it is.
  if (y_hi / y_lo > 1e6) y_hi = y_lo * 1e6;
  LogAxis y{y_lo, y_hi, bottom, top};
  const auto y_at = [&](double v) { return std::clamp(y.at(std::fabs(v)), top - 20, bottom + 20); };

  Svg svg;
  std::string& out = svg.out;
  out.reserve(16384);
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
  put_fixed(out, width);
  out += "\" height=\"";
  put_fixed(out, height);
  out += "\" viewBox=\"0 0 ";
  put_fixed(out, width);
  out += ' ';
  put_fixed(out, height);
  out += "\" font-family=\"DejaVu Sans, Liberation Sans, Arial, sans-serif\" font-size=\"11\">\n";

  // Title and description for screen readers.
  const std::string network = "Lp " + shortest(a.inputs.Lp) + " nH, Cp " + shortest(a.inputs.Cp) +
                              " pF, Fo " + shortest(freq) + " GHz";
  out += "<title>";
  put_escaped(out, "Reactance of the parallel LC network: " + network);
  out += "</title>\n<desc>";
  {
    std::string desc = "Magnitude of the network reactance |X| against frequency, log-log. ";
    if (fres) {
      desc += "Resonance at " + std::string(trim_left(options.resonance_text)) + " GHz (" +
              shortest(*fres) + " GHz): inductive below, capacitive above";
      if (a.resonance_range) {
        desc += "; with the tolerance between " + shortest(a.resonance_range->min) + " and " +
                shortest(a.resonance_range->max) + " GHz";
      }
      desc += ". ";
    } else if (short_circuit) {
      desc += "No resonance: Lp is missing, so the network is a short (|X| = 0) and inductive. ";
    } else {
      desc += "No resonance: Cp is missing, so the network is the inductor alone and inductive. ";
    }
    for (const HarmonicAnalysis& h : a.harmonics) {
      const bool at_res = !h.kind && failure == InvalidOperation::zero_susceptance &&
                          a.nominal.failure.harmonic == h.n;
      if (!h.kind && !at_res) continue;
      desc += marker_label(h, options, at_res);
      if (h.freq_ghz) desc += " at " + shortest(*h.freq_ghz) + " GHz";
      desc += ". ";
    }
    desc.pop_back();
    put_escaped(out, desc);
  }
  out += "</desc>\n";
  svg.rect(0, 0, width, height, "fill=\"#ffffff\"");
  out += "<defs><clipPath id=\"plot\">";
  svg.rect(left, top, right - left, bottom - top, "");
  out.pop_back();
  out += "</clipPath></defs>\n";

  // Regions, named by the verdict the ten texts give there.
  const double split = fres ? std::clamp(x.at(*fres), left, right) : right;
  svg.rect(left, top, split - left, bottom - top,
           "fill=\"" + std::string(kInductiveFill) + "\"");
  if (fres) {
    svg.rect(split, top, right - split, bottom - top,
             "fill=\"" + std::string(kCapacitiveFill) + "\"");
  }

  // Tolerance band of the resonance.
  if (fres && a.resonance_range && a.resonance_range->max > a.resonance_range->min) {
    const double b0 = x.at(a.resonance_range->min), b1 = x.at(a.resonance_range->max);
    svg.rect(b0, top, std::max(b1 - b0, 1.0), bottom - top,
             "fill=\"" + std::string(kResonanceInk) + "\" fill-opacity=\"0.14\"");
  }

  // Grid and ticks.
  out += "<g stroke=\"#c9ced6\" stroke-width=\"0.6\">\n";
  const std::vector<double> x_ticks = ticks(x, false);
  // A short has no |X| to scale: no value grid.
  const std::vector<double> y_ticks = short_circuit ? std::vector<double>{} : ticks(y, true);
  for (const double t : x_ticks) svg.line(x.at(t), top, x.at(t), bottom, "");
  for (const double t : y_ticks) svg.line(left, y.at(t), right, y.at(t), "");
  out += "</g>\n";
  out += "<g fill=\"#333333\">\n";
  for (const double t : x_ticks) svg.text(x.at(t), bottom + 15, si_text(t * 1e9, "Hz"), "text-anchor=\"middle\"");
  for (const double t : y_ticks) svg.text(left - 6, y.at(t) + 4, si_text(t, "Ω"), "text-anchor=\"end\"");
  out += "</g>\n";
  svg.text((left + right) / 2, height - 12, "Frequency", "text-anchor=\"middle\" font-size=\"12\"");
  out += "<text transform=\"translate(16 ";
  put_fixed(out, (top + bottom) / 2);
  out += ") rotate(-90)\" text-anchor=\"middle\" font-size=\"12\">|X| of the network</text>\n";
  svg.text(left, 22, "Reactance of the parallel LC network", "font-size=\"14\" font-weight=\"bold\"");
  svg.text(left, 38, network, "font-size=\"11\" fill=\"#444444\"");

  // Region names along the bottom of the plot, on either side of the resonance.
  std::vector<Box> taken;  // where labels are, so that later ones keep clear
  const std::string ind_attrs = "fill=\"" + std::string(kInductiveInk) + "\" font-weight=\"bold\"";
  const std::string cap_attrs = "fill=\"" + std::string(kCapacitiveInk) + "\" font-weight=\"bold\"";
  if (fres) {
    svg.text(split - 8, bottom - 10, "inductive (Ind)", ind_attrs + " text-anchor=\"end\"");
    svg.text(split + 8, bottom - 10, "capacitive (Cap)", cap_attrs);
  } else {
    svg.text(right - 8, bottom - 10, "inductive (Ind)", ind_attrs + " text-anchor=\"end\"");
    svg.text(left + 8, top + 16,
             short_circuit ? "No resonance: Lp is missing, so the network is a short, |X| = 0 at every frequency"
                           : "No resonance: Cp is missing, so the network is the inductor alone",
             "fill=\"#444444\"");
    taken.push_back({left, top, right, top + 24});
    if (short_circuit) svg.text(left - 6, bottom + 4, "0 Ω", "fill=\"#333333\" text-anchor=\"end\"");
  }

  // The curve, broken at the resonance (where X changes sign) and at any
  // point that could not be evaluated; it rises to the top at the resonance.
  if (!short_circuit) {
    out += "<path clip-path=\"url(#plot)\" fill=\"none\" stroke=\"#202830\" stroke-width=\"1.8\" d=\"";
    bool pen_down = false;
    std::optional<bool> last_sign;
    for (const SweepPoint& p : curve) {
      if (!p.reactance_ohm || *p.reactance_ohm == 0) {
        pen_down = false;
        continue;
      }
      const bool sign = *p.reactance_ohm > 0;
      if (pen_down && last_sign && *last_sign != sign && fres) {
        out += " L";
        put_fixed(out, split);
        out += ' ';
        put_fixed(out, top - 20);
        pen_down = false;
        out += " M";
        put_fixed(out, split);
        out += ' ';
        put_fixed(out, top - 20);
        pen_down = true;
      }
      out += pen_down ? " L" : (out.back() == '"' ? "M" : " M");
      put_fixed(out, x.at(p.freq_ghz));
      out += ' ';
      put_fixed(out, y_at(*p.reactance_ohm));
      pen_down = true;
      last_sign = sign;
    }
    out += "\"/>\n";
  }

  // The resonance line and its label.
  if (fres) {
    svg.line(split, top, split, bottom,
             "stroke=\"" + std::string(kResonanceInk) + "\" stroke-width=\"1.2\" stroke-dasharray=\"5 3\"");
    // The window's text, and three digits with a prefix where it shows fewer
    // ("Fres 0.09 GHz (91.9 MHz)").
    const std::string precise = si_text(*fres * 1e9, "Hz");
    std::string label = "Fres ";
    if (options.resonance_text.empty()) {
      label += precise;
    } else {
      label += std::string(trim_left(options.resonance_text)) + " GHz";
      if (label != "Fres " + precise) label += " (" + precise + ")";
    }
    std::string band;
    if (a.resonance_range && a.tolerance) {
      band = "±" + shortest(a.tolerance->lp_percent) + " % Lp, ±" + shortest(a.tolerance->cp_percent) +
             " % Cp";
    }
    const double w = kCharWidth * static_cast<double>(std::max(label.size(), band.size() + 1));
    const bool to_left = split + 6 + w > right;
    const double lx = to_left ? split - 6 : split + 6;
    const std::string anchor = to_left ? " text-anchor=\"end\"" : "";
    svg.text(lx, top + 14, label, "fill=\"" + std::string(kResonanceInk) + "\" font-weight=\"bold\"" + anchor);
    if (!band.empty()) svg.text(lx, top + 28, band, "fill=\"" + std::string(kResonanceInk) + "\"" + anchor);
    const double bx0 = to_left ? lx - w : lx;
    taken.push_back({bx0, top + 2, bx0 + w, top + (band.empty() ? 18 : 32)});
  }

  // Markers at the harmonics, each labelled with the window's texts; labels
  // are moved up (or down) until they overlap no marker and no label placed
  // before.
  struct Marker {
    const HarmonicAnalysis* h;
    bool at_res;
    double mx, my;
  };
  std::vector<Marker> markers;
  for (const HarmonicAnalysis& h : a.harmonics) {
    const bool at_res = !h.kind && failure == InvalidOperation::zero_susceptance &&
                        a.nominal.failure.harmonic == h.n && h.freq_ghz;
    if ((!h.kind && !at_res) || !h.freq_ghz) continue;
    const double mx = x.at(*h.freq_ghz);
    const double my = at_res || !h.reactance_ohm ? top
                      : *h.reactance_ohm == 0   ? bottom
                                                : std::clamp(y.at(std::fabs(*h.reactance_ohm)), top, bottom);
    markers.push_back({&h, at_res, mx, my});
    taken.push_back({mx - 6, my - 6, mx + 6, my + 6});
  }
  for (const Marker& m : markers) {
    const HarmonicAnalysis& h = *m.h;
    const bool at_res = m.at_res;
    const double mx = m.mx, my = m.my;
    const bool capacitive = h.kind == ReactanceKind::Capacitive;
    const std::string_view ink = at_res ? kResonanceInk : capacitive ? kCapacitiveInk : kInductiveInk;
    const std::string label = marker_label(h, options, at_res);
    const double w = kCharWidth * static_cast<double>(label.size()) + 8;
    double bx0 = mx + 7;
    if (bx0 + w > right) bx0 = mx - 7 - w;
    bx0 = std::max(bx0, left + 2);
    // Candidate rows: above the marker going up, then below it going down.
    const double row = kLineHeight + 4;
    std::vector<Box> candidates;
    for (double y0 = my - 24; y0 >= top + 2; y0 -= row) candidates.push_back({bx0, y0, bx0 + w, y0 + row});
    for (double y0 = my + 8; y0 + row <= bottom - 22; y0 += row) candidates.push_back({bx0, y0, bx0 + w, y0 + row});
    if (candidates.empty()) candidates.push_back({bx0, top + 2, bx0 + w, top + 2 + row});
    Box box = candidates.front();
    for (const Box& c : candidates) {
      if (std::none_of(taken.begin(), taken.end(), [&](const Box& t) { return t.overlaps(c); })) {
        box = c;
        break;
      }
    }
    taken.push_back(box);
    const double ly = (box.y0 + box.y1) / 2;
    svg.line(mx, my, box.x0 > mx ? box.x0 : box.x1, ly,
             "stroke=\"" + std::string(ink) + "\" stroke-width=\"0.8\"");
    svg.rect(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0,
             "fill=\"#ffffff\" fill-opacity=\"0.9\" stroke=\"" + std::string(ink) + "\" stroke-width=\"0.8\" rx=\"3\"");
    svg.text(box.x0 + 4, ly + 4, label, "fill=\"" + std::string(ink) + "\" font-weight=\"bold\"");
    out += "<circle cx=\"";
    put_fixed(out, mx);
    out += "\" cy=\"";
    put_fixed(out, my);
    out += "\" r=\"4.5\" fill=\"" + std::string(ink) + "\" stroke=\"#ffffff\" stroke-width=\"1.2\"/>\n";
  }

  svg.rect(left, top, right - left, bottom - top, "fill=\"none\" stroke=\"#555555\" stroke-width=\"1\"");
  out += "</svg>\n";
  return out;
}

}  // namespace veltrane
