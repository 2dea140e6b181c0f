// SPDX-License-Identifier: MIT
// The fields beside the calculator's own: the tolerance and the quality
// factors QL and QC, read as a page or a details window reads them. A blank
// field (nothing but spaces and tabs) gives nothing; any other text is read
// or refused with a message.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "veltrane/analysis.h"
#include "veltrane/losses.h"

namespace veltrane {

// How one such field was read.
enum class FieldState { blank, valid, invalid };

// The name of a state in data: "none", "valid", "invalid".
std::string_view field_state_name(FieldState state) noexcept;

// Whether `text` holds nothing but spaces and tabs: a field left blank.
bool is_blank_field(std::string_view text) noexcept;

// What a quality factor must look like, as a refusal says it.
inline constexpr std::string_view kQualityFactorRule = "give the quality factor, a finite number above 0";

// The refusal of a quality factor as typed in the field named `caption`
// ("QL"): "QL: give the quality factor, a finite number above 0, or leave it
// blank, not '40x'"; empty when the text is blank or read_quality_factor
// takes it.
std::string quality_refusal(std::string_view caption, std::string_view typed);

// The tolerance, QL and QC fields as read.
struct ExtraFieldsReading {
  std::optional<Tolerance> tolerance;  // when valid
  QualityFactors quality;              // each factor when valid
  FieldState tolerance_state = FieldState::blank;
  FieldState ql_state = FieldState::blank;
  FieldState qc_state = FieldState::blank;
  // Empty when no field was refused; else a sentence for each field refused,
  // in the order tolerance, QL, QC.
  std::string message;

  bool ok() const noexcept { return message.empty(); }
};

// Reads the three fields: the tolerance as read_tolerance does (its refusal
// as tolerance_reading_text says it), QL and QC as read_quality_factor does.
ExtraFieldsReading read_extra_fields(std::string_view tolerance, std::string_view ql,
                                     std::string_view qc);

}  // namespace veltrane
