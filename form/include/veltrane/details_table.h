// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "veltrane/control_table.h"
#include "veltrane/details.h"
#include "veltrane/export_files.h"
#include "veltrane/extra_field_table.h"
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
inline constexpr int kDetailsWidthTwips = 13560;   // 904 px
inline constexpr int kDetailsHeightTwips = 10635;  // 709 px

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
};

enum class DetailsChart { none, reactance, smith };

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
inline constexpr int kRowTop[] = {450, 870, 1290, 1710, 2130, 2550, 2970, 3390, 3810, 4230, 4650};
inline constexpr int kChartTop = 5160, kChartHeight = 4800;
inline constexpr int kReactanceWidth = 8400, kSmithLeft = 8640, kSmithWidth = 4800;
inline constexpr int kButtonTop = 10140, kButtonWidth = 2250, kButtonHeight = 375;
// A row of two short fields, each after its caption, then a wide one: the
// tolerances and the quality factors.
inline constexpr int kPairLabelLeft[2] = {2490, 4560}, kPairLabelWidth = 420;
inline constexpr int kPairFieldLeft[2] = {2970, 5040}, kPairFieldWidth = 1500;
inline constexpr int kPairRestLeft = 6660, kPairRestWidth = 6690;
inline constexpr int kButtonLeft[4] = {120, 2490, 4860, 7230};
}  // namespace details_layout

namespace dl = details_layout;
using DK = DetailsKind;
using DV = DetailsValue;

// One output row of the harmonic grid: its caption and a field per harmonic.
#define VELTRANE_DETAILS_ROW(prefix, row, caption, value)                                         \
  {prefix "_lbl", DK::label, dl::kCaptionLeft, dl::kRowTop[row] + dl::kLabelDrop,                 \
   dl::kCaptionWidth, dl::kRowHeight, caption, Align::right, {}},                                  \
      {prefix "_txt", DK::output, dl::kColumnLeft[0], dl::kRowTop[row], dl::kColumnWidth,          \
       dl::kRowHeight, {}, Align::centre, caption ", Fo", value, 0},                               \
      {prefix "2_txt", DK::output, dl::kColumnLeft[1], dl::kRowTop[row], dl::kColumnWidth,         \
       dl::kRowHeight, {}, Align::centre, caption ", 2 Fo", value, 1},                             \
      {prefix "3_txt", DK::output, dl::kColumnLeft[2], dl::kRowTop[row], dl::kColumnWidth,         \
       dl::kRowHeight, {}, Align::centre, caption ", 3 Fo", value, 2}

// A tolerance verdict across the grid, one per harmonic.
#define VELTRANE_DETAILS_VERDICT(row, n, harmonic_caption)                                         \
  {"verdict" #n "_lbl", DK::label, dl::kCaptionLeft, dl::kRowTop[row] + dl::kLabelDrop,            \
   dl::kCaptionWidth, dl::kRowHeight, "Verdict, " harmonic_caption, Align::right, {}},             \
      {"verdict" #n "_txt", DK::output, dl::kColumnLeft[0], dl::kRowTop[row], dl::kWideWidth,      \
       dl::kRowHeight, {}, Align::centre, "Tolerance verdict, " harmonic_caption, DV::verdict, n}

// A field beside the calculator's, after its caption, in place `column` of
// row `row`, with its first text.
#define VELTRANE_DETAILS_INPUT(label_name, row, column, which, initial)                           \
  {label_name, DK::label, dl::kPairLabelLeft[column], dl::kRowTop[row] + dl::kLabelDrop,           \
   dl::kPairLabelWidth, dl::kRowHeight, extra_control(which).label, Align::right, {}},            \
      {extra_control(which).window_name, DK::input, dl::kPairFieldLeft[column], dl::kRowTop[row],  \
       dl::kPairFieldWidth, dl::kRowHeight, initial, Align::centre,                                \
       extra_control(which).accessible, DV::none, -1, DetailsChart::none, DetailsExport::none,     \
       which}

#define VELTRANE_DETAILS_SAVE(name, column, caption, accessible, what)                             \
  {name, DK::save_button, dl::kButtonLeft[column], dl::kButtonTop, dl::kButtonWidth,               \
   dl::kButtonHeight, caption, Align::none, accessible, DV::none, -1, DetailsChart::none, what}

