// SPDX-License-Identifier: MIT
#include <charconv>
#include <string>
#include <system_error>

#include "decimal_to_double.h"
#include "unit_text.h"
#include "utf8_text.h"
#include "veltrane/number_text.h"

namespace veltrane {
namespace {

using reading::skip_blanks;

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

const char* skip_digits(const char* p, const char* end) {
  while (p != end && is_digit(*p)) ++p;
  return p;
}

// A decimal number as written: its integer and fraction digits and the
// exponent that follows them. The digits are views into the text.
struct DecimalText {
  bool negative = false;
  std::string_view integer;
  std::string_view fraction;
  bool has_point = false;
  bool comma = false;       // the point was written as ','
  bool as_typed = true;     // the digits run from begin to end as in the text
  bool has_exponent = false;
  long long exponent = 0;  // clamped far beyond the double range
  const char* begin = nullptr;  // the first digit or point, after the sign
  const char* end = nullptr;
};

constexpr long long kExponentLimit = 1'000'000'000;

// Finds the number a text begins with: a sign, digits with at most one '.' or
// ',' and an exponent when digits follow the 'e'. False when the text has no
// digit there.
bool scan_number(std::string_view text, DecimalText& number) {
  const char* const end = text.data() + text.size();
  const char* p = text.data();
  if (p != end && (*p == '+' || *p == '-')) number.negative = *p++ == '-';

  const char* const integer = p;
  number.begin = p;
  p = skip_digits(p, end);
  number.integer = {integer, static_cast<std::size_t>(p - integer)};
  if (p != end && (*p == '.' || *p == ',')) {
    number.has_point = true;
    number.comma = *p == ',';
    const char* const fraction = ++p;
    p = skip_digits(p, end);
    number.fraction = {fraction, static_cast<std::size_t>(p - fraction)};
  }
  if (number.integer.empty() && number.fraction.empty()) return false;

  if (p != end && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    bool exponent_negative = false;
    if (q != end && (*q == '+' || *q == '-')) exponent_negative = *q++ == '-';
    if (q != end && is_digit(*q)) {
      long long exponent = 0;
      for (; q != end && is_digit(*q); ++q) {
        if (exponent < kExponentLimit) exponent = exponent * 10 + (*q - '0');
      }
      number.exponent = exponent_negative ? -exponent : exponent;
      number.has_exponent = true;
      p = q;
    }
  }
  number.end = p;
  return true;
}

// The position of the first significant digit relative to the point, with
// the exponent added: positive for a number too large to be a double,
// negative for one too small.
long long magnitude(const DecimalText& n, long long power) {
  const std::size_t integer_zeros = n.integer.find_first_not_of('0');
  if (integer_zeros != std::string_view::npos) {
    return static_cast<long long>(n.integer.size() - integer_zeros) + power;
  }
  const std::size_t fraction_zeros = n.fraction.find_first_not_of('0');
  return -static_cast<long long>(fraction_zeros == std::string_view::npos ? n.fraction.size()
                                                                          : fraction_zeros) +
         power;
}

// The double nearest the decimal text [begin, end) in from_chars' syntax.
ParsedNumber from_text(const DecimalText& n, const char* begin, const char* end,
                       long long exponent) noexcept {
  double value = 0;
  const std::from_chars_result converted = decimal_to_double(begin, end, value);
  if (converted.ec == std::errc::result_out_of_range) {
    ParsedNumber out;
    out.status = magnitude(n, exponent) > 0 ? NumberStatus::too_large : NumberStatus::too_small;
    return out;
  }
  // Cannot fail otherwise: scan_number found a digit.
  if (converted.ec != std::errc{}) return {};
  ParsedNumber out;
  out.value = n.negative ? -value : value;
  out.status = NumberStatus::ok;
  return out;
}

// Converts "integer.fraction e (exponent + power)" with one correct rounding.
ParsedNumber convert(const DecimalText& n, long long power) noexcept {
  // A number as typed, with '.' and no unit, is already in from_chars' syntax.
  if (power == 0 && !n.comma && n.as_typed) {
    return from_text(n, n.begin, n.end, n.exponent);
  }
  // Otherwise it is assembled: short numbers on the stack; only very long
  // texts allocate.
  constexpr std::size_t kInline = 96;
  char inline_buffer[kInline];
  std::string long_buffer;
  char exponent_text[24];
  const auto exponent_end =
      std::to_chars(exponent_text, exponent_text + sizeof exponent_text, n.exponent + power).ptr;
  const auto exponent_size = static_cast<std::size_t>(exponent_end - exponent_text);
  const std::size_t size = n.integer.size() + 1 + n.fraction.size() + 1 + exponent_size;

  char* buffer = inline_buffer;
  if (size > kInline) {
    try {
      long_buffer.resize(size);
    } catch (...) {  // only a failed allocation for a text of gigabytes
      return {};
    }
    buffer = long_buffer.data();
  }
  char* p = buffer;
  p = std::char_traits<char>::copy(p, n.integer.data(), n.integer.size()) + n.integer.size();
  *p++ = '.';
  p = std::char_traits<char>::copy(p, n.fraction.data(), n.fraction.size()) + n.fraction.size();
  *p++ = 'e';
  p = std::char_traits<char>::copy(p, exponent_text, exponent_size) + exponent_size;
  return from_text(n, buffer, p, n.exponent + power);
}

std::string_view between(const char* begin, const char* end) {
  return {begin, static_cast<std::size_t>(end - begin)};
}

// Full-width digits (U+FF10 to U+FF19), as an input method types them.
bool is_wide_digit(std::string_view text) {
  return text.size() >= 3 && text[0] == '\xEF' && text[1] == '\xBC' &&
         static_cast<unsigned char>(text[2]) >= 0x90 && static_cast<unsigned char>(text[2]) <= 0x99;
}

// A text with no number: no digit at all ("", "-", "n/a", "inf", "abc").
// A text that holds a digit is never taken for a missing value: it is read,
// or refused when it does not begin with a number ("O.33", "L=3.3").
bool holds_no_number(std::string_view typed) {
  for (std::size_t i = 0; i < typed.size(); ++i) {
    if (is_digit(typed[i]) || is_wide_digit(typed.substr(i))) return false;
  }
  return true;
}

// A component code with its prefix first, read as if a 0 came before it:
// "p5" is "0p5", "-u47" is "-0u47". False when `text` does not begin with an
// optional sign and a prefix the quantity takes in a code, then a digit.
bool scan_code_first(std::string_view text, Quantity quantity, DecimalText& number) {
  static constexpr std::string_view kZero = "0";
  const bool signed_text = !text.empty() && (text[0] == '+' || text[0] == '-');
  const std::string_view code = text.substr(signed_text ? 1 : 0);
  if (read_prefix_code(code, quantity).kind != UnitKind::unit) return false;
  number = DecimalText{};
  number.negative = signed_text && text[0] == '-';
  number.integer = kZero;
  number.as_typed = false;
  number.begin = code.data();
  number.end = code.data();
  return true;
}

// A comma that groups digits rather than marks the decimals: one to three
// digits not starting with 0, the comma, exactly three digits.
bool comma_groups_digits(const DecimalText& n) {
  return n.comma && !n.integer.empty() && n.integer.size() <= 3 && n.integer[0] != '0' &&
         n.fraction.size() == 3;
}

// The end of the groups of three digits that follow `p` (",234,567").
const char* end_of_comma_groups(const char* p, const char* end) {
  while (end - p >= 4 && p[0] == ',' && is_digit(p[1]) && is_digit(p[2]) && is_digit(p[3]) &&
         (end - p == 4 || !is_digit(p[4]))) {
    p += 4;
  }
  return p;
}

// The end of the digits that follow `p` after blanks, group by group ("900"
// in "1 900", "234 567" in "1 234 567").
const char* end_of_blank_groups(const char* p, const char* end) {
  for (;;) {
    const std::string_view after = skip_blanks(between(p, end));
    if (after.empty() || !is_digit(after[0])) return p;
    p = skip_digits(after.data(), end);
  }
}

// The result for a text that is refused. `typed` is the text without its
// blanks around it.
ParsedNumber refused(NumberStatus status, std::string_view typed, std::string_view understood = {},
                     std::string_view rest = {}) {
  ParsedNumber n;
  n.status = status;
  n.typed = typed;
  n.understood = understood;
  n.rest = rest;
  return n;
}

ParsedNumber refused_unit(NumberStatus status, std::string_view typed, std::string_view unit,
                          Quantity quantity) {
  ParsedNumber n = refused(status, typed);
  n.unit = unit;
  n.unit_quantity = quantity;
  return n;
}

// Reads a whole text: the number, for a field its unit, blanks; `quantity`
// is null for a number alone.
ParsedNumber read_text(std::string_view text, const Quantity* quantity) noexcept {
  if (const std::size_t invalid = reading::first_invalid_utf8(text);
      invalid != std::string_view::npos) {
    return refused(NumberStatus::not_utf8, {}, {}, text.substr(invalid, 1));
  }
  const std::string_view typed = reading::trim_blanks(text);
  if (holds_no_number(typed)) return {};
  if (typed.find('.') != std::string_view::npos && typed.find(',') != std::string_view::npos) {
    return refused(NumberStatus::mixed_separators, typed);
  }
  DecimalText number;
  if (!scan_number(typed, number) &&
      (quantity == nullptr || !scan_code_first(typed, *quantity, number))) {
    return refused(NumberStatus::not_understood, typed, {}, typed);
  }

  const char* const end = typed.data() + typed.size();
  if (comma_groups_digits(number)) {
    const char* const groups_end =
        end_of_comma_groups(number.fraction.data() + number.fraction.size(), end);
    return refused(NumberStatus::grouped_digits, typed, between(typed.data(), groups_end));
  }

  const char* p = number.end;  // the end of what is understood
  int power = 0;
  UnitText code;
  // A component code: digits, a prefix letter in place of the point, digits
  // ("3n3"). The field's bare symbol may follow ("2p2F"), or its unit with
  // the same prefix ("3n3 nH").
  if (quantity != nullptr && !number.has_point && !number.has_exponent) {
    code = read_prefix_code(between(p, end), *quantity);
    if (code.kind == UnitKind::unit) {
      const char* const fraction = p + code.length;
      p = skip_digits(fraction, end);
      number.fraction = between(fraction, p);
      number.as_typed = false;
      power = code.power;
    }
  }
  const bool integer_alone = !number.has_point && !number.has_exponent && code.kind == UnitKind::none;
  const std::string_view after_number = skip_blanks(between(p, end));
  if (integer_alone && after_number.data() != p && !after_number.empty() &&
      is_digit(after_number[0])) {
    return refused(NumberStatus::grouped_digits, typed,
                   between(typed.data(), end_of_blank_groups(p, end)));
  }

  if (quantity != nullptr) {
    const UnitText unit = read_unit(after_number, *quantity);
    switch (unit.kind) {
      case UnitKind::none:
        break;
      case UnitKind::word:
        return refused(NumberStatus::not_understood, typed, between(typed.data(), p),
                       between(after_number.data(), end));
      case UnitKind::other_quantity:
        return refused_unit(NumberStatus::wrong_unit, typed, unit.text, unit.quantity);
      case UnitKind::unknown_unit:
        return refused_unit(NumberStatus::unknown_unit, typed, unit.text, *quantity);
      case UnitKind::unit:
        if (code.kind == UnitKind::unit && unit.power != unit_detail::power_to_unit(*quantity, 0) &&
            unit.power != code.power) {
          // Two prefixes ("3n3pH"): which one was meant is a guess.
          return refused_unit(NumberStatus::unknown_unit, typed,
                              between(number.end, unit.text.data() + unit.length),
                              *quantity);
        }
        if (code.kind != UnitKind::unit) power = unit.power;
        p = unit.text.data() + unit.length;
        break;
    }
  }
  const std::string_view tail = skip_blanks(between(p, end));
  if (!tail.empty()) {
    return refused(NumberStatus::not_understood, typed, between(typed.data(), p), tail);
  }
  ParsedNumber n = convert(number, power);
  if (n.status != NumberStatus::ok) n.typed = typed;
  return n;
}

}  // namespace

ParsedNumber parse_number(std::string_view text) noexcept { return read_text(text, nullptr); }

ParsedNumber parse_number(std::string_view text, Quantity quantity) noexcept {
  return read_text(text, &quantity);
}

}  // namespace veltrane
