// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "veltrane/control_table.h"
#include "veltrane/details.h"
#include "veltrane/export_files.h"
#include "veltrane/extra_field_table.h"
#include "veltrane/part_fields.h"
#include "veltrane/texts.h"

namespace veltrane::form {

// The entries the calculator window offers outside its client area: a
// context menu in Qt, the system menu on Windows. Same order everywhere.
enum class MenuCommand { copy_results, details, about };

struct MenuEntry {
  MenuCommand command;
  std::string_view caption;
};

inline constexpr std::array<MenuEntry, 3> kMenuEntries{{
    {MenuCommand::copy_results, "Copy Results"},
    {MenuCommand::details, "Details\xE2\x80\xA6"},
    {MenuCommand::about, "About Veltrane"},
}};

// The details window as plain data, laid out once for every front-end, in
// twips like the calculator window. Controls are listed in tab order.
inline constexpr std::string_view kDetailsCaption = "Veltrane Details";
inline constexpr int kDetailsGridWidthTwips = 13560;  // 904 px: the values, charts and buttons
inline constexpr int kDetailsHeightTwips = 11055;     // 737 px
// The column of the yield's histograms right of the grid.
inline constexpr int kYieldColumnWidthTwips = 4920;   // 328 px
inline constexpr int kDetailsWidthTwips = kDetailsGridWidthTwips + kYieldColumnWidthTwips;

enum class DetailsKind {
  label,         // a caption
  output,        // a read-only field the window fills after each calculation
  input,         // a field beside the calculator's: a tolerance, QL or QC
  chart,         // a picture the window paints
  save_button,   // saves one file through the platform's file dialog
};

// What an output field shows.
enum class DetailsValue {
  none,
  effective_value,  // of harmonic `harmonic`
  reactance,
  susceptance,
  ratio_to_resonance,
  margin,
  verdict,
  resonance,
  tolerance_reading,  // how the tolerance field was read
  note,               // why nothing is shown: the calculation's message
  lossy_line,         // line `harmonic` of the lossy network's own (lossy_lines)
  yield,              // the yield at harmonic `harmonic`
};

// A histogram is of harmonic `harmonic`'s effective value over the yield.
enum class DetailsChart { none, reactance, smith, histogram };

// What a save button writes.
enum class DetailsExport { none, touchstone, spice, csv, svg };

struct DetailsControl {
  std::string_view name;  // objectName; the child window's id follows its index
  DetailsKind kind;
  int left, top, width, height;  // twips
  std::string_view caption;      // a label's or button's text
  Align align;
  std::string_view accessible;  // what a screen reader announces
  DetailsValue value = DetailsValue::none;
  int harmonic = -1;  // 0, 1, 2 for a per-harmonic value
  DetailsChart chart = DetailsChart::none;
  DetailsExport save = DetailsExport::none;
  ExtraField field = ExtraField::lp_tolerance;  // what an input field holds
};

// A file a save button writes: the dialog's filter and the name it offers
// (its extension is export_extension(format)).
struct ExportFile {
  DetailsExport save;
  ExportFormat format;
  std::string_view filter_name;  // "Touchstone one-port"
  std::string_view default_name;
};

inline constexpr std::array<ExportFile, 5> kExportFiles{{
    {DetailsExport::touchstone, ExportFormat::touchstone_one_port, "Touchstone one-port",
     "veltrane.s1p"},
    {DetailsExport::touchstone, ExportFormat::touchstone_two_port, "Touchstone two-port (shunt)",
     "veltrane.s2p"},
    {DetailsExport::spice, ExportFormat::spice, "SPICE subcircuit", "veltrane.cir"},
    {DetailsExport::csv, ExportFormat::csv, "CSV sweep", "veltrane.csv"},
    {DetailsExport::svg, ExportFormat::svg, "SVG reactance chart", "veltrane.svg"},
}};

namespace details_layout {
// Columns: captions, then one per harmonic.
inline constexpr int kCaptionLeft = 120, kCaptionWidth = 2250;
inline constexpr int kColumnLeft[3] = {2490, 6150, 9810};
inline constexpr int kColumnWidth = 3540;
inline constexpr int kWideWidth = 10860;  // a field across the three columns
inline constexpr int kRowHeight = 345;     // 23 px
inline constexpr int kLabelDrop = 45;      // a caption sits 3 px below its field's top
inline constexpr int kRowTop[] = {450, 870, 1290, 1710, 2130, 2550, 2970, 3390, 3810, 4230, 4650,
                                  5070};
inline constexpr int kChartTop = 5580, kChartHeight = 4800;
inline constexpr int kReactanceWidth = 8400, kSmithLeft = 8640, kSmithWidth = 4800;
inline constexpr int kButtonTop = 10560, kButtonWidth = 2250, kButtonHeight = 375;
// A row of two short fields, each after its caption, then a wide one: the
// tolerances and the quality factors.
inline constexpr int kPairLabelLeft[2] = {2490, 4560}, kPairLabelWidth = 420;
inline constexpr int kPairFieldLeft[2] = {2970, 5040}, kPairFieldWidth = 1500;
inline constexpr int kPairRestLeft = 6660, kPairRestWidth = 6690;
inline constexpr int kButtonLeft[4] = {120, 2490, 4860, 7230};
// The row of the lossy network's own lines: each caption, then its value.
inline constexpr int kLossyLabelLeft[4] = {120, 4080, 7560, 9900};
inline constexpr int kLossyLabelWidth[4] = {2250, 900, 1260, 1800};
inline constexpr int kLossyFieldLeft[4] = {2490, 5040, 8880, 11760};
inline constexpr int kLossyFieldWidth[4] = {1500, 2400, 900, 1590};
// A tolerance verdict, then after a column gap the yield up to the right
// edge of the third column.
inline constexpr int kVerdictWidth = kColumnWidth + 360;
inline constexpr int kYieldLeft = kColumnLeft[0] + kVerdictWidth + (kColumnLeft[1] - kColumnLeft[0] - kColumnWidth);
inline constexpr int kYieldWidth = kColumnLeft[2] + kColumnWidth - kYieldLeft;
// The histograms, one a harmonic, down the column right of the grid.
inline constexpr int kHistogramLeft = kDetailsGridWidthTwips, kHistogramWidth = 4800;
inline constexpr int kHistogramTop[3] = {120, 4560, 9000}, kHistogramHeight = 4320;
}  // namespace details_layout

namespace dl = details_layout;
using DK = DetailsKind;
using DV = DetailsValue;

// The captions of the details window's own rows.
inline constexpr std::string_view kReactanceCaption = "Reactance";
inline constexpr std::string_view kSusceptanceCaption = "Susceptance";
inline constexpr std::string_view kRatioCaption = "Ratio to Resonance";
inline constexpr std::string_view kMarginCaption = "Margin";
inline constexpr std::string_view kVerdictCaption = "Verdict";
inline constexpr std::string_view kToleranceVerdictCaption = "Tolerance verdict";
inline constexpr std::string_view kYieldCaption = "Yield";
inline constexpr std::string_view kHistogramCaption = "Yield histogram";

namespace details_names {
// Control names made of a row's prefix: "value_lbl", "value_txt", "value2_txt".
inline constexpr std::size_t kNameCapacity = 24;
inline constexpr std::array<std::string_view, 3> kHarmonicDigit{"", "2", "3"};
inline constexpr std::array<std::string_view, 3> kVerdictDigit{"0", "1", "2"};

template <const std::string_view& Prefix>
inline constexpr JoinedText<kNameCapacity> kLabelName{Prefix, "_lbl"};
template <const std::string_view& Prefix, std::size_t Harmonic>
inline constexpr JoinedText<kNameCapacity> kFieldName{Prefix, kHarmonicDigit[Harmonic], "_txt"};
template <std::size_t Harmonic>
inline constexpr JoinedText<kNameCapacity> kVerdictLabelName{"verdict", kVerdictDigit[Harmonic], "_lbl"};
template <std::size_t Harmonic>
inline constexpr JoinedText<kNameCapacity> kVerdictFieldName{"verdict", kVerdictDigit[Harmonic], "_txt"};
template <std::size_t Harmonic>
inline constexpr JoinedText<kNameCapacity> kYieldFieldName{"yield", kVerdictDigit[Harmonic], "_txt"};
template <std::size_t Harmonic>
inline constexpr JoinedText<kNameCapacity> kHistogramName{"histogram", kVerdictDigit[Harmonic], "_img"};

inline constexpr std::string_view kValue = "value", kX = "X", kB = "B", kRatio = "ratio",
                                  kMargin = "margin";
}  // namespace details_names

// One output row of the harmonic grid: its caption and a field per harmonic,
// each announced as "<caption>, <harmonic>".
template <const std::string_view& Prefix, const std::string_view& Caption>
constexpr std::array<DetailsControl, 4> details_row(std::size_t row, DetailsValue value) {
  namespace n = details_names;
  const auto field = [&](std::string_view name, std::size_t h, std::string_view accessible) {
    return DetailsControl{name, DK::output, dl::kColumnLeft[h], dl::kRowTop[row], dl::kColumnWidth,
                          dl::kRowHeight, {}, Align::centre, accessible, value, static_cast<int>(h)};
  };
  return {{
      {n::kLabelName<Prefix>.view(), DK::label, dl::kCaptionLeft, dl::kRowTop[row] + dl::kLabelDrop,
       dl::kCaptionWidth, dl::kRowHeight, caption_words(Caption), Align::right, {}},
      field(n::kFieldName<Prefix, 0>.view(), 0, kCellLabel<Caption, 1>.view()),
      field(n::kFieldName<Prefix, 1>.view(), 1, kCellLabel<Caption, 2>.view()),
      field(n::kFieldName<Prefix, 2>.view(), 2, kCellLabel<Caption, 3>.view()),
  }};
}

// A tolerance verdict and the yield beside it, for harmonic index
// `Harmonic` (0, 1, 2).
template <std::size_t Harmonic>
constexpr std::array<DetailsControl, 3> details_verdict(std::size_t row) {
  namespace n = details_names;
  constexpr int kN = static_cast<int>(Harmonic) + 1;
  return {{
      {n::kVerdictLabelName<Harmonic>.view(), DK::label, dl::kCaptionLeft,
       dl::kRowTop[row] + dl::kLabelDrop, dl::kCaptionWidth, dl::kRowHeight,
       kCellLabel<kVerdictCaption, kN>.view(), Align::right, {}},
      {n::kVerdictFieldName<Harmonic>.view(), DK::output, dl::kColumnLeft[0], dl::kRowTop[row],
       dl::kVerdictWidth, dl::kRowHeight, {}, Align::centre,
       kCellLabel<kToleranceVerdictCaption, kN>.view(), DV::verdict, static_cast<int>(Harmonic)},
      {n::kYieldFieldName<Harmonic>.view(), DK::output, dl::kYieldLeft, dl::kRowTop[row], dl::kYieldWidth,
       dl::kRowHeight, {}, Align::centre, kCellLabel<kYieldCaption, kN>.view(), DV::yield,
       static_cast<int>(Harmonic)},
  }};
}

// The histogram of harmonic index `Harmonic`'s effective value over the yield.
template <std::size_t Harmonic>
constexpr std::array<DetailsControl, 1> details_histogram() {
  return {{{details_names::kHistogramName<Harmonic>.view(), DK::chart, dl::kHistogramLeft,
            dl::kHistogramTop[Harmonic], dl::kHistogramWidth, dl::kHistogramHeight, {}, Align::none,
            kCellLabel<kHistogramCaption, static_cast<int>(Harmonic) + 1>.view(), DV::none,
            static_cast<int>(Harmonic), DetailsChart::histogram}}};
}

// A save button in the row of buttons.
constexpr std::array<DetailsControl, 1> details_save(std::string_view name, std::size_t column,
                                                     std::string_view caption,
                                                     std::string_view accessible,
                                                     DetailsExport what) {
  return {{{name, DK::save_button, dl::kButtonLeft[column], dl::kButtonTop, dl::kButtonWidth,
            dl::kButtonHeight, caption, Align::none, accessible, DV::none, -1, DetailsChart::none,
            what}}};
}

// A field beside the calculator's, after its caption, in place `column` of
// row `row`, with its first text.
constexpr std::array<DetailsControl, 2> details_input(std::string_view label_name, std::size_t row,
                                                      std::size_t column, ExtraField which,
                                                      std::string_view initial) {
  const ExtraFieldControl& c = extra_control(which);
  return {{
      {label_name, DK::label, dl::kPairLabelLeft[column], dl::kRowTop[row] + dl::kLabelDrop,
       dl::kPairLabelWidth, dl::kRowHeight, c.label, Align::right, {}},
      {c.window_name, DK::input, dl::kPairFieldLeft[column], dl::kRowTop[row], dl::kPairFieldWidth,
       dl::kRowHeight, initial, Align::centre, c.accessible, DV::none, -1, DetailsChart::none,
       DetailsExport::none, which},
  }};
}

// Line `line` (0 to 3) of the lossy network's own, after its caption, in
// row `row`.
constexpr std::array<DetailsControl, 2> details_lossy_line(std::string_view label_name,
                                                           std::string_view field_name,
                                                           std::size_t row, std::size_t line) {
  const std::string_view caption = kLossyLineCaptions[line];
  return {{
      {label_name, DK::label, dl::kLossyLabelLeft[line], dl::kRowTop[row] + dl::kLabelDrop,
       dl::kLossyLabelWidth[line], dl::kRowHeight, caption, Align::right, {}},
      {field_name, DK::output, dl::kLossyFieldLeft[line], dl::kRowTop[row], dl::kLossyFieldWidth[line],
       dl::kRowHeight, {}, Align::centre, caption, DV::lossy_line, static_cast<int>(line)},
  }};
}

// The controls of the parts, in order, as one array.
template <std::size_t... Sizes>
constexpr std::array<DetailsControl, (Sizes + ...)> joined_controls(
    const std::array<DetailsControl, Sizes>&... parts) {
  std::array<DetailsControl, (Sizes + ...)> all{};
  std::size_t next = 0;
  const auto append = [&](const auto& part) {
    for (const DetailsControl& c : part) all[next++] = c;
  };
  (append(parts), ...);
  return all;
}

// A single control as a part of joined_controls.
constexpr std::array<DetailsControl, 1> one(const DetailsControl& c) { return {{c}}; }

inline constexpr auto kDetailsControls = joined_controls(
    one({"head1_lbl", DK::label, dl::kColumnLeft[0], 120, dl::kColumnWidth, 255, kHarmonicCaptions[0],
         Align::centre, {}}),
    one({"head2_lbl", DK::label, dl::kColumnLeft[1], 120, dl::kColumnWidth, 255, kHarmonicCaptions[1],
         Align::centre, {}}),
    one({"head3_lbl", DK::label, dl::kColumnLeft[2], 120, dl::kColumnWidth, 255, kHarmonicCaptions[2],
         Align::centre, {}}),
    details_row<details_names::kValue, kEffectiveValueCaption>(0, DV::effective_value),
    details_row<details_names::kX, kReactanceCaption>(1, DV::reactance),
    details_row<details_names::kB, kSusceptanceCaption>(2, DV::susceptance),
    details_row<details_names::kRatio, kRatioCaption>(3, DV::ratio_to_resonance),
    details_row<details_names::kMargin, kMarginCaption>(4, DV::margin),
    one({"res_lbl", DK::label, dl::kCaptionLeft, dl::kRowTop[5] + dl::kLabelDrop, dl::kCaptionWidth,
         dl::kRowHeight, "Resonant Freq", Align::right, {}}),
    one({"res_txt", DK::output, dl::kColumnLeft[0], dl::kRowTop[5], dl::kColumnWidth, dl::kRowHeight,
         {}, Align::centre, "Resonant frequency", DV::resonance}),
    one({"note_txt", DK::output, dl::kColumnLeft[1], dl::kRowTop[5], 2 * dl::kColumnWidth + 120,
         dl::kRowHeight, {}, Align::none, "Calculation", DV::note}),
    one({"tol_lbl", DK::label, dl::kCaptionLeft, dl::kRowTop[6] + dl::kLabelDrop, dl::kCaptionWidth,
         dl::kRowHeight, kToleranceGroupCaption, Align::right, {}}),
    details_input("tollp_lbl", 6, 0, ExtraField::lp_tolerance, "5"),
    details_input("tolcp_lbl", 6, 1, ExtraField::cp_tolerance, "5"),
    one({"tolread_txt", DK::output, dl::kPairRestLeft, dl::kRowTop[6], dl::kPairRestWidth,
         dl::kRowHeight, {}, Align::none, "Tolerance as read", DV::tolerance_reading}),
    one({"q_lbl", DK::label, dl::kCaptionLeft, dl::kRowTop[7] + dl::kLabelDrop, dl::kCaptionWidth,
         dl::kRowHeight, kQualityGroupCaption, Align::right, {}}),
    details_input("ql_lbl", 7, 0, ExtraField::ql, ""),
    details_input("qc_lbl", 7, 1, ExtraField::qc, ""),
    one({"qnote_lbl", DK::label, dl::kPairRestLeft, dl::kRowTop[7] + dl::kLabelDrop, dl::kPairRestWidth,
         dl::kRowHeight, kQualityBlankNote, Align::centre, {}}),
    details_verdict<0>(8), details_verdict<1>(9), details_verdict<2>(10),
    details_lossy_line("zerophase_lbl", "zerophase_txt", 11, 0),
    details_lossy_line("peak_lbl", "peak_txt", 11, 1),
    details_lossy_line("unloadedq_lbl", "unloadedq_txt", 11, 2),
    details_lossy_line("bandwidth_lbl", "bandwidth_txt", 11, 3),
    one({"chart_img", DK::chart, dl::kCaptionLeft, dl::kChartTop, dl::kReactanceWidth,
         dl::kChartHeight, {}, Align::none, "Reactance chart", DV::none, -1, DetailsChart::reactance}),
    one({"smith_img", DK::chart, dl::kSmithLeft, dl::kChartTop, dl::kSmithWidth, dl::kChartHeight,
         {}, Align::none, "Smith chart", DV::none, -1, DetailsChart::smith}),
    details_histogram<0>(), details_histogram<1>(), details_histogram<2>(),
    details_save("touchstone_btn", 0, "Save Touchstone\xE2\x80\xA6", "Save Touchstone",
                 DetailsExport::touchstone),
    details_save("spice_btn", 1, "Save SPICE\xE2\x80\xA6", "Save SPICE", DetailsExport::spice),
    details_save("csv_btn", 2, "Save CSV\xE2\x80\xA6", "Save CSV", DetailsExport::csv),
    details_save("svg_btn", 3, "Save SVG\xE2\x80\xA6", "Save SVG", DetailsExport::svg));

// The text the output field `c` shows for a calculation's details.
inline std::string_view details_value_text(const CalculationDetails& view, const DetailsControl& c) {
  const auto n = static_cast<std::size_t>(c.harmonic < 0 ? 0 : c.harmonic);
  const HarmonicDetails& h = view.details.harmonics[n < 3 ? n : 0];
  switch (c.value) {
    case DV::effective_value: return h.effective_value;
    case DV::reactance: return h.reactance;
    case DV::susceptance: return h.susceptance;
    case DV::ratio_to_resonance: return h.ratio_to_resonance;
    case DV::margin: return h.margin;
    case DV::verdict: return h.verdict;
    case DV::yield: return h.yield;
    case DV::resonance: return view.details.resonance;
    case DV::tolerance_reading: return view.tolerance_reading;
    case DV::note: return view.note;
    case DV::lossy_line: {
      const auto line = static_cast<std::size_t>(c.harmonic < 0 ? 0 : c.harmonic);
      return line < view.details.lossy.size() ? std::string_view(view.details.lossy[line].value)
                                              : std::string_view();
    }
    case DV::none: break;
  }
  return {};
}

// The picture the chart control `c` shows for a calculation's details, laid
// out at its size in px; empty when there is nothing to draw.
inline std::optional<ChartPicture> details_chart(const DetailsControl& c, const RealCalculationDetails& d) {
  const int width = to_pixels(c.width), height = to_pixels(c.height);
  if (c.chart == DetailsChart::histogram) return yield_histogram_in_box(d.shown, c.harmonic + 1, width, height);
  const ChartKind kind = c.chart == DetailsChart::smith ? ChartKind::smith : ChartKind::reactance;
  return real_chart_in_box(kind, d, width, height);
}

// The texts of the details window's input fields, by the field each holds;
// `text_of(i)` gives the text of control i.
template <typename TextOf>
std::array<std::string, kExtraFieldCaptions.size()> details_input_texts(TextOf text_of) {
  std::array<std::string, kExtraFieldCaptions.size()> texts;
  for (std::size_t i = 0; i < std::size(kDetailsControls); ++i) {
    if (kDetailsControls[i].kind == DetailsKind::input) {
      texts[extra_index(kDetailsControls[i].field)] = text_of(i);
    }
  }
  return texts;
}

// Views of such texts, as calculation_details takes them.
inline ExtraTexts extra_texts(const std::array<std::string, kExtraFieldCaptions.size()>& texts) {
  ExtraTexts views;
  for (std::size_t i = 0; i < texts.size(); ++i) views[i] = texts[i];
  return views;
}

// The index of the details control named `name`, or the table's size.
constexpr std::size_t details_index(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kDetailsControls); ++i) {
    if (kDetailsControls[i].name == name) return i;
  }
  return std::size(kDetailsControls);
}

}  // namespace veltrane::form
