// SPDX-License-Identifier: MIT
// The reactance chart: |X| of the network against frequency, log-log.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis_marks.h"
#include "chart_numbers.h"
#include "label_boxes.h"
#include "log_axis.h"
#include "palette.h"
#include "picture_builder.h"
#include "veltrane/chart.h"
#include "veltrane/sweep.h"
#include "veltrane/parts.h"
#include "veltrane/texts.h"

namespace veltrane {
namespace {

using charts::at_resonance;
using charts::frequency_range;
using charts::kCapacitiveFill;
using charts::kCapacitiveInk;
using charts::kInductiveFill;
using charts::kInductiveInk;
using charts::kResonanceInk;
using charts::LabelBox;
using charts::LogAxis;
using charts::marker_label;
using charts::network_text;
using charts::PictureBuilder;
using charts::resonance_label;
using charts::shortest;
using charts::si_text;
using charts::TextStyle;

constexpr std::size_t kCurvePoints = 361;

// The picture and the plot inside it.
constexpr int kLeastWidth = 320;
constexpr int kLeastHeight = 200;
constexpr double kPlotLeft = 78;           // room for the value ticks and the axis title
constexpr double kPlotRightMargin = 22;
constexpr double kPlotTop = 48;            // room for the title and the network
constexpr double kPlotBottomMargin = 52;   // room for the frequency ticks and the axis title

// The value axis: from a decade at or below half the least |X| to a decade at
// or above eight times the largest, two decades at least and six at most.
constexpr double kValueBelowLeast = 2;
constexpr double kValueAboveLargest = 8;
constexpr double kFewestValueRatio = 100;
constexpr double kMostValueRatio = 1e6;
constexpr double kFallbackLeastValue = 0.1;   // Ω, when no |X| is known
constexpr double kFallbackLargestValue = 10;  // Ω
constexpr double kSmallestValue = 1e-290;     // keeps the axis within the double range
constexpr double kLargestValue = 1e290;
// How far beyond the plot the curve may run before it is clipped; it rises
// to this height at the resonance.
constexpr double kCurveOvershoot = 20;

// Texts, in px: sizes, and offsets from the point they label.
constexpr double kTitleSize = 14;
constexpr double kAxisTitleSize = 12;
constexpr double kTextSize = 11;
constexpr double kCharWidth = 6.8;  // average advance of an 11 px bold sans-serif glyph
constexpr double kLineHeight = 14;
constexpr double kTitleBaseline = 22;
constexpr double kSubtitleBaseline = 38;
constexpr double kFrequencyTickDrop = 15;      // below the plot
constexpr double kValueTickGap = 6;            // left of the plot
constexpr double kTickBaselineShift = 4;       // centres an 11 px text on its line
constexpr double kFrequencyTitleRise = 12;     // above the picture's bottom edge
constexpr double kValueTitleX = 16;
constexpr double kValueTitleRotation = 90;
constexpr double kRegionNameGap = 8;           // from the resonance line or the plot's edge
constexpr double kRegionNameRise = 10;         // above the plot's bottom edge
constexpr double kNoteDrop = 16;               // below the plot's top edge
constexpr double kNoteKeepClear = 24;          // the band the note takes under the top edge
constexpr double kResonanceLabelGap = 6;       // from the resonance line
constexpr double kResonanceLabelDrop = 14;     // first line, below the plot's top edge
constexpr double kResonanceBandDrop = 28;      // second line
constexpr double kResonanceKeepClearTop = 2;
constexpr double kResonanceKeepClearOneLine = 18;
constexpr double kResonanceKeepClearTwoLines = 32;

// Markers and their labels.
constexpr double kMarkerKeepClear = 6;        // half the square a marker keeps free of labels
constexpr double kLabelGap = 7;               // from the marker to its label box
constexpr double kLabelInset = 2;             // from the plot's edges
constexpr double kLabelRow = kLineHeight + 4;
constexpr double kFirstRowAbove = 24;         // the first box above a marker starts this high
constexpr double kFirstRowBelow = 8;          // the first box below a marker starts this low
constexpr double kBottomKeepClear = 22;       // the region names' row

// Strokes and fills.
constexpr double kGridWidth = 0.6;
constexpr double kCurveWidth = 1.8;
constexpr double kResonanceWidth = 1.2;
constexpr double kResonanceDash = 5;
constexpr double kResonanceGap = 3;
constexpr double kZeroPhaseDash = 2;  // the zero-phase line: dotted beside the resonance's dashes
constexpr double kZeroPhaseGap = 2;
constexpr double kFrameWidth = 1;
constexpr double kBandOpacity = 0.14;
constexpr double kLeastBandWidth = 1;

// The plot's edges in the picture.
struct Plot {
  double width, height;
  double left, right, top, bottom;
};

// What the curve shows at each point and the markers at each harmonic: |X|
// of a lossless network, which has a pole at the resonance, and |Z| of a
// lossy one, which peaks near it (|X| of a lossy network falls to 0 at zero
// phase, where |Z| is largest).
struct ShownValue {
  std::optional<double> SweepPoint::*point;
  std::optional<double> HarmonicAnalysis::*harmonic;
};

ShownValue shown_value(const NetworkAnalysis& a) {
  if (a.quality.lossless()) return {&SweepPoint::reactance_ohm, &HarmonicAnalysis::reactance_ohm};
  return {&SweepPoint::impedance_ohm, &HarmonicAnalysis::impedance_ohm};
}

// The curve falls towards both ends and rises to the resonance, so its
// least value, its ends and the markers set the axis; the peak is clipped.
LogAxis value_axis(const std::vector<SweepPoint>& curve, const NetworkAnalysis& a, const Plot& plot,
                   const ShownValue& shown) {
  double x_min = INFINITY, x_max = 0;
  const auto take = [&](double v) {
    v = std::fabs(v);
    if (v > 0 && std::isfinite(v)) {
      x_min = std::min(x_min, v);
      x_max = std::max(x_max, v);
    }
  };
  for (const SweepPoint& p : curve) {
    if (p.*shown.point && (p.freq_ghz == curve.front().freq_ghz || p.freq_ghz == curve.back().freq_ghz)) {
      take(*(p.*shown.point));
    }
  }
  for (const SweepPoint& p : curve) {
    if (p.*shown.point && std::fabs(*(p.*shown.point)) < x_min) take(*(p.*shown.point));
  }
  for (const HarmonicAnalysis& h : a.harmonics) {
    if (h.*shown.harmonic) take(*(h.*shown.harmonic));
  }
  if (!(x_max > 0)) {
    x_min = kFallbackLeastValue;
    x_max = kFallbackLargestValue;
  }
  x_min = std::clamp(x_min, kSmallestValue, kLargestValue);
  x_max = std::clamp(x_max, x_min, kLargestValue);
  const double y_lo = std::pow(10.0, std::floor(std::log10(x_min / kValueBelowLeast)));
  double y_hi = std::pow(10.0, std::ceil(std::log10(x_max * kValueAboveLargest)));
  if (y_hi / y_lo < kFewestValueRatio) y_hi = y_lo * kFewestValueRatio;
  // A marker beyond the top (a harmonic all but at resonance) sits on the
  // top edge, its label saying how far off it is.
  if (y_hi / y_lo > kMostValueRatio) y_hi = y_lo * kMostValueRatio;
  return LogAxis{y_lo, y_hi, plot.bottom, plot.top};
}

std::string description(const NetworkAnalysis& a, const ChartOptions& options) {
  std::string desc = "Magnitude of the network reactance |X| against frequency, log-log. ";
  if (a.lossy_resonance) {
    const LossyResonance& r = *a.lossy_resonance;
    desc = "Magnitude of the network impedance |Z| against frequency, log-log, shaded by the sign of its "
           "reactance. Zero phase at " + shortest(r.zero_phase_ghz) + " GHz: inductive below, capacitive above; "
           "|Z| peaks at " + shortest(r.peak_ghz) + " GHz. ";
    if (a.resonance_ghz) desc += "The lossless resonance at " + shortest(*a.resonance_ghz) + " GHz. ";
  } else if (a.resonance_ghz) {
    desc += "Resonance at " + std::string(without_leading_blanks(options.resonance_text)) + " GHz (" +
            shortest(*a.resonance_ghz) + " GHz): inductive below, capacitive above";
    if (a.resonance_range) {
      desc += "; with the tolerance between " + shortest(a.resonance_range->min) + " and " +
              shortest(a.resonance_range->max) + " GHz";
    }
    desc += ". ";
  } else if (a.inputs.Lp == 0) {
    desc += "No resonance: Lp is missing, so the network is a short (|X| = 0) and inductive. ";
  } else {
    desc += "No resonance: Cp is missing, so the network is the inductor alone and inductive. ";
  }
  for (const HarmonicAnalysis& h : a.harmonics) {
    const bool at_res = at_resonance(a, h);
    if (!h.kind && !at_res) continue;
    desc += marker_label(h, options, at_res);
    if (h.freq_ghz) desc += " at " + shortest(*h.freq_ghz) + " GHz";
    desc += ". ";
  }
  desc.pop_back();
  return desc;
}

// The curve, broken at the resonance (where X changes sign, rising to the
// top there) and at any point that could not be evaluated.
ChartPath curve_path(const std::vector<SweepPoint>& curve, const LogAxis& x, const LogAxis& y,
                     const Plot& plot, std::optional<double> split, bool turns_at_pole,
                     const ShownValue& shown) {
  const auto y_at = [&](double v) {
    return std::clamp(y.at(std::fabs(v)), plot.top - kCurveOvershoot, plot.bottom + kCurveOvershoot);
  };
  ChartPath path;
  bool pen_down = false;
  std::optional<bool> last_sign;
  for (const SweepPoint& p : curve) {
    const std::optional<double>& value = p.*shown.point;
    if (!value || *value == 0) {
      pen_down = false;
      continue;
    }
    const bool sign = *value > 0;
    if (turns_at_pole && pen_down && last_sign && *last_sign != sign && split) {
      const Point peak{*split, plot.top - kCurveOvershoot};
      path.runs.back().push_back(peak);
      path.runs.push_back({peak});
    }
    if (!pen_down) path.runs.emplace_back();
    path.runs.back().push_back({x.at(p.freq_ghz), y_at(*value)});
    pen_down = true;
    last_sign = sign;
  }
  return path;
}

void add_regions(PictureBuilder& draw, const NetworkAnalysis& a, const Plot& plot, double split) {
  draw.rect(ChartRole::region, plot.left, plot.top, split - plot.left, plot.bottom - plot.top,
            Fill{kInductiveFill});
  if (a.resonance_ghz) {
    draw.rect(ChartRole::region, split, plot.top, plot.right - split, plot.bottom - plot.top,
              Fill{kCapacitiveFill});
  }
}

// The regions of a lossy network, by the sign of its susceptance along the
// curve: B > 0 capacitive, B < 0 inductive; a region ends where B changes
// sign between two points, at the zero-phase frequency when it lies there
// and else halfway (on the log axis). Returns where the first change is.
std::optional<double> add_lossy_regions(PictureBuilder& draw, const NetworkAnalysis& a,
                                        const std::vector<SweepPoint>& curve, const LogAxis& x,
                                        const Plot& plot) {
  std::optional<double> first_change;
  std::optional<bool> capacitive;  // of the region being drawn
  std::optional<double> last_freq;
  double region_start = plot.left;
  const auto close = [&](double end) {
    if (!capacitive) return;
    const double from = std::clamp(region_start, plot.left, plot.right);
    const double to = std::clamp(end, plot.left, plot.right);
    if (to > from) {
      draw.rect(ChartRole::region, from, plot.top, to - from, plot.bottom - plot.top,
                Fill{*capacitive ? kCapacitiveFill : kInductiveFill});
    }
    region_start = end;
  };
  for (const SweepPoint& p : curve) {
    if (!p.susceptance_ms || *p.susceptance_ms == 0) continue;
    const bool sign = *p.susceptance_ms > 0;
    if (capacitive && *capacitive != sign && last_freq) {
      const double zero_phase = a.lossy_resonance ? a.lossy_resonance->zero_phase_ghz : 0;
      const double change = zero_phase >= *last_freq && zero_phase <= p.freq_ghz
                                ? x.at(zero_phase)
                                : (x.at(*last_freq) + x.at(p.freq_ghz)) / 2;
      close(change);
      if (!first_change) first_change = change;
    }
    capacitive = sign;
    last_freq = p.freq_ghz;
  }
  close(plot.right);
  return first_change;
}

// The zero-phase resonance of a lossy network: a dotted line and its
// frequency, the label on the side away from the lossless resonance and in
// the first row clear of the labels placed before.
void add_zero_phase(PictureBuilder& draw, std::vector<LabelBox>& taken, const NetworkAnalysis& a,
                    const LogAxis& x, const Plot& plot) {
  const double f0 = a.lossy_resonance->zero_phase_ghz;
  const double at = x.at(f0);
  if (!(at >= plot.left && at <= plot.right)) return;
  draw.line(ChartRole::resonance, {at, plot.top}, {at, plot.bottom},
            Stroke{kResonanceInk, kResonanceWidth, {kZeroPhaseDash, kZeroPhaseGap}});
  const std::string label = charts::zero_phase_label(f0);
  const double w = kCharWidth * static_cast<double>(label.size());
  bool to_left = a.resonance_ghz && f0 < *a.resonance_ghz;
  if (to_left && at - kResonanceLabelGap - w < plot.left) to_left = false;
  if (!to_left && at + kResonanceLabelGap + w > plot.right) to_left = true;
  const double bx0 = to_left ? at - kResonanceLabelGap - w : at + kResonanceLabelGap;
  std::vector<LabelBox> rows;
  for (double y0 = plot.top + kResonanceKeepClearTop; y0 + kLineHeight <= plot.bottom; y0 += kLineHeight) {
    rows.push_back({bx0, y0, bx0 + w, y0 + kLineHeight + kResonanceKeepClearTop});
  }
  if (rows.empty()) return;
  const LabelBox box = charts::first_clear(rows, taken);
  taken.push_back(box);
  draw.text(ChartRole::resonance_label,
            {to_left ? box.x1 : box.x0, box.y0 + kResonanceLabelDrop - kResonanceKeepClearTop}, label,
            {kResonanceInk, kTextSize, true, to_left ? TextAnchor::end : TextAnchor::start});
}

void add_band(PictureBuilder& draw, const NetworkAnalysis& a, const LogAxis& x, const Plot& plot) {
  if (!a.resonance_ghz || !a.resonance_range || !(a.resonance_range->max > a.resonance_range->min)) return;
  const double b0 = x.at(a.resonance_range->min), b1 = x.at(a.resonance_range->max);
  draw.rect(ChartRole::band, b0, plot.top, std::max(b1 - b0, kLeastBandWidth), plot.bottom - plot.top,
            Fill{kResonanceInk, kBandOpacity});
}

void add_axes(PictureBuilder& draw, const NetworkAnalysis& a, const LogAxis& x, const LogAxis& y,
              const Plot& plot, const std::string& network, bool lossy) {
  const std::vector<double> x_ticks = charts::log_ticks(x, false);
  // A short has no |X| to scale: no value grid.
  const std::vector<double> y_ticks = a.inputs.Lp == 0 ? std::vector<double>{} : charts::log_ticks(y, true);
  const Stroke grid = charts::solid(charts::kGridInk, kGridWidth);
  for (const double t : x_ticks) draw.line(ChartRole::grid, {x.at(t), plot.top}, {x.at(t), plot.bottom}, grid);
  for (const double t : y_ticks) draw.line(ChartRole::grid, {plot.left, y.at(t)}, {plot.right, y.at(t)}, grid);
  const TextStyle x_tick{charts::kTickInk, kTextSize, false, TextAnchor::middle};
  const TextStyle y_tick{charts::kTickInk, kTextSize, false, TextAnchor::end};
  for (const double t : x_ticks) {
    draw.text(ChartRole::tick_label, {x.at(t), plot.bottom + kFrequencyTickDrop}, si_text(t * 1e9, "Hz"), x_tick);
  }
  for (const double t : y_ticks) {
    draw.text(ChartRole::tick_label, {plot.left - kValueTickGap, y.at(t) + kTickBaselineShift}, si_text(t, "Ω"),
              y_tick);
  }
  const TextStyle axis_title{charts::kBlack, kAxisTitleSize, false, TextAnchor::middle};
  draw.text(ChartRole::axis_title, {(plot.left + plot.right) / 2, plot.height - kFrequencyTitleRise}, "Frequency",
            axis_title);
  draw.text(ChartRole::axis_title, {kValueTitleX, (plot.top + plot.bottom) / 2},
            lossy ? "|Z| of the network" : "|X| of the network", axis_title, kValueTitleRotation);
  draw.text(ChartRole::title, {plot.left, kTitleBaseline},
            lossy ? "Impedance of the lossy parallel LC network" : "Reactance of the parallel LC network",
            {charts::kBlack, kTitleSize, true});
  draw.text(ChartRole::subtitle, {plot.left, kSubtitleBaseline}, network,
            {charts::kNoteInk, kTextSize});
}

// Region names along the bottom of the plot, on either side of the
// resonance; without a resonance, the note saying why.
void add_region_names(PictureBuilder& draw, std::vector<LabelBox>& taken, const NetworkAnalysis& a,
                      const Plot& plot, double split) {
  const TextStyle inductive{kInductiveInk, kTextSize, true, TextAnchor::end};
  const TextStyle capacitive{kCapacitiveInk, kTextSize, true};
  const double baseline = plot.bottom - kRegionNameRise;
  if (a.resonance_ghz) {
    draw.text(ChartRole::region_name, {split - kRegionNameGap, baseline}, "inductive (Ind)", inductive);
    draw.text(ChartRole::region_name, {split + kRegionNameGap, baseline}, "capacitive (Cap)", capacitive);
    return;
  }
  const bool short_circuit = a.inputs.Lp == 0;
  draw.text(ChartRole::region_name, {plot.right - kRegionNameGap, baseline}, "inductive (Ind)", inductive);
  draw.text(ChartRole::note, {plot.left + kRegionNameGap, plot.top + kNoteDrop},
            short_circuit ? "No resonance: Lp is missing, so the network is a short, |X| = 0 at every frequency"
                          : "No resonance: Cp is missing, so the network is the inductor alone",
            {charts::kNoteInk, kTextSize});
  taken.push_back({plot.left, plot.top, plot.right, plot.top + kNoteKeepClear});
  if (short_circuit) {
    draw.text(ChartRole::zero_label, {plot.left - kValueTickGap, plot.bottom + kTickBaselineShift}, "0 Ω",
              {charts::kTickInk, kTextSize, false, TextAnchor::end});
  }
}

void add_resonance(PictureBuilder& draw, std::vector<LabelBox>& taken, const NetworkAnalysis& a,
                   const ChartOptions& options, const Plot& plot, double split) {
  draw.line(ChartRole::resonance, {split, plot.top}, {split, plot.bottom},
            Stroke{kResonanceInk, kResonanceWidth, {kResonanceDash, kResonanceGap}});
  const std::string label = resonance_label(*a.resonance_ghz, options);
  std::string band;
  if (a.resonance_range && a.tolerance) {
    band = "±" + shortest(a.tolerance->lp_percent) + " % Lp, ±" + shortest(a.tolerance->cp_percent) + " % Cp";
  }
  const double w = kCharWidth * static_cast<double>(std::max(label.size(), band.size() + 1));
  const bool to_left = split + kResonanceLabelGap + w > plot.right;
  const double lx = to_left ? split - kResonanceLabelGap : split + kResonanceLabelGap;
  const TextAnchor anchor = to_left ? TextAnchor::end : TextAnchor::start;
  draw.text(ChartRole::resonance_label, {lx, plot.top + kResonanceLabelDrop}, label,
            {kResonanceInk, kTextSize, true, anchor});
  if (!band.empty()) {
    draw.text(ChartRole::resonance_label, {lx, plot.top + kResonanceBandDrop}, band,
              {kResonanceInk, kTextSize, false, anchor});
  }
  const double bx0 = to_left ? lx - w : lx;
  taken.push_back({bx0, plot.top + kResonanceKeepClearTop, bx0 + w,
                   plot.top + (band.empty() ? kResonanceKeepClearOneLine : kResonanceKeepClearTwoLines)});
}

struct Marker {
  const HarmonicAnalysis* h;
  bool at_res;
  double mx, my;
};

// Where a label of width w goes for a marker at (mx, my): the first row
// above it going up, then below it going down, that overlaps nothing taken.
LabelBox place_label(double mx, double my, double w, const std::vector<LabelBox>& taken, const Plot& plot) {
  double bx0 = mx + kLabelGap;
  if (bx0 + w > plot.right) bx0 = mx - kLabelGap - w;
  bx0 = std::max(bx0, plot.left + kLabelInset);
  std::vector<LabelBox> candidates;
  for (double y0 = my - kFirstRowAbove; y0 >= plot.top + kLabelInset; y0 -= kLabelRow) {
    candidates.push_back({bx0, y0, bx0 + w, y0 + kLabelRow});
  }
  for (double y0 = my + kFirstRowBelow; y0 + kLabelRow <= plot.bottom - kBottomKeepClear; y0 += kLabelRow) {
    candidates.push_back({bx0, y0, bx0 + w, y0 + kLabelRow});
  }
  if (candidates.empty()) {
    candidates.push_back({bx0, plot.top + kLabelInset, bx0 + w, plot.top + kLabelInset + kLabelRow});
  }
  return charts::first_clear(candidates, taken);
}

// Markers at the harmonics, each labelled with the window's texts; labels
// keep clear of every marker and of every label placed before.
void add_markers(PictureBuilder& draw, std::vector<LabelBox>& taken, const NetworkAnalysis& a,
                 const ChartOptions& options, const LogAxis& x, const LogAxis& y, const Plot& plot,
                 const ShownValue& shown) {
  std::vector<Marker> markers;
  for (const HarmonicAnalysis& h : a.harmonics) {
    const bool at_res = at_resonance(a, h) && h.freq_ghz;
    if ((!h.kind && !at_res) || !h.freq_ghz) continue;
    const double mx = x.at(*h.freq_ghz);
    const std::optional<double>& value = h.*shown.harmonic;
    const double my = at_res || !value ? plot.top
                      : *value == 0    ? plot.bottom
                                       : std::clamp(y.at(std::fabs(*value)), plot.top, plot.bottom);
    markers.push_back({&h, at_res, mx, my});
    taken.push_back({mx - kMarkerKeepClear, my - kMarkerKeepClear, mx + kMarkerKeepClear, my + kMarkerKeepClear});
  }
  for (const Marker& m : markers) {
    const Rgb ink = m.at_res                                      ? kResonanceInk
                    : m.h->kind == ReactanceKind::Capacitive ? kCapacitiveInk
                                                                  : kInductiveInk;
    const std::string label = marker_label(*m.h, options, m.at_res);
    const LabelBox box = place_label(m.mx, m.my, charts::label_width(label), taken, plot);
    taken.push_back(box);
    charts::draw_labelled_marker(draw, {m.mx, m.my}, box, label, ink);
  }
}

// ------------------------------------------------------------- real parts

// What real parts add to the chart: the curve of the real network, where
// its type holds, and the parts' own resonances.
struct RealRegion {
  double from_ghz, to_ghz;
  ReactanceKind kind;
};
struct SelfResonance {
  std::string label;  // "Cp SRF 2.52 GHz"
  double ghz;
  Rgb ink;
};
struct RealChart {
  std::vector<SweepPoint> curve;
  std::vector<RealRegion> regions;
  std::vector<SelfResonance> marks;
  std::string network;  // the parts as the subtitle names them
};

constexpr double kSelfResonanceWidth = 1.2;
constexpr double kSelfResonanceDash = 2;
constexpr double kSelfResonanceGap = 3;
constexpr double kSelfResonanceLabelDrop = 44;  // below the resonance's label
constexpr double kSelfResonanceLabelRow = 14;
constexpr double kLeastNamedRegion = 120;       // px: a narrower region goes unnamed
constexpr double kSelfResonanceMargin = 1.5;    // the chart runs this far above a part's own resonance

// The runs of one type along the curve, split halfway (on the log scale)
// between the points where the susceptance changes sign.
std::vector<RealRegion> real_regions(const std::vector<SweepPoint>& curve) {
  std::vector<RealRegion> regions;
  for (const SweepPoint& p : curve) {
    if (!p.kind) continue;
    if (!regions.empty() && regions.back().kind == *p.kind) {
      regions.back().to_ghz = p.freq_ghz;
      continue;
    }
    if (!regions.empty()) {
      const double edge = std::sqrt(regions.back().to_ghz * p.freq_ghz);
      regions.back().to_ghz = edge;
      regions.push_back({edge, p.freq_ghz, *p.kind});
    } else {
      regions.push_back({p.freq_ghz, p.freq_ghz, *p.kind});
    }
  }
  return regions;
}

void add_real_regions(PictureBuilder& draw, const RealChart& real, const LogAxis& x, const Plot& plot) {
  for (const RealRegion& r : real.regions) {
    const bool capacitive = r.kind == ReactanceKind::Capacitive;
    const double x0 = std::clamp(x.at(r.from_ghz), plot.left, plot.right);
    const double x1 = std::clamp(x.at(r.to_ghz), plot.left, plot.right);
    draw.rect(ChartRole::region, x0, plot.top, x1 - x0, plot.bottom - plot.top,
              Fill{capacitive ? kCapacitiveFill : kInductiveFill});
  }
  for (const RealRegion& r : real.regions) {
    const bool capacitive = r.kind == ReactanceKind::Capacitive;
    const double x0 = std::clamp(x.at(r.from_ghz), plot.left, plot.right);
    const double x1 = std::clamp(x.at(r.to_ghz), plot.left, plot.right);
    if (x1 - x0 < kLeastNamedRegion) continue;
    draw.text(ChartRole::region_name, {(x0 + x1) / 2, plot.bottom - kRegionNameRise},
              capacitive ? "capacitive (Cap)" : "inductive (Ind)",
              {capacitive ? kCapacitiveInk : kInductiveInk, kTextSize, true, TextAnchor::middle});
  }
}

void add_self_resonances(PictureBuilder& draw, std::vector<LabelBox>& taken, const RealChart& real,
                         const LogAxis& x, const Plot& plot) {
  double row = plot.top + kSelfResonanceLabelDrop;
  for (const SelfResonance& m : real.marks) {
    const double mx = x.at(m.ghz);
    if (!(mx >= plot.left && mx <= plot.right)) continue;
    draw.line(ChartRole::self_resonance, {mx, plot.top}, {mx, plot.bottom},
              Stroke{m.ink, kSelfResonanceWidth, {kSelfResonanceDash, kSelfResonanceGap}});
    const double w = kCharWidth * static_cast<double>(m.label.size());
    const bool to_left = mx + kResonanceLabelGap + w > plot.right;
    const double lx = to_left ? mx - kResonanceLabelGap : mx + kResonanceLabelGap;
    draw.text(ChartRole::self_resonance_label, {lx, row}, m.label,
              {m.ink, kTextSize, true, to_left ? TextAnchor::end : TextAnchor::start});
    const double bx0 = to_left ? lx - w : lx;
    taken.push_back({bx0, row - kSelfResonanceLabelRow, bx0 + w, row + kLabelGap});
    row += kSelfResonanceLabelRow;
  }
}

// The parts' own resonances, as the first harmonic's evaluation found them.
std::vector<SelfResonance> self_resonances(const RealCalculation& c) {
  std::vector<SelfResonance> marks;
  const RealHarmonic& h = c.network.harmonics[0];
  const auto mark = [&](const std::optional<PartAtHarmonic>& part, std::string_view caption, Rgb ink) {
    if (part && part->srf_ghz) {
      marks.push_back({std::string(caption) + " SRF " + significant_text(*part->srf_ghz * 1e9, "Hz", 3, 3),
                       *part->srf_ghz, ink});
    }
  };
  mark(h.capacitor, "Cp", kCapacitiveInk);
  mark(h.inductor, "Lp", kInductiveInk);
  return marks;
}

// The frequencies a measured part allows: its band.
void clamp_to_band(std::pair<double, double>& range, const MeasuredPart* part) {
  if (!part || part->freq_ghz.empty()) return;
  range.first = std::max(range.first, part->freq_ghz.front());
  range.second = std::min(range.second, part->freq_ghz.back());
}

std::optional<ChartPicture> layout_chart(const NetworkAnalysis& a, const ChartOptions& options,
                                         const RealChart* real, const std::pair<double, double>& range);

}  // namespace

ChartOptions chart_options(const DisplayTexts& texts) {
  ChartOptions options;
  options.effective_texts = {texts.eff_txt, texts.eff2_txt, texts.eff3_txt};
  options.type_texts = {texts.LC_txt, texts.LC2_txt, texts.LC3_txt};
  options.resonance_text = texts.Fres_txt;
  return options;
}

std::optional<ChartPicture> layout_reactance_chart(const NetworkAnalysis& a, const ChartOptions& options) {
  if (!charts::is_drawable(a)) return std::nullopt;
  const auto range = frequency_range(a);
  if (!range) return std::nullopt;
  return layout_chart(a, options, nullptr, *range);
}

std::optional<ChartPicture> layout_real_reactance_chart(const RealCalculation& c, const ChartOptions& options) {
  const NetworkAnalysis a = analyse_real_calculation(c);
  const RealNetworkInputs& net = c.network_inputs;
  if (!net.measured_inductor && !net.measured_capacitor && net.parasitics.none()) {
    return layout_reactance_chart(a, options);
  }
  if (!c.evaluated || !charts::is_drawable(a)) return std::nullopt;
  auto range = frequency_range(a);
  if (!range) return std::nullopt;
  RealChart real;
  real.marks = self_resonances(c);
  real.network = charts::real_network_text(net);
  // Room for each part's own resonance, as for the network's.
  for (const SelfResonance& m : real.marks) range->second = std::max(range->second, m.ghz * kSelfResonanceMargin);
  clamp_to_band(*range, net.measured_inductor);
  clamp_to_band(*range, net.measured_capacitor);
  if (!(range->first < range->second)) return std::nullopt;
  RealSweep sweep = sweep_real_network(net, {range->first, range->second, kCurvePoints});
  if (!sweep.ok()) return std::nullopt;
  real.curve = std::move(sweep.points);
  real.regions = real_regions(real.curve);
  return layout_chart(a, options, &real, *range);
}

std::string render_real_chart_svg(const RealCalculation& c, const ChartOptions& options) {
  const std::optional<ChartPicture> picture = layout_real_reactance_chart(c, options);
  return picture ? write_chart_svg(*picture) : std::string{};
}

namespace {

std::optional<ChartPicture> layout_chart(const NetworkAnalysis& a, const ChartOptions& options,
                                         const RealChart* real, const std::pair<double, double>& range) {

  Plot plot{};
  plot.width = std::max(options.width, kLeastWidth);
  plot.height = std::max(options.height, kLeastHeight);
  plot.left = kPlotLeft;
  plot.right = plot.width - kPlotRightMargin;
  plot.top = kPlotTop;
  plot.bottom = plot.height - kPlotBottomMargin;
  const LogAxis x{range.first, range.second, plot.left, plot.right};
  const std::vector<SweepPoint> curve =
      real ? real->curve : sweep_network(a.inputs, range.first, range.second, kCurvePoints, a.quality);
  // Real parts keep the reactance; the lossy network of QL and QC shows |Z|.
  const bool lossy = !real && !a.quality.lossless();
  const ShownValue shown =
      lossy ? shown_value(a) : ShownValue{&SweepPoint::reactance_ohm, &HarmonicAnalysis::reactance_ohm};
  const LogAxis y = value_axis(curve, a, plot, shown);
  const std::optional<double> split =
      a.resonance_ghz ? std::optional<double>(std::clamp(x.at(*a.resonance_ghz), plot.left, plot.right))
                      : std::nullopt;
  const double split_or_right = split.value_or(plot.right);

  ChartPicture picture;
  picture.width = plot.width;
  picture.height = plot.height;
  const std::string network = real ? real->network : network_text(a.inputs, a.quality);
  picture.title = "Reactance of the parallel LC network: " + network;
  picture.description = description(a, options);
  picture.background = charts::kWhite;
  picture.font_size = kTextSize;
  picture.clip = ChartRect{plot.left, plot.top, plot.right - plot.left, plot.bottom - plot.top};

  PictureBuilder draw(picture);
  std::vector<LabelBox> taken;  // where labels are, so that later ones keep clear
  if (real) {
    add_real_regions(draw, *real, x, plot);
    add_axes(draw, a, x, y, plot, network, false);
    // The real curve turns wherever its parts resonate: drawn straight on.
    draw.path(ChartRole::curve, curve_path(curve, x, y, plot, split, false, shown),
              charts::solid(charts::kCurveInk, kCurveWidth), true);
  } else {
    // With losses the regions follow the lossy susceptance: they change at
    // zero phase, not at the lossless resonance. A short has no susceptance
    // to follow.
    const bool lossy_regions = lossy && a.inputs.Lp != 0;
    const double region_split =
        lossy_regions ? add_lossy_regions(draw, a, curve, x, plot).value_or(split_or_right) : split_or_right;
    if (!lossy_regions) add_regions(draw, a, plot, split_or_right);
    add_band(draw, a, x, plot);
    add_axes(draw, a, x, y, plot, network, lossy);
    add_region_names(draw, taken, a, plot, region_split);
  }
  if (!real && a.inputs.Lp != 0) {
    // A lossless curve turns at the pole of the resonance; |Z| of a lossy
    // network has none and is drawn straight on.
    draw.path(ChartRole::curve, curve_path(curve, x, y, plot, split, !lossy, shown),
              charts::solid(charts::kCurveInk, kCurveWidth), true);
  }
  if (split) add_resonance(draw, taken, a, options, plot, *split);
  if (!real && a.lossy_resonance) add_zero_phase(draw, taken, a, x, plot);
  if (real) add_self_resonances(draw, taken, *real, x, plot);
  add_markers(draw, taken, a, options, x, y, plot, shown);
  draw.rect(ChartRole::frame, plot.left, plot.top, plot.right - plot.left, plot.bottom - plot.top, std::nullopt,
            charts::solid(charts::kFrameInk, kFrameWidth));
  return picture;
}

}  // namespace

std::string render_chart_svg(const NetworkAnalysis& analysis, const ChartOptions& options) {
  const std::optional<ChartPicture> picture = layout_reactance_chart(analysis, options);
  return picture ? write_chart_svg(*picture) : std::string{};
}

}  // namespace veltrane
