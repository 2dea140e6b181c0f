// SPDX-License-Identifier: MIT
#include <algorithm>
#include <utility>

#include "veltrane/chart.h"
#include "veltrane/exports.h"
#include "veltrane/part_fields.h"

namespace veltrane {
namespace {

// True only when every field is blank; one filled field is enough to leave the ideal route.
bool blank(const PartTexts& parts) {
  return std::all_of(parts.begin(), parts.end(), [](std::string_view t) { return is_blank_field(t); });
}

}  // namespace

// Tries the cases in order: no real parts, part fields not understood, a refused Q, then the real
// calculation. Only the last sets out.real, and the chart and export functions below choose their
// route by that.
RealCalculationDetails calculation_details_real(const Calculation& calculation, const ExtraTexts& extras,
                                                const PartTexts& parts, const MeasuredPart* lp,
                                                const MeasuredPart* cp) {
  RealCalculationDetails out;
  out.fields = read_part_fields(parts);
  if (blank(parts) && !lp && !cp) {
    out.shown = calculation_details(calculation, extras);
    return out;
  }
  // The ideal details are not made here: their yield would be thrown away.
  const std::string tolerance = tolerance_reading_text(extras[extra_index(ExtraField::lp_tolerance)],
                                                       extras[extra_index(ExtraField::cp_tolerance)]);
  // The same message goes to the texts and the note; with no analysis set, there is nothing to
  // chart.
  if (!out.fields.ok()) {
    out.shown.tolerance_reading = tolerance;
    out.shown.texts.failure = CalculateFailure::not_understood;
    out.shown.texts.message = out.fields.message;
    out.shown.note = out.fields.message;
    return out;
  }
  // QL or QC refused: as the ideal details say it (they stop before the yield).
  if (!read_extra_fields(extras).quality_message.empty()) {
    out.shown = calculation_details(calculation, extras);
    return out;
  }
  RealParts real_parts;
  real_parts.quality = read_extra_fields(extras).quality;
  real_parts.parasitics = out.fields.parasitics;
  // Only the pointers are kept, and they travel on into out.real, so both measured parts must
  // outlive the returned details.
  real_parts.measured_inductor = lp;
  real_parts.measured_capacitor = cp;
  InputTexts texts = calculation.inputs();
  // A measured part's field holds no text.
  if (lp) texts[input_index(Quantity::inductance)] = {};
  if (cp) texts[input_index(Quantity::capacitance)] = {};
  out.real = run_calculate_real(texts, real_parts);
  out.shown.tolerance_reading = tolerance;
  out.shown.texts = out.real->texts;
  out.shown.note = out.shown.texts.message;
  out.lines = real_part_lines(*out.real);
  // A refused calculation keeps its texts, note and part lines but gets no analysis, so
  // real_chart_in_box returns nothing for it.
  if (!out.real->evaluated) return out;
  out.shown.analysis = analyse_real_calculation(*out.real);
  out.shown.details = details_texts(*out.shown.analysis);
  return out;
}

// Gives an empty string where the calculation yields no chart data.
std::string render_real_smith_svg(const RealCalculation& calculation, const ChartOptions& options) {
  const std::optional<SmithChartData> data = real_smith_chart_data(calculation, options);
  return data ? render_smith_svg(*data) : std::string{};
}

std::optional<ChartPicture> real_chart_in_box(ChartKind kind, const RealCalculationDetails& details, int width,
                                              int height) {
  if (!details.shown.analysis) return std::nullopt;
  // Details made by the ideal route have an analysis but no real calculation, so the ideal layout
  // draws them.
  if (!details.real || !details.real->evaluated) {
    return layout_chart_in_box(kind, *details.shown.analysis, details.shown.texts, width, height);
  }
  ChartOptions options = chart_options(details.shown.texts);
  options.width = width;
  options.height = height;
  if (kind == ChartKind::reactance) return layout_real_reactance_chart(*details.real, options);
  std::optional<SmithChartData> data = real_smith_chart_data(*details.real, options);
  if (!data) return std::nullopt;
  // The Smith chart is square, so the shorter side decides: a box of 400 by 300 gives a size of
  // 300.
  data->size = std::min(width, height);
  return layout_smith_chart(*data);
}

// A real calculation comes first even when it was refused, since export_real_file then reports its
// message. Without one, the analysis is exported if there is one, else the message alone is
// returned.
ExportText real_details_file(ExportFormat format, const RealCalculationDetails& details) {
  if (details.real) return export_real_file(format, *details.real);
  if (!details.shown.analysis) return {{}, details.shown.texts.message};
  return export_file(format, *details.shown.analysis, details.shown.texts);
}

}  // namespace veltrane
