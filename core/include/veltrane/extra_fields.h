// SPDX-License-Identifier: MIT
// The fields beside the calculator's own: the tolerance of each part and the
// quality factors QL and QC, read as a page or a details window reads them.
// A blank field (nothing but spaces and tabs) gives nothing (an exact or a
// lossless part); any other text is read or refused with a message.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "veltrane/analysis.h"
#include "veltrane/losses.h"

namespace veltrane {

// The fields, in the order a window lists them and read_extra_fields takes them.
enum class ExtraField { lp_tolerance, cp_tolerance, ql, qc };

// What each field is, as a refusal names it; indexed by ExtraField.
inline constexpr std::array<std::string_view, 4> kExtraFieldCaptions{
    "Lp tolerance", "Cp tolerance", "QL", "QC"};

constexpr std::size_t extra_index(ExtraField field) noexcept {
  return static_cast<std::size_t>(field);
}

// The texts of the fields as typed, indexed by ExtraField.
using ExtraTexts = std::array<std::string_view, kExtraFieldCaptions.size()>;

// How one such field was read.
enum class FieldState { blank, valid, invalid };

// The name of a state in data: "none", "valid", "invalid".
std::string_view field_state_name(FieldState state) noexcept;

// Whether `text` holds nothing but blanks (tabs and every Unicode space, as a
// field reads them): a field left blank.
bool is_blank_field(std::string_view text) noexcept;

// What a quality factor must look like, as a refusal says it.
inline constexpr std::string_view kQualityFactorRule = "give the quality factor, a finite number above 0";

// The refusal of the field `field` as typed: "QL: give the quality factor, a
// finite number above 0, or leave it blank, not '40x'", "Lp tolerance: give
// a percentage from 0 to below 100, or leave it blank, not '5x'"; empty when
// the text is blank or its reader (read_tolerance_percent,
// read_quality_factor) takes it.
std::string extra_field_refusal(ExtraField field, std::string_view typed);

// The refusal of a field beside the calculator's, which may be left blank:
// "<caption>: <rule>, or leave it blank, not '<typed>'".
std::string blank_field_refusal(std::string_view caption, std::string_view rule,
                                std::string_view typed);

// The fields as read.
struct ExtraFieldsReading {
  // When neither tolerance field was refused and one was given; a blank one
  // is an exact part (0 %).
  std::optional<Tolerance> tolerance;
  QualityFactors quality;  // each factor when valid
  std::array<FieldState, kExtraFieldCaptions.size()> states{};  // indexed by ExtraField
  // Empty when no field was refused; else a sentence for each field
  // refused, in the order of ExtraField.
  std::string message;
  std::string tolerance_message;  // the sentences of the tolerance fields alone
  std::string quality_message;    // and of QL and QC alone

  FieldState state(ExtraField field) const noexcept { return states[extra_index(field)]; }
  bool ok() const noexcept { return message.empty(); }
};

// Reads the fields: each tolerance as read_tolerance_percent does ("0,5" is
// 0.5 %, "5,10" is 5.1 %), QL and QC as read_quality_factor does; each
// refusal as extra_field_refusal says it.
ExtraFieldsReading read_extra_fields(const ExtraTexts& texts);

}  // namespace veltrane
