// SPDX-License-Identifier: MIT
#include "veltrane/extra_fields.h"

#include "../reading/utf8_text.h"
#include "veltrane/details.h"

namespace veltrane {
namespace {

constexpr std::string_view kQualityCaption = "QL";
constexpr std::string_view kCapacitorQualityCaption = "QC";

// Adds `sentence` to `message`, one blank between sentences, ending in a full stop.
void add_sentence(std::string& message, std::string sentence) {
  if (sentence.empty()) return;
  if (!message.empty()) message += ' ';
  message += sentence;
  if (message.back() != '.') message += '.';
}

FieldState quality_state(std::string_view typed, std::optional<double>& factor) {
  if (is_blank_field(typed)) return FieldState::blank;
  factor = read_quality_factor(typed);
  return factor ? FieldState::valid : FieldState::invalid;
}

}  // namespace

std::string_view field_state_name(FieldState state) noexcept {
  switch (state) {
    case FieldState::blank: return "none";
    case FieldState::valid: return "valid";
    case FieldState::invalid: return "invalid";
  }
  return {};
}

bool is_blank_field(std::string_view text) noexcept {
  return reading::trim_spaces_and_tabs(text).empty();
}

std::string quality_refusal(std::string_view caption, std::string_view typed) {
  if (is_blank_field(typed) || read_quality_factor(typed)) return {};
  std::string s(caption);
  s += ": ";
  s += kQualityFactorRule;
  s += ", or leave it blank, not '";
  s += typed;
  s += '\'';
  return s;
}

ExtraFieldsReading read_extra_fields(std::string_view tolerance, std::string_view ql,
                                     std::string_view qc) {
  ExtraFieldsReading out;
  if (!is_blank_field(tolerance)) {
    out.tolerance = read_tolerance(tolerance);
    out.tolerance_state = out.tolerance ? FieldState::valid : FieldState::invalid;
    if (!out.tolerance) add_sentence(out.message, tolerance_reading_text(tolerance));
  }
  out.ql_state = quality_state(ql, out.quality.inductor);
  out.qc_state = quality_state(qc, out.quality.capacitor);
  add_sentence(out.message, quality_refusal(kQualityCaption, ql));
  add_sentence(out.message, quality_refusal(kCapacitorQualityCaption, qc));
  return out;
}

}  // namespace veltrane
