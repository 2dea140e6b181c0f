// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace veltrane {

// A display pattern taken apart: literal prefix, "##0", ".", decimals.
struct NumberPattern {
  std::string_view prefix;
  int min_integer_digits = 0;
  bool point = false;
  int decimals = 0;
};

inline constexpr std::size_t kMaxPrefix = 16;
inline constexpr int kMaxIntegerZeros = 20;
inline constexpr int kMaxDecimals = 17;
// Any finite double in fixed notation within the limits above, plus a suffix.
inline constexpr std::size_t kMaxFixedDigits = 309 + kMaxIntegerZeros + 1 + kMaxDecimals + 3;
inline constexpr std::size_t kMaxSuffix = 16;
inline constexpr std::size_t kMaxFormatted = kMaxPrefix + 1 + kMaxFixedDigits + 1 + kMaxSuffix;

// Returns the pattern's parts, or nothing when it is not of the documented form
// or beyond the limits above.
constexpr std::optional<NumberPattern> read_pattern(std::string_view pattern) noexcept {
  NumberPattern spec;
  std::size_t i = pattern.find_first_of("#0.");
  if (i == std::string_view::npos || i > kMaxPrefix) return std::nullopt;
  spec.prefix = pattern.substr(0, i);
  while (i < pattern.size() && pattern[i] == '#') ++i;
  for (; i < pattern.size() && pattern[i] == '0'; ++i) ++spec.min_integer_digits;
  if (spec.min_integer_digits == 0) return std::nullopt;
  if (i < pattern.size() && pattern[i] == '.') {
    spec.point = true;
    for (++i; i < pattern.size() && pattern[i] == '0'; ++i) ++spec.decimals;
  }
  if (i != pattern.size() || spec.min_integer_digits > kMaxIntegerZeros ||
      spec.decimals > kMaxDecimals) {
    return std::nullopt;
  }
  return spec;
}

// Writes the finite `value` by `spec`, then `suffix` (at most kMaxSuffix
// bytes), into `buffer` of kMaxFormatted bytes; returns the text within it.
std::string_view format_into(char* buffer, double value, const NumberPattern& spec,
                             std::string_view suffix) noexcept;

}  // namespace veltrane
