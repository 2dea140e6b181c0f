// SPDX-License-Identifier: MIT
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "veltrane/details.h"
#include "veltrane/extra_fields.h"
#include "veltrane/texts.h"
#include "veltrane/yield.h"

namespace veltrane {
namespace {

constexpr std::string_view kPlusMinus = "\xC2\xB1";

// The yield beside the tolerance's verdicts, run on every hardware thread.
void add_yield(CalculationDetails& out) {
  if (const std::optional<YieldRequest> request = interactive_yield_request(*out.analysis)) {
    out.yield = run_yield(*request);
  }
  for (std::size_t n = 0; n < out.details.harmonics.size(); ++n) {
    out.details.harmonics[n].yield = interactive_yield_text(*out.analysis, out.yield, static_cast<int>(n) + 1);
  }
}

}  // namespace

std::string tolerance_as_read(const Tolerance& tolerance) {
  std::string s = "Lp ";
  s += kPlusMinus;
  s += number_with_unit(tolerance.lp_percent, "%");
  s += ", Cp ";
  s += kPlusMinus;
  s += number_with_unit(tolerance.cp_percent, "%");
  return s;
}

std::string tolerance_reading_text(std::string_view lp_tolerance, std::string_view cp_tolerance) {
  ExtraTexts texts{};
  texts[extra_index(ExtraField::lp_tolerance)] = lp_tolerance;
  texts[extra_index(ExtraField::cp_tolerance)] = cp_tolerance;
  const ExtraFieldsReading read = read_extra_fields(texts);
  if (!read.tolerance_message.empty()) return read.tolerance_message;
  return read.tolerance ? tolerance_as_read(*read.tolerance) : std::string();
}

CalculationDetails calculation_details(const Calculation& calculation, const ExtraTexts& extras) {
  CalculationDetails out;
  const ExtraFieldsReading read = read_extra_fields(extras);
  out.tolerance_reading = tolerance_reading_text(extras[extra_index(ExtraField::lp_tolerance)],
                                                 extras[extra_index(ExtraField::cp_tolerance)]);
  if (!read.quality_message.empty()) {
    out.texts.failure = CalculateFailure::not_understood;
    out.texts.message = read.quality_message;
    out.note = read.quality_message;
    return out;
  }
  out.texts = read.quality.lossless() ? calculation.texts
                                      : run_calculate(calculation.inputs(), read.quality);
  out.note = out.texts.message;
  // A frequency field without a number reads as 0, which is no frequency.
  if (!out.texts.reading.ok() || out.texts.reading.frequency_missing) return out;
  out.analysis = analyse_network(out.texts.reading.inputs, read.tolerance, read.quality);
  out.details = details_texts(*out.analysis);
  add_yield(out);
  return out;
}

std::optional<ChartPicture> yield_histogram_in_box(const CalculationDetails& details, int harmonic, int width,
                                                   int height) {
  if (!details.yield || !details.yield->ok()) return std::nullopt;
  return layout_yield_histogram(*details.yield, harmonic,
                                {static_cast<double>(width), static_cast<double>(height)});
}

}  // namespace veltrane
