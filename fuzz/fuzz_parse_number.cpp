// SPDX-License-Identifier: MIT
// parse_number against the C library's strtod in the "C" locale, for texts in
// the number syntax (blanks, signs, digits, points, commas and exponents); and
// the same texts with a unit after them, read for a field: the field's own
// unit never changes the number's digits, a prefix scales it with one
// rounding, and a unit of another quantity is refused.
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "veltrane/number_text.h"

namespace {

using veltrane::NumberStatus;
using veltrane::ParsedNumber;
using veltrane::Quantity;

struct Suffix {
  Quantity quantity;
  std::string_view text;
  int power;  // the value is scaled by 10^power
  bool refused = false;
};

constexpr Suffix kSuffixes[] = {
    {Quantity::frequency, "GHz", 0},      {Quantity::frequency, " ghz", 0},
    {Quantity::frequency, "G", 0},        {Quantity::frequency, "MHz", -3},
    {Quantity::frequency, " mhz", -3},    {Quantity::frequency, "kHz", -6},
    {Quantity::frequency, "Hz", -9},      {Quantity::frequency, "THz", 3},
    {Quantity::inductance, "nH", 0},      {Quantity::inductance, " nh", 0},
    {Quantity::inductance, "n", 0},       {Quantity::inductance, "pH", -3},
    {Quantity::inductance, "uH", 3},      {Quantity::inductance, "\xC2\xB5H", 3},
    {Quantity::inductance, "mH", 6},      {Quantity::inductance, " H", 9},
    {Quantity::capacitance, "pF", 0},     {Quantity::capacitance, " pf", 0},
    {Quantity::capacitance, "p", 0},      {Quantity::capacitance, "fF", -3},
    {Quantity::capacitance, "f", -3},     {Quantity::capacitance, "\xCE\xBC" "F", 6},
    {Quantity::capacitance, "F", 12},     {Quantity::inductance, "pF", 0, true},
    {Quantity::capacitance, " nH", 0, true}, {Quantity::frequency, "nH", 0, true},
    {Quantity::inductance, "GHz", 0, true},
};

struct Strtod {
  double value = 0;
  bool range = false;
  bool no_number = false;
  bool whole = false;  // the number takes the whole text
};

Strtod c_strtod(const std::string& text) {
  std::string c_text = text;
  for (char& c : c_text) c = c == ',' ? '.' : c;
  errno = 0;
  char* end = nullptr;
  Strtod r;
  r.value = std::strtod(c_text.c_str(), &end);
  r.range = errno == ERANGE;
  r.no_number = end == c_text.c_str();
  r.whole = end == c_text.c_str() + c_text.size();
  return r;
}

bool agrees(const ParsedNumber& got, const Strtod& expected) {
  if (expected.no_number) return got.status == NumberStatus::no_number && got.value == 0;
  if (expected.range && std::isinf(expected.value)) {
    return got.status == NumberStatus::too_large && got.value == 0;
  }
  if (expected.range && expected.value == 0) {
    return got.status == NumberStatus::too_small && got.value == 0;
  }
  // In range, or a subnormal that strtod flags but still returns exactly.
  return got.status == NumberStatus::ok && got.value == expected.value &&
         std::signbit(got.value) == std::signbit(expected.value);
}

[[noreturn]] void fail(const std::string& text, const ParsedNumber& got, const char* what) {
  std::fprintf(stderr, "parse_number(\"%s\") = %.17g status %d: %s\n", text.c_str(), got.value,
               static_cast<int>(got.status), what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return -1;
  const Suffix& suffix = kSuffixes[data[0] % std::size(kSuffixes)];
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == ',' || c == 'e' || c == 'E' || c == '+' ||
          c == '-' || c == ' ' || c == '\t')) {
      return -1;  // outside the syntax: not added to the corpus
    }
  }
  std::setlocale(LC_NUMERIC, "C");
  const ParsedNumber plain = veltrane::parse_number(text);
  const Strtod expected = c_strtod(text);
  if (!agrees(plain, expected)) fail(text, plain, "strtod disagrees");

  const std::string with_unit = text + std::string(suffix.text);
  const ParsedNumber read = veltrane::parse_number(with_unit, suffix.quantity);
  if (plain.status == NumberStatus::no_number) {
    if (read.status != NumberStatus::no_number) fail(with_unit, read, "a unit made a number");
    return 0;
  }
  // A number that ends in blanks or in an 'e' without digits keeps its unit
  // apart; the unit then reads as an ignored word or applies, both fine here.
  const bool unit_follows_number = expected.whole && !text.empty() && text.back() != ' ' &&
                                   text.back() != '\t' && text.back() != 'e' &&
                                   text.back() != 'E' && text.back() != '+' && text.back() != '-';
  if (!unit_follows_number) return 0;
  if (suffix.refused) {
    if (read.status != NumberStatus::wrong_unit || read.value != 0) {
      fail(with_unit, read, "a unit of another quantity was not refused");
    }
    return 0;
  }
  if (suffix.power == 0) {
    if (read.status != plain.status || read.value != plain.value ||
        std::signbit(read.value) != std::signbit(plain.value)) {
      fail(with_unit, read, "the field's own unit changed the number");
    }
    return 0;
  }
  // A prefix: the value strtod gives with the exponent shifted. Only for
  // texts without an exponent of their own, so that one can be appended.
  if (text.find_first_of("eE") != std::string::npos) return 0;
  const Strtod scaled = c_strtod(text + "e" + std::to_string(suffix.power));
  if (!agrees(read, scaled)) fail(with_unit, read, "the prefix did not scale with one rounding");
  return 0;
}
