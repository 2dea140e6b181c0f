// SPDX-License-Identifier: MIT
// std::to_chars and std::from_chars for double, for a standard library that
// has them for integers only (the libc++ of Emscripten 3.1). Both go through
// the C library, whose printf prints the exact binary value rounded to nearest
// (ties to even) and whose strtod rounds correctly; no locale is involved, as
// the WebAssembly C library has only the "C" locale. Included into every
// source file of the web build by the compiler's -include option.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace std {
namespace veltrane_charconv {

// Copies what printf wrote (n characters, n < size of the scratch buffer) to
// [first, last).
inline to_chars_result copy_out(char* first, char* last, const char* text, int n) noexcept {
  if (n < 0 || last - first < n) return {last, errc::value_too_large};
  memcpy(first, text, static_cast<size_t>(n));
  return {first + n, errc{}};
}

// printf with one precision: into [first, last) directly when it fits with
// its terminating NUL, else through a scratch buffer.
inline to_chars_result print(char* first, char* last, const char* conversion, int precision,
                             double value) noexcept {
  const int n = snprintf(nullptr, 0, conversion, precision, value);
  if (n < 0 || last - first < n) return {last, errc::value_too_large};
  if (last - first > n) {
    snprintf(first, static_cast<size_t>(n) + 1, conversion, precision, value);
    return {first + n, errc{}};
  }
  char small[512];
  if (n < static_cast<int>(sizeof small)) {
    snprintf(small, sizeof small, conversion, precision, value);
    return copy_out(first, last, small, n);
  }
  string large(static_cast<size_t>(n) + 1, '\0');
  snprintf(large.data(), large.size(), conversion, precision, value);
  return copy_out(first, last, large.data(), n);
}

// Writes the %e text one unit in its last digit further from 0 than `text`.
inline int next_away_from_zero(const char* text, char* out, size_t size) noexcept {
  const bool negative = *text == '-';
  if (negative) ++text;
  char digits[24];
  int count = 0;
  for (; *text != 'e'; ++text) {
    if (*text != '.') digits[count++] = *text;
  }
  int exponent = atoi(text + 1);
  int i = count - 1;
  for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
  if (i >= 0) {
    ++digits[i];
  } else {  // 9.99e5 becomes 1.00e6
    digits[0] = '1';
    ++exponent;
  }
  return snprintf(out, size, "%s%c%s%.*se%c%02d", negative ? "-" : "", digits[0],
                  count > 1 ? "." : "", count - 1, digits + 1, exponent < 0 ? '-' : '+',
                  exponent < 0 ? -exponent : exponent);
}

// The shortest scientific text that reads back as `value` (finite, not 0),
// the closest to it of that length.
inline int shortest_scientific(double value, char* buffer, size_t size) noexcept {
  int n = 0;
  for (int precision = 0; precision <= 16; ++precision) {
    n = snprintf(buffer, size, "%.*e", precision, value);
    const double read = strtod(buffer, nullptr);
    if (read == value) break;
    // Just above a power of two the doubles lie twice as far apart as just
    // below it: the nearest text below may miss while the next one above reads
    // back.
    if (fabs(read) < fabs(value)) {
      char above[40];
      const int m = next_away_from_zero(buffer, above, sizeof above);
      if (strtod(above, nullptr) == value) {
        memcpy(buffer, above, static_cast<size_t>(m) + 1);
        return m;
      }
    }
  }
  return n;
}

// The digits and decimal exponent of a text printed with %e.
struct Decimal {
  char digits[24];
  int count = 0;
  int exponent = 0;
  bool negative = false;
};

inline Decimal decimal_of(const char* scientific) noexcept {
  Decimal d;
  const char* p = scientific;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  for (; *p != 'e'; ++p) {
    if (*p != '.') d.digits[d.count++] = *p;
  }
  d.exponent = atoi(p + 1);
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  return d;
}

// The shortest round-trip digits written in fixed notation. An integer with
// more digits than the shortest form is written with its exact digits, as
// printf("%.0f") does.
inline int fixed_of(const Decimal& d, double value, char* out, size_t size) noexcept {
  if (d.exponent >= d.count - 1) return snprintf(out, size, "%.0f", value);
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
  out[n] = '\0';
  return n;
}

inline bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

inline bool starts_with_nocase(const char* first, const char* last, const char* word) noexcept {
  for (; *word; ++word, ++first) {
    if (first == last || (*first | 0x20) != *word) return false;
  }
  return true;
}

// Hexadecimal as std::to_chars writes it: printf's %a without the "0x".
inline to_chars_result print_hex(char* first, char* last, int precision, double value) noexcept {
  char text[64];
  const int n = snprintf(text, sizeof text, "%.*a", precision, value);
  if (n < 0 || n >= static_cast<int>(sizeof text)) return {last, errc::value_too_large};
  const int sign = text[0] == '-' ? 1 : 0;
  if (n >= sign + 2 && text[sign] == '0' && text[sign + 1] == 'x') {
    memmove(text + sign, text + sign + 2, static_cast<size_t>(n - sign - 2));
    return copy_out(first, last, text, n - 2);
  }
  return copy_out(first, last, text, n);  // inf or nan
}

enum class Shortest { either, fixed, scientific, general };

// The shortest text that reads back as `value` in the given notation; with
// `either`, fixed or scientific, whichever is shorter, fixed on a tie.
inline to_chars_result shortest(char* first, char* last, double value, Shortest notation) noexcept {
  char text[400];
  if (!isfinite(value) || value == 0) {
    const char* conversion = notation == Shortest::scientific ? "%.0e" : "%.0f";
    return copy_out(first, last, text, snprintf(text, sizeof text, conversion, value));
  }
  char scientific[40];
  const int sn = shortest_scientific(value, scientific, sizeof scientific);
  const Decimal d = decimal_of(scientific);
  const int fn = fixed_of(d, value, text, sizeof text);
  switch (notation) {
    case Shortest::fixed: return copy_out(first, last, text, fn);
    case Shortest::scientific: return copy_out(first, last, scientific, sn);
    case Shortest::general:
      if (d.exponent < -4 || d.exponent >= d.count) return copy_out(first, last, scientific, sn);
      return copy_out(first, last, text, fn);
    case Shortest::either: break;
  }
  return fn <= sn ? copy_out(first, last, text, fn) : copy_out(first, last, scientific, sn);
}

}  // namespace veltrane_charconv

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) noexcept {
  namespace c = veltrane_charconv;
  if (precision < 0) precision = 6;
  switch (format) {
    case chars_format::fixed: return c::print(first, last, "%.*f", precision, value);
    case chars_format::scientific: return c::print(first, last, "%.*e", precision, value);
    case chars_format::general: return c::print(first, last, "%.*g", precision, value);
    case chars_format::hex: break;
  }
  return c::print_hex(first, last, precision, value);
}