inline constexpr DetailsControl kDetailsControls[] = {
    {"head1_lbl", DK::label, dl::kColumnLeft[0], 120, dl::kColumnWidth, 255, kHarmonicCaptions[0],
     Align::centre, {}},
    {"head2_lbl", DK::label, dl::kColumnLeft[1], 120, dl::kColumnWidth, 255, kHarmonicCaptions[1],
     Align::centre, {}},
    {"head3_lbl", DK::label, dl::kColumnLeft[2], 120, dl::kColumnWidth, 255, kHarmonicCaptions[2],
     Align::centre, {}},
    VELTRANE_DETAILS_ROW("value", 0, "Effective Value", DV::effective_value),
    VELTRANE_DETAILS_ROW("X", 1, "Reactance", DV::reactance),
    VELTRANE_DETAILS_ROW("B", 2, "Susceptance", DV::susceptance),
    VELTRANE_DETAILS_ROW("ratio", 3, "Ratio to Resonance", DV::ratio_to_resonance),
    VELTRANE_DETAILS_ROW("margin", 4, "Margin", DV::margin),
    {"res_lbl", DK::label, dl::kCaptionLeft, dl::kRowTop[5] + dl::kLabelDrop, dl::kCaptionWidth,
     dl::kRowHeight, "Resonant Freq", Align::right, {}},
    {"res_txt", DK::output, dl::kColumnLeft[0], dl::kRowTop[5], dl::kColumnWidth, dl::kRowHeight,
     {}, Align::centre, "Resonant frequency", DV::resonance},
    {"note_txt", DK::output, dl::kColumnLeft[1], dl::kRowTop[5], 2 * dl::kColumnWidth + 120,
     dl::kRowHeight, {}, Align::none, "Calculation", DV::note},
    {"tol_lbl", DK::label, dl::kCaptionLeft, dl::kRowTop[6] + dl::kLabelDrop, dl::kCaptionWidth,
     dl::kRowHeight, kToleranceGroupCaption, Align::right, {}},
    VELTRANE_DETAILS_INPUT("tollp_lbl", 6, 0, ExtraField::lp_tolerance, "5"),
    VELTRANE_DETAILS_INPUT("tolcp_lbl", 6, 1, ExtraField::cp_tolerance, "5"),
    {"tolread_txt", DK::output, dl::kPairRestLeft, dl::kRowTop[6], dl::kPairRestWidth,
     dl::kRowHeight, {}, Align::none, "Tolerance as read", DV::tolerance_reading},
    {"q_lbl", DK::label, dl::kCaptionLeft, dl::kRowTop[7] + dl::kLabelDrop, dl::kCaptionWidth,
     dl::kRowHeight, kQualityGroupCaption, Align::right, {}},
    VELTRANE_DETAILS_INPUT("ql_lbl", 7, 0, ExtraField::ql, ""),
    VELTRANE_DETAILS_INPUT("qc_lbl", 7, 1, ExtraField::qc, ""),
    {"qnote_lbl", DK::label, dl::kPairRestLeft, dl::kRowTop[7] + dl::kLabelDrop, dl::kPairRestWidth,
     dl::kRowHeight, kQualityBlankNote, Align::centre, {}},
    VELTRANE_DETAILS_VERDICT(8, 0, "Fo"),
    VELTRANE_DETAILS_VERDICT(9, 1, "2 Fo"),
    VELTRANE_DETAILS_VERDICT(10, 2, "3 Fo"),
    {"chart_img", DK::chart, dl::kCaptionLeft, dl::kChartTop, dl::kReactanceWidth, dl::kChartHeight,
     {}, Align::none, "Reactance chart", DV::none, -1, DetailsChart::reactance},
    {"smith_img", DK::chart, dl::kSmithLeft, dl::kChartTop, dl::kSmithWidth, dl::kChartHeight, {},
     Align::none, "Smith chart", DV::none, -1, DetailsChart::smith},
    VELTRANE_DETAILS_SAVE("touchstone_btn", 0, "Save Touchstone\xE2\x80\xA6", "Save Touchstone",
                          DetailsExport::touchstone),
    VELTRANE_DETAILS_SAVE("spice_btn", 1, "Save SPICE\xE2\x80\xA6", "Save SPICE",
                          DetailsExport::spice),
    VELTRANE_DETAILS_SAVE("csv_btn", 2, "Save CSV\xE2\x80\xA6", "Save CSV", DetailsExport::csv),
    VELTRANE_DETAILS_SAVE("svg_btn", 3, "Save SVG\xE2\x80\xA6", "Save SVG", DetailsExport::svg),
};

#undef VELTRANE_DETAILS_ROW
#undef VELTRANE_DETAILS_VERDICT
#undef VELTRANE_DETAILS_SAVE
#undef VELTRANE_DETAILS_INPUT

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
    case DV::resonance: return view.details.resonance;
    case DV::tolerance_reading: return view.tolerance_reading;
    case DV::note: return view.note;
    case DV::none: break;
  }
  return {};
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
