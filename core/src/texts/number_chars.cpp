// SPDX-License-Identifier: MIT
#include "number_chars.h"

#if !defined(__cpp_lib_to_chars)
#include <cmath>
#include <cstdlib>

#include "../reading/decimal_to_double.h"
#endif

namespace veltrane {

#if defined(__cpp_lib_to_chars)

std::to_chars_result write_shortest(char* first, char* last, double value) noexcept {
  return std::to_chars(first, last, value);
}

std::to_chars_result write_shortest_scientific(char* first, char* last, double value) noexcept {
  return std::to_chars(first, last, value, std::chars_format::scientific);
}

#else  // printf and the core's reader find the shortest digits

namespace {

constexpr int kMaxSignificantDigits = 17;  // always enough to read back

// The digits and decimal exponent of a number: value = 0.d1d2... * 10^(exponent + 1).
struct Decimal {
  char digits[kMaxSignificantDigits + 1] = {};
  int count = 0;
  int exponent = 0;
  bool negative = false;
};

// The digits of a text printf wrote with %e.
Decimal decimal_of(const char* scientific) noexcept {
  Decimal d;
  const char* p = scientific;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  for (; *p != 'e'; ++p) {
    if (*p != '.') d.digits[d.count++] = *p;
  }
  d.exponent = std::atoi(p + 1);
  return d;
}

// `d` one unit in its last digit further from 0.
Decimal next_away_from_zero(Decimal d) noexcept {
  int i = d.count - 1;
  for (; i >= 0 && d.digits[i] == '9'; --i) d.digits[i] = '0';
  if (i >= 0) {
    ++d.digits[i];
  } else {  // 9.99e5 becomes 1.00e6
    d.digits[0] = '1';
    ++d.exponent;
  }
  return d;
}

// "d.ddde±xx" for `d`.
int scientific_of(const Decimal& d, char* out) noexcept {
  int n = 0;
  if (d.negative) out[n++] = '-';
  out[n++] = d.digits[0];
  if (d.count > 1) out[n++] = '.';
  for (int i = 1; i < d.count; ++i) out[n++] = d.digits[i];
  return n + std::snprintf(out + n, 8, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
}

bool reads_back(const char* text, int size, double value) noexcept {
  double read = 0;
  const auto r = decimal_to_double(text, text + size, read);
  return r.ec == std::errc{} && read == value;
}

// The digits after the first of `value` (finite, not 0) to `precision`
// that read back as it, if any: the nearest text, else the next one away
// from 0.
bool digits_that_read_back(double value, int precision, Decimal& out) noexcept {
  char text[kMaxScientificText + 1];
  const int n = std::snprintf(text, sizeof text, "%.*e", precision, value);
  out = decimal_of(text);
  if (reads_back(text, n, value)) return true;
  // Just above a power of two the doubles lie twice as far apart as just
  // below it: the nearest text below may miss while the next one above
  // reads back.
  double below = 0;
  decimal_to_double(text, text + n, below);
  if (std::fabs(below) < std::fabs(value)) {
    out = next_away_from_zero(out);
    const int m = scientific_of(out, text);
    if (reads_back(text, m, value)) return true;
  }
  return false;
}

// The fewest digits that read back as `value` (finite, not 0), the closest
// to it of that many. A text that reads back has one with a digit more that
// does too, so the fewest are found by halving the range of precisions, after
// a first look at sixteen digits (most results of arithmetic need seventeen):
// a few printf calls a number rather than up to seventeen.
Decimal shortest_digits(double value) noexcept {
  constexpr int kAlwaysReadsBack = kMaxSignificantDigits - 1;  // digits after the first
  Decimal best;
  if (!digits_that_read_back(value, kAlwaysReadsBack - 1, best)) {
    char text[kMaxScientificText + 1];
    std::snprintf(text, sizeof text, "%.*e", kAlwaysReadsBack, value);
    return decimal_of(text);
  }
  int low = 0;
  int high = kAlwaysReadsBack - 1;  // `best` has this precision
  while (low < high) {
    const int middle = (low + high) / 2;
    Decimal candidate;
    if (digits_that_read_back(value, middle, candidate)) {
      high = middle;
      best = candidate;
    } else {
      low = middle + 1;
    }
  }
  return best;
}

// The digits of `d` in fixed notation. An integer with more digits than `d`
// is written with its exact digits, as printf("%.0f") does.
int fixed_of(const Decimal& d, double value, char* out, std::size_t size) noexcept {
  if (d.exponent >= d.count - 1) return std::snprintf(out, size, "%.0f", value);
  int n = 0;
  if (d.negative) out[n++] = '-';
  if (d.exponent < 0) {
    out[n++] = '0';
    out[n++] = '.';
    for (int i = -1; i > d.exponent; --i) out[n++] = '0';
    for (int i = 0; i < d.count; ++i) out[n++] = d.digits[i];
  } else {
    for (int i = 0; i < d.count; ++i) {
      out[n++] = d.digits[i];
      if (i == d.exponent) out[n++] = '.';
    }
  }
  return n;
}

std::to_chars_result copy_out(char* first, char* last, const char* text, int n) noexcept {
  if (n < 0 || last - first < n) return {last, std::errc::value_too_large};
  std::memcpy(first, text, static_cast<std::size_t>(n));
  return {first + n, std::errc{}};
}

}  // namespace

std::to_chars_result write_shortest(char* first, char* last, double value) noexcept {
  if (value == 0) {
    return std::signbit(value) ? copy_out(first, last, "-0", 2) : copy_out(first, last, "0", 1);
  }
  Decimal d = shortest_digits(value);
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  char scientific[kMaxScientificText + 1];
  const int sn = scientific_of(d, scientific);
  char fixed[kMaxFixedText + 1];
  const int fn = fixed_of(d, value, fixed, sizeof fixed);
  return fn <= sn ? copy_out(first, last, fixed, fn) : copy_out(first, last, scientific, sn);
}

std::to_chars_result write_shortest_scientific(char* first, char* last, double value) noexcept {
  if (value == 0) {
    return std::signbit(value) ? copy_out(first, last, "-0e+00", 6) : copy_out(first, last, "0e+00", 5);
  }
  Decimal d = shortest_digits(value);
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  char scientific[kMaxScientificText + 1];
  return copy_out(first, last, scientific, scientific_of(d, scientific));
}

#endif

}  // namespace veltrane
