// SPDX-License-Identifier: MIT
// parse_number against the C library's strtod in the "C" locale, for texts in
// the number syntax (blanks, signs, digits, points, commas and exponents): a
// text strtod reads whole is read alike, unless its comma may group digits;
// any other text with a digit is refused. Then the same texts with a unit
// after them, read for a field: the field's own unit never changes the
// number's digits, a prefix scales it with one rounding, and a unit of
// another quantity is refused. Last, whatever follows the number and unit
// after a blank: the text is either read with nothing but blanks left over,
// as without them, or refused. A component code with its prefix first reads
// as with a 0 before it.
#include <algorithm>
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

// What follows the unit, after a blank. The fuzzer's bytes follow these.
constexpr std::string_view kTails[] = {
    "", " ", "\t", "\u00a0", "\u202f", "\u2009", "\u3000", "x", ".9", "/2", "+0.1", "(C1)",
    "approx", "nH", "pF", "GHz", "3", "e", "\xb5", "\u200b",
};

// The blanks the reader skips, for the check of what is left over.
constexpr std::string_view kBlanks[] = {
    " ", "\t", "\u00a0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005",
    "\u2006", "\u2007", "\u2008", "\u2009", "\u200a", "\u202f", "\u205f", "\u3000",
};

bool only_blanks(std::string_view text) {
  while (!text.empty()) {
    bool found = false;
    for (const std::string_view blank : kBlanks) {
      if (text.substr(0, blank.size()) == blank) {
        text.remove_prefix(blank.size());
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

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
  const char* const text_end = c_text.c_str() + c_text.size();
  while (end != text_end && (*end == ' ' || *end == '\t')) ++end;
  r.whole = end == text_end;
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

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A comma after one to three digits not starting with 0, followed by exactly
// three digits: they may be grouped thousands.
bool comma_may_group(const std::string& text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  const std::size_t first = text.find_first_not_of(" \t+-");
  const std::size_t digits = comma - first;
  std::size_t after = comma + 1;
  while (after < text.size() && is_digit(text[after])) ++after;
  return digits >= 1 && digits <= 3 && text[first] != '0' && after - comma - 1 == 3;
}

bool refused(const ParsedNumber& n) {
  return n.value == 0 && (n.status == NumberStatus::not_understood ||
                          n.status == NumberStatus::grouped_digits ||
                          n.status == NumberStatus::mixed_separators);
}

// The plain reading: strtod's where it reads the whole text, refused
// otherwise.
bool agrees_whole(const std::string& text, const ParsedNumber& got, const Strtod& expected) {
  const std::size_t first = text.find_first_not_of(" \t");
  const bool any_digit = text.find_first_of("0123456789") != std::string::npos;
  if (!any_digit) return got.status == NumberStatus::no_number && got.value == 0;
  // A digit after a letter first ("e5"): never a missing number, refused.
  if (text[first] == 'e' || text[first] == 'E') return refused(got);
  if (text.find('.') != std::string::npos && text.find(',') != std::string::npos) {
    return got.status == NumberStatus::mixed_separators && got.value == 0;
  }
  if (!expected.whole || expected.no_number) return refused(got);
  if (comma_may_group(text)) return got.status == NumberStatus::grouped_digits && got.value == 0;
  return agrees(got, expected);
}

[[noreturn]] void fail(const std::string& text, const ParsedNumber& got, const char* what) {
  std::fprintf(stderr, "parse_number(\"%s\") = %.17g status %d: %s\n", text.c_str(), got.value,
               static_cast<int>(got.status), what);
  std::abort();
}

// A component code with its prefix first ("n33") reads as with a 0 before it
// ("0n33"): the digits after the prefix letter are the decimals.
void check_code_first(const std::string& text, const Suffix& suffix) {
  const auto& prefixes = veltrane::units_of(suffix.quantity).prefixes;
  const bool prefix_letter = std::any_of(prefixes.begin(), prefixes.end(), [&](const auto& p) {
    return p.letter == suffix.text && p.use != veltrane::PrefixUse::before_symbol;
  });
  if (!prefix_letter || suffix.refused || text.empty() ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return;
  }
  const std::string code = std::string(suffix.text) + text;
  const ParsedNumber got = veltrane::parse_number(code, suffix.quantity);
  const Strtod expected = c_strtod("0." + text + "e" + std::to_string(suffix.power));
  if (!agrees(got, expected)) fail(code, got, "a code with its prefix first was not read as 0 first");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return -1;
  const Suffix& suffix = kSuffixes[data[0] % std::size(kSuffixes)];
  // The tail: one of kTails, then up to data[2] % 8 bytes of the fuzzer's own,
  // which follow the number text.
  const std::string_view tail_start = kTails[data[1] % std::size(kTails)];
  const std::size_t own_tail = std::min<std::size_t>(data[2] % 8, size - 3);
  const std::string tail = std::string(tail_start) +
                           std::string(reinterpret_cast<const char*>(data) + 3, own_tail);
  const std::string text(reinterpret_cast<const char*>(data) + 3 + own_tail, size - 3 - own_tail);
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == ',' || c == 'e' || c == 'E' || c == '+' ||
          c == '-' || c == ' ' || c == '\t')) {
      return -1;  // outside the syntax: not added to the corpus
    }
  }
  std::setlocale(LC_NUMERIC, "C");
  check_code_first(text, suffix);
  const ParsedNumber plain = veltrane::parse_number(text);
  const Strtod expected = c_strtod(text);
  if (!agrees_whole(text, plain, expected)) fail(text, plain, "strtod disagrees");

  const std::string with_unit = text + std::string(suffix.text);
  const ParsedNumber read = veltrane::parse_number(with_unit, suffix.quantity);

  // Whatever follows the number and unit after a blank is blanks alone, or
  // the text is refused.
  const std::string with_tail = with_unit + " " + tail;
  const ParsedNumber tailed = veltrane::parse_number(with_tail, suffix.quantity);
  if (only_blanks(tail)) {
    if (tailed.status != read.status || tailed.value != read.value ||
        std::signbit(tailed.value) != std::signbit(read.value)) {
      fail(with_tail, tailed, "blanks after the unit changed the reading");
    }
  } else if (tailed.status == NumberStatus::ok || tailed.value != 0) {
    fail(with_tail, tailed, "text after the unit was not refused");
  }

  if (plain.status == NumberStatus::no_number) {
    if (read.status != NumberStatus::no_number) fail(with_unit, read, "a unit made a number");
    return 0;
  }
  if (plain.status != NumberStatus::ok && plain.status != NumberStatus::too_large &&
      plain.status != NumberStatus::too_small) {
    if (read.status == NumberStatus::ok || read.value != 0) {
      fail(with_unit, read, "a unit made a refused text readable");
    }
    return 0;
  }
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
  const std::string number = text.substr(0, text.find_last_not_of(" \t") + 1);
  const Strtod scaled = c_strtod(number + "e" + std::to_string(suffix.power));
  if (!agrees(read, scaled)) fail(with_unit, read, "the prefix did not scale with one rounding");
  return 0;
}