inline to_chars_result to_chars(char* first, char* last, double value,
                                chars_format format) noexcept {
  namespace c = veltrane_charconv;
  switch (format) {
    case chars_format::fixed: return c::shortest(first, last, value, c::Shortest::fixed);
    case chars_format::scientific: return c::shortest(first, last, value, c::Shortest::scientific);
    case chars_format::general: return c::shortest(first, last, value, c::Shortest::general);
    case chars_format::hex: break;
  }
  return c::print_hex(first, last, -1, value);
}

inline to_chars_result to_chars(char* first, char* last, double value) noexcept {
  return veltrane_charconv::shortest(first, last, value, veltrane_charconv::Shortest::either);
}

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) noexcept {
  namespace c = veltrane_charconv;
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (negative) ++p;
  if (c::starts_with_nocase(p, last, "inf")) {
    p += c::starts_with_nocase(p, last, "infinity") ? 8 : 3;
    value = negative ? -HUGE_VAL : HUGE_VAL;
    return {p, errc{}};
  }
  if (c::starts_with_nocase(p, last, "nan")) {
    p += 3;
    if (p != last && *p == '(') {
      const char* q = p + 1;
      while (q != last && (c::is_digit(*q) || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z') ||
                           *q == '_')) {
        ++q;
      }
      if (q != last && *q == ')') p = q + 1;
    }
    value = negative ? -NAN : NAN;
    return {p, errc{}};
  }
  if (format == chars_format::hex) return {first, errc::invalid_argument};
  bool any_digit = false, nonzero = false;
  for (; p != last && c::is_digit(*p); ++p) any_digit = true, nonzero |= *p != '0';
  if (p != last && *p == '.') {
    ++p;
    for (; p != last && c::is_digit(*p); ++p) any_digit = true, nonzero |= *p != '0';
  }
  if (!any_digit) return {first, errc::invalid_argument};
  bool has_exponent = false;
  if (format != chars_format::fixed && p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    if (q != last && c::is_digit(*q)) {
      while (q != last && c::is_digit(*q)) ++q;
      p = q;
      has_exponent = true;
    }
  }
  if (format == chars_format::scientific && !has_exponent) return {first, errc::invalid_argument};

  const size_t size = static_cast<size_t>(p - first);
  char small[512];
  string large;
  char* text = small;
  if (size >= sizeof small) {
    large.resize(size + 1);
    text = large.data();
  }
  memcpy(text, first, size);
  text[size] = '\0';
  const double read = strtod(text, nullptr);
  if (isinf(read) || (read == 0 && nonzero)) return {p, errc::result_out_of_range};
  value = read;
  return {p, errc{}};
}

}  // namespace std
