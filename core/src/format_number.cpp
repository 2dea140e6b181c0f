// SPDX-License-Identifier: MIT
#include "format_into.h"

#include <charconv>
#include <cmath>

#include "veltrane/number_text.h"

namespace veltrane {

char* format_into(char* out, double value, const NumberPattern& spec) noexcept {
  out = std::char_traits<char>::copy(out, spec.prefix.data(), spec.prefix.size()) +
        spec.prefix.size();
  char digits[kMaxFixedDigits];
  const auto converted = std::to_chars(digits, digits + sizeof digits, std::fabs(value),
                                       std::chars_format::fixed, spec.decimals);
  const char* const digits_end = converted.ptr;
  bool all_zero = true;
  for (const char* d = digits; d != digits_end; ++d) all_zero = all_zero && (*d == '0' || *d == '.');
  if (std::signbit(value) && !all_zero) *out++ = '-';
  const auto integer_length =
      static_cast<int>((spec.decimals > 0 ? digits_end - spec.decimals - 1 : digits_end) - digits);
  for (int pad = spec.min_integer_digits - integer_length; pad > 0; --pad) *out++ = '0';
  const auto length = static_cast<std::size_t>(digits_end - digits);
  out = std::char_traits<char>::copy(out, digits, length) + length;
  if (spec.point && spec.decimals == 0) *out++ = '.';
  return out;
}

std::string format_number(double value, std::string_view pattern) {
  const auto spec = read_pattern(pattern);
  if (!spec || !std::isfinite(value)) return {};
  char buffer[kMaxFormatted];
  return std::string(buffer, format_into(buffer, value, *spec));
}

}  // namespace veltrane
