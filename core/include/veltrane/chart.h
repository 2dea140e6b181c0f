// SPDX-License-Identifier: MIT
// The charts: a layout step that turns an analysis into a picture of shapes
// and texts in pixels, and writers that paint a picture (SVG here; the
// desktop windows paint the same picture with their own toolkits).
#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "veltrane/analysis.h"
#include "veltrane/parts.h"
#include "veltrane/calculate.h"
#include "veltrane/losses.h"

namespace veltrane {

// ---------------------------------------------------------------------------
// The picture: what a painter draws, in paint order, with no notion of any
// output format. Pixels, x to the right and y down from the top-left corner.

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Point {
  double x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// What an item shows; a painter may style by role, a reader of the picture
// (a test, an accessibility layer) finds items by it.
enum class ChartRole {
  region,           // a shaded area of the plot (inductive, capacitive)
  band,             // the tolerance band of the resonance
  grid,             // grid lines and arcs
  tick_label,       // the value at a grid line
  zero_label,       // "0 Ω" where the value axis has no grid (a short)
  axis_title,       // the name of an axis
  title,            // the heading
  subtitle,         // the network under the heading
  region_name,      // "inductive (Ind)", "capacitive (Cap)"
  note,             // a sentence on the plot ("No resonance: ...")
  curve,            // the reactance curve, the Smith trace
  resonance,        // the resonance line
  resonance_label,  // its label and tolerance text
  leader,           // the line from a marker to its label
  label_box,        // the box behind a marker's label
  marker_label,     // a marker's label
  marker,           // a marker's dot
  rim,              // the unit circle of a Smith chart
  frame,            // the border of the plot
  self_resonance,        // a part's own resonance (real parts)
  self_resonance_label,  // its label ("Cp SRF 2.52 GHz")
};

enum class TextAnchor { start, middle, end };

struct Fill {
  Rgb color;
  double opacity = 1;  // 0 transparent to 1 opaque
  friend bool operator==(const Fill&, const Fill&) = default;
};

struct Stroke {
  Rgb color;
  double width = 1;
  std::vector<double> dashes;  // dash and gap lengths; empty for a solid line
  friend bool operator==(const Stroke&, const Stroke&) = default;
};

struct ChartLine {
  Point from, to;
  friend bool operator==(const ChartLine&, const ChartLine&) = default;
};

struct ChartRect {
  double x = 0, y = 0, width = 0, height = 0;  // width and height never negative
  double corner_radius = 0;
  friend bool operator==(const ChartRect&, const ChartRect&) = default;
};

struct ChartCircle {
  Point center;
  double radius = 0;
  friend bool operator==(const ChartCircle&, const ChartCircle&) = default;
};

// A part of a circle from start_deg through sweep_deg more, both measured
// counter-clockwise as seen on the screen (0 points right, 90 up).
struct ChartArc {
  Point center;
  double radius = 0;
  double start_deg = 0;
  double sweep_deg = 0;
  friend bool operator==(const ChartArc&, const ChartArc&) = default;
};

// Polylines drawn as one stroke; the pen lifts between runs.
struct ChartPath {
  std::vector<std::vector<Point>> runs;
  friend bool operator==(const ChartPath&, const ChartPath&) = default;
};

struct ChartText {
  Point at;  // the baseline point the anchor names
  std::string body;
  double size = 11;  // px
  bool bold = false;
  TextAnchor anchor = TextAnchor::start;
  double rotation_deg = 0;  // counter-clockwise about `at`
  friend bool operator==(const ChartText&, const ChartText&) = default;
};

using ChartShape = std::variant<ChartLine, ChartRect, ChartCircle, ChartArc, ChartPath, ChartText>;

struct ChartItem {
  ChartRole role = ChartRole::grid;
  ChartShape shape;
  std::optional<Fill> fill;  // a text's colour; none for an outline
  std::optional<Stroke> stroke;
  bool clipped = false;  // drawn only inside the picture's clip rectangle
  friend bool operator==(const ChartItem&, const ChartItem&) = default;
};

struct ChartPicture {
  double width = 0, height = 0;
  std::string title;        // the accessible name
  std::string description;  // what the picture shows, in sentences
  Rgb background{255, 255, 255};
  double font_size = 11;                  // the texts' base size, px; sans-serif
  std::optional<ChartRect> clip;          // where clipped items may draw
  std::vector<ChartItem> items;           // in paint order
  friend bool operator==(const ChartPicture&, const ChartPicture&) = default;
};

// The picture as a self-contained SVG 1.1 document (UTF-8, no scripts, no
// external fonts or images, with <title> and <desc>). The same picture gives
// the same bytes.
std::string write_chart_svg(const ChartPicture& picture);

// ---------------------------------------------------------------------------
// The reactance chart.

struct ChartOptions {
  int width = 720;   // px
  int height = 405;  // px
  // The labels of the markers at Fo, 2 Fo, 3 Fo and at the resonance: the
  // window's texts for the same inputs (eff_txt and LC_txt per harmonic,
  // Fres_txt), leading blanks dropped. An empty text leaves the value out;
  // the resonance also gets three digits with an SI prefix where its text
  // shows fewer.
  std::array<std::string, 3> effective_texts;
  std::array<std::string, 3> type_texts;
  std::string resonance_text;
};

// The options whose marker labels are the texts of the same calculation.
ChartOptions chart_options(const DisplayTexts& texts);

// Lays out the reactance chart of an analysis: |X| of the network against
// frequency on log-log axes over a range that shows Fo, 2 Fo, 3 Fo and the
// resonance with margin; the inductive and capacitive regions shaded and
// named; a labelled marker at each harmonic the analysis computed, labels
// kept clear of each other; the resonance and, with a tolerance, its band.
// With losses (the analysis's quality factors) it shows |Z| instead, which
// peaks where |X| would fall to 0, shades the regions by the sign of the
// lossy susceptance along the curve (so they change at the zero phase, as
// the texts do) and marks the zero-phase resonance beside the lossless one.
// Deterministic. Empty when the analysis has no positive frequency to draw
// around (nothing was computed).
std::optional<ChartPicture> layout_reactance_chart(const NetworkAnalysis& analysis,
                                                   const ChartOptions& options = {});

// The reactance chart as SVG: write_chart_svg of layout_reactance_chart, or
// an empty text when there is nothing to draw.
std::string render_chart_svg(const NetworkAnalysis& analysis, const ChartOptions& options = {});

// The reactance chart of a calculation with real parts: the curve of the
// real network (within a measured part's band), its regions shaded by the
// sign of its susceptance wherever it turns, the markers at the real
// harmonics, the resonance of the ideal parts, and each part's own resonance
// marked ("Cp SRF 2.52 GHz"). With ideal parts it is layout_reactance_chart
// of the calculation's analysis. Empty when nothing was evaluated.
std::optional<ChartPicture> layout_real_reactance_chart(const RealCalculation& calculation,
                                                        const ChartOptions& options = {});
std::string render_real_chart_svg(const RealCalculation& calculation, const ChartOptions& options = {});

// ---------------------------------------------------------------------------
// The Smith chart.

// Which ink a Smith marker takes.
enum class SmithMarkerKind { inductive, capacitive, resonance };

struct SmithMarker {
  std::complex<double> gamma;  // the reflection coefficient there
  std::string label;           // "Fo 0.07 pF Cap", "Fres 1.87 GHz"
  SmithMarkerKind kind = SmithMarkerKind::inductive;
};

// What a Smith chart shows: plain data, Γ to the reference z0_ohm.
struct SmithChartData {
  int size = 480;       // px; the chart is square
  double z0_ohm = 50;   // the reference impedance, for the texts
  std::string network;  // "Lp 3.3 nH, Cp 2.2 pF, Fo 1.9 GHz"
  std::vector<std::complex<double>> trace;      // Γ at each sweep frequency, in order
  double trace_from_ghz = 0, trace_to_ghz = 0;  // the sweep's ends; 0 when not known
  std::vector<SmithMarker> markers;
};

// Lays out a Smith chart: the unit circle, constant-resistance circles and
// constant-reactance arcs at 0.2, 0.5, 1, 2 and 5 (normalised to Z0) with
// their values, the trace as one line (a point that is not finite or lies
// outside the unit circle breaks it), and each marker with its label kept
// clear of the markers and of the labels before it. Γ = 0 is the centre,
// Γ = 1 the right end of the rim, positive reactance the upper half.
// Deterministic; a size below 320 px is drawn at 320 px.
ChartPicture layout_smith_chart(const SmithChartData& data);

// The frequencies of a Smith chart's trace: `points` log-spaced from from_ghz
// to to_ghz; with both 0, from Fo/10 to 30 Fo as the exports' default_grid.
struct SmithSweep {
  double from_ghz = 0, to_ghz = 0;
  std::size_t points = 201;  // the exports' kDefaultGridPoints
};

// The Smith chart data of a calculation, as a front-end has it: Γ of the
// network over the sweep, with the losses of `quality` when it has any, else
// with those the analysis was made with (one_port_s11 of
// one_port_admittance: the Touchstone file's S11); markers at Fo, 2 Fo and
// 3 Fo with the labels of `options` (as on the reactance chart), at the
// (lossless) resonance and, with losses, at the zero-phase resonance
// ("zero phase 1.867 GHz", on the real axis). Empty when the analysis has nothing to draw (as for
// the reactance chart), z0_ohm is not positive and finite, the sweep is not
// valid or a quality factor is not.
std::optional<SmithChartData> smith_chart_data(const NetworkAnalysis& analysis, const ChartOptions& options,
                                               double z0_ohm = 50, const SmithSweep& sweep = {},
                                               const QualityFactors& quality = {});

// The Smith chart data of a calculation with real parts: Γ of the real
// network over the sweep (within a measured part's band), the markers at the
// real harmonics and at the resonance of the ideal parts (left out where a
// measured part has no data there). With ideal parts it is smith_chart_data
// of the calculation's analysis. Empty as there, or when nothing was
// evaluated.
std::optional<SmithChartData> real_smith_chart_data(const RealCalculation& calculation, const ChartOptions& options,
                                                    double z0_ohm = 50, const SmithSweep& sweep = {});

// The Smith chart as SVG: write_chart_svg of layout_smith_chart.
std::string render_smith_svg(const SmithChartData& data);

// The Smith chart of a calculation as SVG (smith_chart_data, then the
// above); an empty text when there is nothing to draw.
std::string render_smith_svg(const NetworkAnalysis& analysis, const ChartOptions& options, double z0_ohm = 50,
                             const SmithSweep& sweep = {}, const QualityFactors& quality = {});

// ---------------------------------------------------------------------------
// A chart in a window's box.

enum class ChartKind { reactance, smith };

// The chart of `kind` for the calculation that gave `texts` and `analysis`,
// laid out for a box of width x height px with the marker labels of `texts`:
// the reactance chart filling the box, the Smith chart as a square of the
// box's smaller side (with the analysis' losses). Empty when there is nothing
// to draw.
std::optional<ChartPicture> layout_chart_in_box(ChartKind kind, const NetworkAnalysis& analysis,
                                                const DisplayTexts& texts, int width, int height);

}  // namespace veltrane
