// SPDX-License-Identifier: MIT
#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>

#include "veltrane/number_text.h"

namespace veltrane {
namespace {

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

// Short numbers are copied to the stack so a decimal comma can become a point
// without allocating.
constexpr std::size_t kInlineLength = 64;
constexpr long long kExponentLimit = 1'000'000'000;

constexpr int kMaxExactDigits = 19;
constexpr std::uint64_t kMaxExactInteger = std::uint64_t{1} << 53;
constexpr long long kMaxExactPower = 22;
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

std::from_chars_result convert(const char* first, std::size_t length, const char* point,
                               double& value) {
  if (!point || *point == '.') return std::from_chars(first, first + length, value);
  const auto point_at = static_cast<std::size_t>(point - first);
  if (length <= kInlineLength) {
    char buffer[kInlineLength];
    std::char_traits<char>::copy(buffer, first, length);
    buffer[point_at] = '.';
    return std::from_chars(buffer, buffer + length, value);
  }
  std::string copy(first, length);
  copy[point_at] = '.';
  return std::from_chars(copy.data(), copy.data() + length, value);
}

// Reads a run of digits, counting them and adding them to `digits` while the
// number has at most kMaxExactDigits of them; returns the end of the run.
const char* read_digits(const char* p, const char* end, std::uint64_t& digits,
                        long long& count) noexcept {
  for (; p != end && is_digit(*p); ++p, ++count) {
    if (count < kMaxExactDigits) digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
  }
  return p;
}

// The position of the first significant digit: the count of integer digits
// after leading zeros, or minus the zeros that follow the point. With the
// exponent added it tells an overflow (positive) from an underflow.
long long magnitude(const char* p, const char* last) noexcept {
  while (p != last && *p == '0') ++p;
  long long integer_digits = 0;
  for (; p != last && is_digit(*p); ++p) ++integer_digits;
  if (integer_digits > 0) return integer_digits;
  if (p != last) ++p;  // the point
  long long zeros = 0;
  for (; p != last && *p == '0'; ++p) ++zeros;
  return -zeros;
}

// The general case, kept out of line so the fast path stays small.
[[gnu::noinline]] ParsedNumber convert_slowly(const char* first, const char* last,
                                              const char* point, long long magnitude,
                                              bool negative) noexcept {
  double value = 0;
  std::from_chars_result converted{};
  try {
    converted = convert(first, static_cast<std::size_t>(last - first), point, value);
  } catch (...) {  // only a failed allocation for a very long text
    return {};
  }
  if (converted.ec == std::errc::result_out_of_range) {
    return {0.0, magnitude > 0 ? NumberStatus::too_large : NumberStatus::too_small};
  }
  if (converted.ec != std::errc{}) return {};
  return {negative ? -value : value, NumberStatus::ok};
}

}  // namespace

ParsedNumber parse_number(std::string_view text) noexcept {
  const char* const end = text.data() + text.size();
  const char* p = text.data();
  while (p != end && (*p == ' ' || *p == '\t')) ++p;

  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  const char* const first = p;

  // The digits as an integer while there are at most 19 of them.
  std::uint64_t digits = 0;
  long long count = 0;
  p = read_digits(p, end, digits, count);
  const char* point = nullptr;
  long long fraction_digits = 0;
  if (p != end && (*p == '.' || *p == ',')) {
    point = p++;
    const long long integer_count = count;
    p = read_digits(p, end, digits, count);
    fraction_digits = count - integer_count;
  }
  if (count == 0) return {};
  const char* const mantissa_end = p;

  const char* number_end = p;
  long long exponent = 0;
  if (p != end && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    bool exponent_negative = false;
    if (q != end && (*q == '+' || *q == '-')) exponent_negative = *q++ == '-';
    if (q != end && is_digit(*q)) {
      for (; q != end && is_digit(*q); ++q) {
        if (exponent < kExponentLimit) exponent = exponent * 10 + (*q - '0');
      }
      if (exponent_negative) exponent = -exponent;
      number_end = q;
    }
  }

  // Fast path: digits and a power of ten both exact as doubles, so one
  // correctly rounded multiplication or division gives the correctly rounded
  // value. Everything else goes to from_chars.
  const long long scale = exponent - fraction_digits;
  if (count <= kMaxExactDigits && digits <= kMaxExactInteger && scale >= -kMaxExactPower &&
      scale <= kMaxExactPower) {
    const auto d = static_cast<double>(digits);
    const double power = kPowersOfTen[scale < 0 ? -scale : scale];
    const double value = scale < 0 ? d / power : d * power;
    return {negative ? -value : value, NumberStatus::ok};
  }

  return convert_slowly(first, number_end, point, magnitude(first, mantissa_end) + exponent,
                        negative);
}

}  // namespace veltrane
