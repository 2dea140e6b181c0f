// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace veltrane {

// The three display patterns.
inline constexpr std::string_view kPatternTwoDecimals = "  ##0.00";
inline constexpr std::string_view kPatternOneDecimal = "  ##0.0";
inline constexpr std::string_view kPatternNoDecimals = "  ##0.";

enum class NumberStatus {
  ok,            // a number was read
  no_number,     // the text does not begin with a number; value is 0
  too_large,     // the number is beyond the double range; value is 0
  too_small,     // the number is non-zero but rounds to 0 as a double; value is 0
};

struct ParsedNumber {
  double value = 0;
  NumberStatus status = NumberStatus::no_number;
};

// Reads the decimal number a text begins with, independent of any locale:
// blanks (space, tab), an optional sign, digits with at most one decimal
// point ('.' or ','), and an exponent only when digits follow the 'e'.
// Anything after the number is ignored. A text with no number reads 0 with
// status no_number; a number outside the double range reads 0 with status
// too_large or too_small. Never infinite or NaN.
ParsedNumber parse_number(std::string_view text) noexcept;

// Formats `value` by a pattern of the form: literal prefix, integer
// placeholders ('#' and at least one '0'), optionally '.' followed by one '0'
// per decimal. The integer part is written in full without grouping, the point
// is always '.', the value is rounded to the decimals (exact binary value,
// ties to even) and a result that rounds to zero carries no minus sign; a
// minus sign follows the prefix. Returns an empty text for a non-finite value
// or a pattern not of that form.
std::string format_number(double value, std::string_view pattern);

}  // namespace veltrane
