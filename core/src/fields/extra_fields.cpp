// SPDX-License-Identifier: MIT
#include "veltrane/extra_fields.h"

#include "../reading/utf8_text.h"
#include "../texts/messages.h"
#include "veltrane/details.h"

namespace veltrane {
namespace {

// Adds `sentence` to `message`, one blank between sentences, ending in a full stop.
using messages::add_sentence;

bool is_tolerance(ExtraField field) {
  return field == ExtraField::lp_tolerance || field == ExtraField::cp_tolerance;
}

// The number a field holds, as its reader reads it.
std::optional<double> read_field(ExtraField field, std::string_view typed) {
  return is_tolerance(field) ? read_tolerance_percent(typed) : read_quality_factor(typed);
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
  return reading::trim_blanks(text).empty();
}

std::string blank_field_refusal(std::string_view caption, std::string_view rule,
                                std::string_view typed) {
  std::string s(caption);
  s += ": ";
  s += rule;
  s += ", or leave it blank, not '";
  s += typed;
  s += '\'';
  return s;
}

namespace {

// The refusal of a field read as not taken.
std::string refusal_of(ExtraField field, std::string_view typed) {
  return blank_field_refusal(kExtraFieldCaptions[extra_index(field)],
                             is_tolerance(field) ? kTolerancePercentRule : kQualityFactorRule, typed);
}

}  // namespace

std::string extra_field_refusal(ExtraField field, std::string_view typed) {
  if (is_blank_field(typed) || read_field(field, typed)) return {};
  return refusal_of(field, typed);
}

ExtraFieldsReading read_extra_fields(const ExtraTexts& texts) {
  ExtraFieldsReading out;
  std::array<std::optional<double>, kExtraFieldCaptions.size()> numbers;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const auto field = static_cast<ExtraField>(i);
    if (is_blank_field(texts[i])) continue;
    numbers[i] = read_field(field, texts[i]);
    out.states[i] = numbers[i] ? FieldState::valid : FieldState::invalid;
    const std::string refusal = numbers[i] ? std::string() : refusal_of(field, texts[i]);
    add_sentence(out.message, refusal);
    add_sentence(is_tolerance(field) ? out.tolerance_message : out.quality_message, refusal);
  }
  const FieldState lp = out.state(ExtraField::lp_tolerance);
  const FieldState cp = out.state(ExtraField::cp_tolerance);
  if (lp != FieldState::invalid && cp != FieldState::invalid &&
      (lp == FieldState::valid || cp == FieldState::valid)) {
    out.tolerance = Tolerance{numbers[extra_index(ExtraField::lp_tolerance)].value_or(0.0),
                              numbers[extra_index(ExtraField::cp_tolerance)].value_or(0.0)};
  }
  out.quality.inductor = numbers[extra_index(ExtraField::ql)];
  out.quality.capacitor = numbers[extra_index(ExtraField::qc)];
  return out;
}

}  // namespace veltrane
