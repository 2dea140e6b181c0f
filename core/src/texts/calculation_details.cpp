// SPDX-License-Identifier: MIT
#include <string>
#include <string_view>

#include "veltrane/details.h"
#include "veltrane/extra_fields.h"
#include "veltrane/texts.h"

namespace veltrane {
namespace {

constexpr std::string_view kPlusMinus = "\xC2\xB1";

bool is_blank(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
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

std::string tolerance_reading_text(std::string_view typed) {
  if (is_blank(typed)) return {};
  const std::optional<Tolerance> tolerance = read_tolerance(typed);
  if (!tolerance) {
    std::string s(kToleranceRule);
    s.front() = 'G';
    s += ", not '";
    s += typed;
    s += '\'';
    return s;
  }
  return tolerance_as_read(*tolerance);
}

CalculationDetails calculation_details(const DisplayTexts& texts, std::string_view tolerance,
                                       std::string_view ql, std::string_view qc) {
  CalculationDetails out;
  out.tolerance_reading = tolerance_reading_text(tolerance);
  out.note = texts.message;
  // A frequency field without a number reads as 0, which is no frequency.
  if (!texts.reading.ok() || texts.reading.frequency_missing) return out;
  const ExtraFieldsReading extras = read_extra_fields({}, ql, qc);
  if (!extras.ok()) {
    out.note = extras.message;
    return out;
  }
  out.analysis = analyse_network(texts.reading.inputs,
                                 is_blank(tolerance) ? std::nullopt : read_tolerance(tolerance),
                                 extras.quality);
  out.details = details_texts(*out.analysis);
  return out;
}

LabelledDetails calculation_details(const Calculation& calculation, std::string_view tolerance,
                                    std::string_view ql, std::string_view qc) {
  LabelledDetails out{calculation_details(calculation.texts, tolerance, ql, qc), calculation.texts};
  if (out.shown.analysis && !out.shown.analysis->quality.lossless()) {
    out.texts = run_calculate(calculation.inputs(), out.shown.analysis->quality);
  }
  return out;
}

}  // namespace veltrane
