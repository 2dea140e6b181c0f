// SPDX-License-Identifier: MIT
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "format_into.h"
#include "veltrane/number_text.h"

namespace veltrane {

// Layout in `buffer`: prefix, one slot for a minus sign, the digits, the
// suffix. Without a minus sign the prefix moves one place right instead, so
// the digits are written once and never moved.
std::string_view format_into(char* buffer, double value, const NumberPattern& spec,
                             std::string_view suffix) noexcept {
  const std::size_t prefix = spec.prefix.size();
  // std::copy_n, unlike memcpy, is defined for an empty view's null pointer.
  std::copy_n(spec.prefix.data(), prefix, buffer);
  char* const digits = buffer + prefix + 1;
  char* end = std::to_chars(digits, digits + kMaxFixedDigits, std::fabs(value),
                            std::chars_format::fixed, spec.decimals)
                  .ptr;

  const auto integer_digits = (spec.decimals > 0 ? end - spec.decimals - 1 : end) - digits;
  if (integer_digits < spec.min_integer_digits) {
    const auto pad = static_cast<std::size_t>(spec.min_integer_digits - integer_digits);
    std::memmove(digits + pad, digits, static_cast<std::size_t>(end - digits));
    std::memset(digits, '0', pad);
    end += pad;
  }
  if (spec.point && spec.decimals == 0) *end++ = '.';
  end = std::copy_n(suffix.data(), suffix.size(), end);

  bool minus = std::signbit(value);
  if (minus) {
    minus = false;  // a value that rounds to zero shows no sign
    for (const char* d = digits; d != end && !minus; ++d) minus = *d >= '1' && *d <= '9';
  }
  if (minus) {
    buffer[prefix] = '-';
    return {buffer, static_cast<std::size_t>(end - buffer)};
  }
  for (std::size_t i = prefix; i > 0; --i) buffer[i] = buffer[i - 1];
  return {buffer + 1, static_cast<std::size_t>(end - buffer - 1)};
}

std::string format_number(double value, std::string_view pattern) {
  const auto spec = read_pattern(pattern);
  if (!spec || !std::isfinite(value)) return {};
  char buffer[kMaxFormatted];
  return std::string(format_into(buffer, value, *spec, {}));
}

}  // namespace veltrane
