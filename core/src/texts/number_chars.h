// SPDX-License-Identifier: MIT
#pragma once

#include <charconv>
#include <cstddef>
#include <system_error>

#if !defined(__cpp_lib_to_chars)
#include <cstdio>
#include <cstring>
#endif

// Doubles as text, as std::to_chars writes them, on every platform. Where the
// standard library converts integers only (Emscripten 3.1's libc++), the C
// library's printf writes them: it prints the exact value rounded the same
// way and has the "C" locale only.
namespace veltrane {

inline constexpr int kMaxFixedDecimals = 17;
// The longest text write_fixed makes: a sign, the 309 integer digits of the
// largest double, the point and the decimals.
inline constexpr std::size_t kMaxFixedText = 1 + 309 + 1 + kMaxFixedDecimals;
// The longest text write_scientific makes: "-d." and 17 decimals, "e-308".
inline constexpr std::size_t kMaxScientificText = 3 + kMaxFixedDecimals + 5;

namespace detail {

// std::to_chars with a precision, fixed or scientific.
inline std::to_chars_result write_with_precision(char* first, char* last, double value,
                                                 std::chars_format format, int decimals) noexcept {
#if defined(__cpp_lib_to_chars)
  return std::to_chars(first, last, value, format, decimals);
#else
  const bool fixed = format == std::chars_format::fixed;
  char text[kMaxFixedText + 1];
  const int n = std::snprintf(text, sizeof text, fixed ? "%.*f" : "%.*e", decimals, value);
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof text || last - first < n) {
    return {last, std::errc::value_too_large};
  }
  std::memcpy(first, text, static_cast<std::size_t>(n));
  return {first + n, std::errc{}};
#endif
}

}  // namespace detail

// Writes the finite `value` in fixed notation with `decimals` (0 to
// kMaxFixedDecimals) digits after the point, no point when there are none:
// the exact binary value rounded to nearest, ties to even, '.' as the point,
// whatever the locale. Returns the end of the text with errc{}, or `last`
// with errc::value_too_large when it does not fit in [first, last).
inline std::to_chars_result write_fixed(char* first, char* last, double value,
                                        int decimals) noexcept {
  return detail::write_with_precision(first, last, value, std::chars_format::fixed, decimals);
}

// Writes the finite `value` as d.ddde±xx with `decimals` (0 to
// kMaxFixedDecimals) digits after the point, rounded as write_fixed rounds.
// Returns as write_fixed does.
inline std::to_chars_result write_scientific(char* first, char* last, double value,
                                             int decimals) noexcept {
  return detail::write_with_precision(first, last, value, std::chars_format::scientific,
                                      decimals);
}

// Writes the finite `value` with the fewest digits that read back as it (the
// closest such text), in fixed or scientific notation, whichever is shorter,
// fixed on a tie: the text of std::to_chars(first, last, value). Returns as
// write_fixed does.
std::to_chars_result write_shortest(char* first, char* last, double value) noexcept;

// Writes the finite `value` as d.ddde±xx with the fewest digits that read back
// as it: the text of std::to_chars(first, last, value,
// std::chars_format::scientific). Returns as write_fixed does.
std::to_chars_result write_shortest_scientific(char* first, char* last, double value) noexcept;

}  // namespace veltrane
