// SPDX-License-Identifier: MIT
// How an effective value is displayed: the one home of the rule.
#pragma once

#include <string_view>

#include "../format_into.h"
#include "veltrane/network.h"
#include "veltrane/number_text.h"

namespace veltrane {

inline constexpr NumberPattern kTwoDecimals = *read_pattern(kPatternTwoDecimals);
inline constexpr NumberPattern kOneDecimal = *read_pattern(kPatternOneDecimal);
inline constexpr NumberPattern kNoDecimals = *read_pattern(kPatternNoDecimals);

inline constexpr Suffix kPicofarad(" pF");
inline constexpr Suffix kNanohenry(" nH");
inline constexpr std::string_view kCapacitive = " Cap";
inline constexpr std::string_view kInductive = " Ind";
// Fres_txt where the parts make no resonance.
inline constexpr std::string_view kNotShown = " -- ";

// An inductance takes one decimal from here, and none from kNoDecimalsFrom.
inline constexpr double kOneDecimalFrom = 10.1;
inline constexpr double kNoDecimalsFrom = 100.1;

struct EffectiveValueForm {
  const NumberPattern& pattern;
  const Suffix& unit;
  std::string_view type;
};

// The pattern, unit suffix and type word of an effective value.
inline EffectiveValueForm effective_value_form(ReactanceKind kind, double value) noexcept {
  if (kind == ReactanceKind::Capacitive) return {kTwoDecimals, kPicofarad, kCapacitive};
  const NumberPattern& pattern = value < kOneDecimalFrom   ? kTwoDecimals
                                 : value < kNoDecimalsFrom ? kOneDecimal
                                                           : kNoDecimals;
  return {pattern, kNanohenry, kInductive};
}

}  // namespace veltrane
