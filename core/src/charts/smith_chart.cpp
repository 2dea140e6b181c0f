// SPDX-License-Identifier: MIT
// The Smith chart: the reflection coefficient of the network on the unit
// circle, with the circles of constant resistance and the arcs of constant
// reactance.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "analysis_marks.h"
#include "chart_numbers.h"
#include "label_boxes.h"
#include "palette.h"
#include "picture_builder.h"
#include "veltrane/chart.h"
#include "veltrane/exports.h"
#include "veltrane/losses.h"
#include "veltrane/sweep.h"

namespace veltrane {
namespace {

using charts::LabelBox;
using charts::PictureBuilder;
using charts::shortest;
using charts::significant;
using charts::TextStyle;

// The picture and the chart inside it.
constexpr int kLeastSize = 320;
constexpr double kChartTop = 56;         // below the title and the network
constexpr double kSideMargin = 44;       // room for the reactance values
constexpr double kBottomMargin = 28;
constexpr double kTextLeft = 16;
constexpr double kTitleBaseline = 22;
constexpr double kSubtitleBaseline = 38;

// The grid: resistance circles and reactance arcs at these values, times Z0.
constexpr double kGridValues[] = {0.2, 0.5, 1, 2, 5};
// A trace point this far outside the rim is not drawn (rounding puts a
// lossless network's points a few ulps either side).
constexpr double kRimSlack = 1e-9;
static_assert(SmithSweep{}.points == kDefaultGridPoints, "the Smith chart's default grid is the exports'");

// Texts, in px.
constexpr double kTitleSize = 14;
constexpr double kTextSize = 11;
constexpr double kGridTextSize = 9;
constexpr double kGridLabelGap = 3;      // from the point a grid value names
constexpr double kRimLabelGap = 7;       // outside the rim
constexpr double kGridTextHalfHeight = 3;
constexpr double kSideward = 0.3;        // a rim direction this far from vertical anchors sideways

// Markers and their labels.
constexpr double kMarkerKeepClear = 6;
constexpr double kLabelGap = 8;           // from the marker to its label box
constexpr double kLabelInset = 4;         // from the picture's edges
constexpr double kLabelTop = 44;          // below the network's text
constexpr double kLabelRow = 18;
constexpr int kLabelRowsEachWay = 8;

// Strokes.
constexpr double kGridWidth = 0.6;
constexpr double kRimWidth = 1;
constexpr double kCurveWidth = 2.4;  // wider than the rim, which a lossless trace follows

constexpr double kFullTurnDeg = 360;
constexpr double kThreeQuarterTurnDeg = 270;

// Where Γ is drawn.
struct Disc {
  Point center;
  double radius;
  Point at(std::complex<double> gamma) const {
    return {center.x + radius * gamma.real(), center.y - radius * gamma.imag()};
  }
};

std::string z0_text(double z0_ohm) { return "Z0 = " + shortest(z0_ohm) + " Ω"; }

std::string subtitle_of(const SmithChartData& data) {
  return data.network.empty() ? z0_text(data.z0_ohm) : data.network + "; " + z0_text(data.z0_ohm);
}

// "0.5", "-j2": a grid value as its label shows it.
std::string reactance_text(double x) { return (x < 0 ? "-j" : "j") + shortest(std::fabs(x)); }

bool on_chart(std::complex<double> gamma) {
  return std::isfinite(gamma.real()) && std::isfinite(gamma.imag()) && std::abs(gamma) <= 1 + kRimSlack;
}

std::string description(const SmithChartData& data) {
  std::string d = "Reflection coefficient of the network to " + z0_text(data.z0_ohm);
  if (data.trace_from_ghz > 0 && data.trace_to_ghz > 0) {
    d += " from " + shortest(data.trace_from_ghz) + " to " + shortest(data.trace_to_ghz) + " GHz";
  }
  d += " on a Smith chart, with circles of constant resistance and arcs of constant reactance at 0.2, 0.5, 1, 2 "
       "and 5 times Z0; a lossless network lies on the rim.";
  for (const SmithMarker& m : data.markers) {
    d += ' ';
    d += m.label;
    if (on_chart(m.gamma)) {
      d += ": |Γ| " + significant(std::abs(m.gamma), 4) + " at " +
           significant(std::arg(m.gamma) * kDegreesPerRadian, 4) + "°";
    }
    d += '.';
  }
  return d;
}

// The arc of reactance x (normalised) inside the unit circle: part of the
// circle about Γ = 1 + j/x of radius 1/|x|, from where it meets the rim to
// Γ = 1.
ChartArc reactance_arc(const Disc& disc, double x) {
  const double x2 = x * x;
  const std::complex<double> meet((x2 - 1) / (x2 + 1), 2 * x / (x2 + 1));
  const std::complex<double> centre(1, 1 / x);
  const double meet_deg = std::arg(meet - centre) * kDegreesPerRadian;
  double start = 0, sweep = 0;
  if (x > 0) {
    // From the meeting point counter-clockwise down to Γ = 1, straight below the centre.
    start = meet_deg < 0 ? meet_deg + kFullTurnDeg : meet_deg;
    sweep = kThreeQuarterTurnDeg - start;
  } else {
    // The mirror image: from Γ = 1, straight above the centre, on to the meeting point.
    const double end = meet_deg < 0 ? meet_deg + kFullTurnDeg : meet_deg;
    start = kFullTurnDeg - kThreeQuarterTurnDeg;
    sweep = end - start;
  }
  return ChartArc{disc.at(centre), disc.radius / std::fabs(x), start, sweep};
}

void add_grid(PictureBuilder& draw, const Disc& disc) {
  const Stroke grid = charts::solid(charts::kGridInk, kGridWidth);
  draw.line(ChartRole::grid, disc.at(-1), disc.at(1), grid);
  for (const double r : kGridValues) {
    draw.circle(ChartRole::grid, disc.at(r / (1 + r)), disc.radius / (1 + r), std::nullopt, grid);
  }
  for (const double x : kGridValues) {
    draw.arc(ChartRole::grid, reactance_arc(disc, x), grid);
    draw.arc(ChartRole::grid, reactance_arc(disc, -x), grid);
  }
}

void add_grid_labels(PictureBuilder& draw, const Disc& disc) {
  const TextStyle value{charts::kTickInk, kGridTextSize, false, TextAnchor::start};
  for (const double r : kGridValues) {
    const Point p = disc.at((r - 1) / (r + 1));
    draw.text(ChartRole::tick_label, {p.x + kGridLabelGap, p.y - kGridLabelGap}, shortest(r), value);
  }
  const Point left = disc.at(-1), right = disc.at(1);
  draw.text(ChartRole::tick_label, {left.x - kRimLabelGap, left.y + kGridTextHalfHeight}, "0",
            {charts::kTickInk, kGridTextSize, false, TextAnchor::end});
  draw.text(ChartRole::tick_label, {right.x + kRimLabelGap, right.y + kGridTextHalfHeight}, "∞", value);
  for (const double magnitude : kGridValues) {
    for (const double x : {magnitude, -magnitude}) {
      const double x2 = x * x;
      const double ux = (x2 - 1) / (x2 + 1), uy = -2 * x / (x2 + 1);  // screen direction, y down
      const Point p{disc.center.x + (disc.radius + kRimLabelGap) * ux,
                    disc.center.y + (disc.radius + kRimLabelGap) * uy};
      const TextAnchor anchor = ux > kSideward ? TextAnchor::start : ux < -kSideward ? TextAnchor::end : TextAnchor::middle;
      draw.text(ChartRole::tick_label, {p.x, p.y + kGridTextHalfHeight * (1 + uy)}, reactance_text(x),
                {charts::kTickInk, kGridTextSize, false, anchor});
    }
  }
}

ChartPath trace_path(const std::vector<std::complex<double>>& trace, const Disc& disc) {
  ChartPath path;
  bool pen_down = false;
  for (const std::complex<double> gamma : trace) {
    if (!on_chart(gamma)) {
      pen_down = false;
      continue;
    }
    if (!pen_down) path.runs.emplace_back();
    path.runs.back().push_back(disc.at(gamma));
    pen_down = true;
  }
  return path;
}

Rgb ink_of(SmithMarkerKind kind) {
  switch (kind) {
    case SmithMarkerKind::capacitive: return charts::kCapacitiveInk;
    case SmithMarkerKind::resonance: return charts::kResonanceInk;
    case SmithMarkerKind::inductive: break;
  }
  return charts::kInductiveInk;
}

// Where a label of width w goes for a marker at m: beside it, on the side
// away from the centre where it fits, in the nearest row (level first, then
// up and down in turn) that overlaps nothing taken.
LabelBox place_label(Point m, double w, const Disc& disc, double size, const std::vector<LabelBox>& taken) {
  const double right_x0 = m.x + kLabelGap, left_x0 = m.x - kLabelGap - w;
  const bool right_fits = right_x0 + w <= size - kLabelInset;
  const bool left_fits = left_x0 >= kLabelInset;
  const bool prefer_right = m.x >= disc.center.x ? right_fits || !left_fits : !left_fits;
  const double sides[] = {prefer_right ? right_x0 : left_x0, prefer_right ? left_x0 : right_x0};
  std::vector<LabelBox> candidates;
  for (int k = 0; k <= 2 * kLabelRowsEachWay; ++k) {
    const int step = (k + 1) / 2 * (k % 2 == 1 ? -1 : 1);
    const double y0 = m.y - kLabelRow / 2 + step * kLabelRow;
    if (y0 < kLabelTop || y0 + kLabelRow > size - kLabelInset) continue;
    for (const double side : sides) {
      const double x0 = std::clamp(side, kLabelInset, size - kLabelInset - w);
      candidates.push_back({x0, y0, x0 + w, y0 + kLabelRow});
    }
  }
  if (candidates.empty()) candidates.push_back({sides[0], m.y - kLabelRow / 2, sides[0] + w, m.y + kLabelRow / 2});
  return charts::first_clear(candidates, taken);
}

void add_markers(PictureBuilder& draw, const SmithChartData& data, const Disc& disc, double size) {
  std::vector<LabelBox> taken;
  std::vector<const SmithMarker*> shown;
  for (const SmithMarker& m : data.markers) {
    if (!on_chart(m.gamma)) continue;
    const Point p = disc.at(m.gamma);
    taken.push_back({p.x - kMarkerKeepClear, p.y - kMarkerKeepClear, p.x + kMarkerKeepClear, p.y + kMarkerKeepClear});
    shown.push_back(&m);
  }
  for (const SmithMarker* m : shown) {
    const Point p = disc.at(m->gamma);
    const Rgb ink = ink_of(m->kind);
    const LabelBox box = place_label(p, charts::label_width(m->label), disc, size, taken);
    taken.push_back(box);
    charts::draw_labelled_marker(draw, p, box, m->label, ink);
  }
}

// Γ of the network at f_ghz with the losses of `quality`; not finite where
// the network cannot be evaluated, which breaks the trace.
std::complex<double> gamma_at(const NetworkInputs& in, const QualityFactors& quality, double f_ghz, double z0_ohm) {
  const std::optional<Admittance> y = one_port_admittance(in, f_ghz, quality);
  return y ? one_port_s11(*y, z0_ohm) : std::complex<double>(NAN, NAN);
}

}  // namespace

ChartPicture layout_smith_chart(const SmithChartData& data) {
  const double size = std::max(data.size, kLeastSize);
  const double radius = std::min((size - 2 * kSideMargin) / 2, (size - kChartTop - kBottomMargin) / 2);
  const Disc disc{{size / 2, kChartTop + (size - kChartTop - kBottomMargin) / 2}, radius};

  ChartPicture picture;
  picture.width = size;
  picture.height = size;
  picture.title = "Smith chart of the parallel LC network: " + subtitle_of(data);
  picture.description = description(data);
  picture.background = charts::kWhite;
  picture.font_size = kTextSize;

  PictureBuilder draw(picture);
  add_grid(draw, disc);
  draw.circle(ChartRole::rim, disc.center, disc.radius, std::nullopt, charts::solid(charts::kFrameInk, kRimWidth));
  add_grid_labels(draw, disc);
  draw.text(ChartRole::title, {kTextLeft, kTitleBaseline}, "Smith chart of the parallel LC network",
            {charts::kBlack, kTitleSize, true});
  draw.text(ChartRole::subtitle, {kTextLeft, kSubtitleBaseline}, subtitle_of(data), {charts::kNoteInk, kTextSize});
  draw.path(ChartRole::curve, trace_path(data.trace, disc), charts::solid(charts::kCurveInk, kCurveWidth), false);
  add_markers(draw, data, disc, size);
  return picture;
}

std::optional<SmithChartData> smith_chart_data(const NetworkAnalysis& a, const ChartOptions& options, double z0_ohm,
                                               const SmithSweep& sweep, const QualityFactors& quality) {
  if (!charts::is_drawable(a) || !std::isfinite(z0_ohm) || !(z0_ohm > 0)) return std::nullopt;
  if ((quality.inductor && !is_valid_quality_factor(*quality.inductor)) ||
      (quality.capacitor && !is_valid_quality_factor(*quality.capacitor))) {
    return std::nullopt;
  }
  double from = sweep.from_ghz, to = sweep.to_ghz;
  if (from == 0 && to == 0) {
    const FrequencyGrid grid = default_grid(a.inputs.freq);
    from = grid.from_ghz;
    to = grid.to_ghz;
  }
  if (!is_valid_sweep(from, to, sweep.points)) return std::nullopt;

  SmithChartData data;
  data.z0_ohm = z0_ohm;
  const QualityFactors& losses = quality.lossless() ? a.quality : quality;
  data.network = charts::network_text(a.inputs, losses);
  data.trace_from_ghz = from;
  data.trace_to_ghz = to;
  data.trace.reserve(sweep.points);
  for (std::size_t i = 0; i < sweep.points; ++i) {
    data.trace.push_back(gamma_at(a.inputs, losses, sweep_frequency(from, to, sweep.points, i), z0_ohm));
  }
  for (const HarmonicAnalysis& h : a.harmonics) {
    const bool at_res = charts::at_resonance(a, h);
    if ((!h.kind && !at_res) || !h.freq_ghz) continue;
    const SmithMarkerKind kind = at_res                                    ? SmithMarkerKind::resonance
                                 : h.kind == ReactanceKind::Capacitive ? SmithMarkerKind::capacitive
                                                                         : SmithMarkerKind::inductive;
    data.markers.push_back({gamma_at(a.inputs, losses, *h.freq_ghz, z0_ohm),
                            charts::marker_label(h, options, at_res), kind});
  }
  if (a.resonance_ghz) {
    data.markers.push_back({gamma_at(a.inputs, losses, *a.resonance_ghz, z0_ohm), charts::resonance_label(*a.resonance_ghz, options), SmithMarkerKind::resonance});
  }
  // With losses Z is real where its phase crosses zero: there the trace
  // meets the real axis.
  if (const std::optional<LossyResonance> lossy = lossy_resonance(a.inputs, losses)) {
    data.markers.push_back({gamma_at(a.inputs, losses, lossy->zero_phase_ghz, z0_ohm),
                            charts::zero_phase_label(lossy->zero_phase_ghz),
                            SmithMarkerKind::resonance});
  }
  return data;
}

namespace {

// Γ of the real network at f; empty outside a measured part's band.
std::optional<std::complex<double>> real_gamma(const RealNetworkInputs& net, double f_ghz, double z0_ohm) {
  const RealPoint p = evaluate_real_point(net, f_ghz, "a Smith chart point");
  if (!p.ok()) return std::nullopt;
  return one_port_s11(admittance_of(p.harmonic.immittance), z0_ohm);
}

// The band a measured part leaves of [from, to].
void clamp_to_band(double& from, double& to, const MeasuredPart* part) {
  if (!part || part->freq_ghz.empty()) return;
  from = std::max(from, part->freq_ghz.front());
  to = std::min(to, part->freq_ghz.back());
}

}  // namespace

std::optional<SmithChartData> real_smith_chart_data(const RealCalculation& c, const ChartOptions& options,
                                                    double z0_ohm, const SmithSweep& sweep) {
  const NetworkAnalysis a = analyse_real_calculation(c);
  const RealNetworkInputs& net = c.network_inputs;
  if (!net.measured_inductor && !net.measured_capacitor && net.parasitics.none()) {
    return smith_chart_data(a, options, z0_ohm, sweep);
  }
  if (!c.evaluated) return std::nullopt;
  SmithSweep within = sweep;
  if (within.from_ghz == 0 && within.to_ghz == 0) {
    const FrequencyGrid grid = default_grid(a.inputs.freq);
    within.from_ghz = grid.from_ghz;
    within.to_ghz = grid.to_ghz;
  }
  clamp_to_band(within.from_ghz, within.to_ghz, net.measured_inductor);
  clamp_to_band(within.from_ghz, within.to_ghz, net.measured_capacitor);
  std::optional<SmithChartData> data = smith_chart_data(a, options, z0_ohm, within);
  if (!data) return std::nullopt;
  data->network = charts::real_network_text(net);
  for (std::size_t i = 0; i < data->trace.size(); ++i) {
    const double f = sweep_frequency(within.from_ghz, within.to_ghz, within.points, i);
    data->trace[i] = real_gamma(net, f, z0_ohm).value_or(std::complex<double>(NAN, NAN));
  }
  // The markers as smith_chart_data made them: the harmonics, then the resonance.
  std::vector<SmithMarker> markers;
  std::size_t next = 0;
  for (const HarmonicAnalysis& h : a.harmonics) {
    const bool at_res = charts::at_resonance(a, h);
    if ((!h.kind && !at_res) || !h.freq_ghz || next >= data->markers.size()) continue;
    if (const auto g = real_gamma(net, *h.freq_ghz, z0_ohm)) markers.push_back({*g, data->markers[next].label, data->markers[next].kind});
    ++next;
  }
  if (a.resonance_ghz && next < data->markers.size()) {
    if (const auto g = real_gamma(net, *a.resonance_ghz, z0_ohm)) markers.push_back({*g, data->markers[next].label, data->markers[next].kind});
  }
  data->markers = std::move(markers);
  return data;
}

std::string render_smith_svg(const SmithChartData& data) { return write_chart_svg(layout_smith_chart(data)); }

std::string render_smith_svg(const NetworkAnalysis& analysis, const ChartOptions& options, double z0_ohm,
                             const SmithSweep& sweep, const QualityFactors& quality) {
  const std::optional<SmithChartData> data = smith_chart_data(analysis, options, z0_ohm, sweep, quality);
  return data ? render_smith_svg(*data) : std::string{};
}

}  // namespace veltrane
