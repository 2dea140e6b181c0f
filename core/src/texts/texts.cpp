// SPDX-License-Identifier: MIT
#include "veltrane/texts.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "effective_value.h"
#include "number_chars.h"

namespace veltrane {

std::string effective_value_text(ReactanceKind kind, double value) {
  if (!std::isfinite(value)) return {};
  const EffectiveValueForm form = effective_value_form(kind, value);
  char buffer[kMaxFormatted];
  return std::string(format_into(buffer, value, form.pattern, form.unit));
}

std::string_view without_leading_blanks(std::string_view text) noexcept {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

std::string_view trim_spaces_and_tabs(std::string_view text) noexcept {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view type_text(ReactanceKind kind) noexcept {
  return effective_value_form(kind, 0).type;
}

namespace {

struct SiPrefix {
  int exponent;
  std::string_view symbol;
};

constexpr SiPrefix kSiPrefixes[] = {{-15, "f"}, {-12, "p"}, {-9, "n"}, {-6, "\xC2\xB5"},
                                    {-3, "m"},  {0, ""},    {3, "k"},  {6, "M"},
                                    {9, "G"},   {12, "T"}};

// The unit symbol of the prefix at `exponent`, or of the nearest one below it.
const SiPrefix& prefix_for(int exponent) {
  const SiPrefix* chosen = &kSiPrefixes[0];
  for (const SiPrefix& p : kSiPrefixes) {
    if (p.exponent <= exponent) chosen = &p;
  }
  return *chosen;
}

}  // namespace

std::string significant_text(double value, std::string_view symbol, int lowest_exponent,
                             int digits) {
  if (!std::isfinite(value) || digits < 1 || digits > 17) return {};
  // The digits rounded once, exactly, in scientific form: d.ddd e±x.
  char buffer[40];
  const auto end =
      write_scientific(buffer, buffer + sizeof buffer, std::fabs(value), digits - 1).ptr;
  const std::string_view scientific(buffer, static_cast<std::size_t>(end - buffer));
  const std::size_t e = scientific.find('e');
  std::string mantissa_digits;
  for (const char c : scientific.substr(0, e)) {
    if (c != '.') mantissa_digits += c;
  }
  int decimal_exponent = lowest_exponent;
  if (value != 0) {
    const char* exponent_text = scientific.data() + e + 1;
    if (*exponent_text == '+') ++exponent_text;
    std::from_chars(exponent_text, end, decimal_exponent);
  }
  const int highest = kSiPrefixes[std::size(kSiPrefixes) - 1].exponent;
  int prefix_exponent = decimal_exponent >= 0 ? decimal_exponent / 3 * 3
                                              : -((-decimal_exponent + 2) / 3 * 3);
  prefix_exponent = std::clamp(prefix_exponent, lowest_exponent, highest);
  const SiPrefix& prefix = prefix_for(prefix_exponent);

  // Where the point goes in the digits, counted from their start.
  const int integer_digits = decimal_exponent - prefix.exponent + 1;
  std::string text = std::signbit(value) && value != 0 ? "-" : "";
  const auto size = static_cast<int>(mantissa_digits.size());
  if (integer_digits <= 0) {
    text += "0.";
    text.append(static_cast<std::size_t>(-integer_digits), '0');
    text += mantissa_digits;
  } else if (integer_digits < size) {
    text.append(mantissa_digits, 0, static_cast<std::size_t>(integer_digits));
    text += '.';
    text.append(mantissa_digits, static_cast<std::size_t>(integer_digits));
  } else {
    text += mantissa_digits;
    text.append(static_cast<std::size_t>(integer_digits - size), '0');
  }
  text += ' ';
  text += prefix.symbol;
  text += symbol;
  return text;
}

std::string shortest_text(double value) {
  if (!std::isfinite(value)) return {};
  char buffer[32];
  return std::string(buffer, write_shortest(buffer, buffer + sizeof buffer, value).ptr);
}

std::string number_with_unit(double value, std::string_view unit) {
  char buffer[32];
  const auto end = write_shortest(buffer, buffer + sizeof buffer, value).ptr;
  std::string text(buffer, end);
  text += ' ';
  text += unit;
  return text;
}

std::string results_text(const InputTexts& typed, const DisplayTexts& texts,
                         std::string_view line_end) {
  std::string out;
  for (std::size_t i = 0; i < kInputFields.size(); ++i) {
    out += kInputFields[i].caption;
    out += '\t';
    out += typed[i];
    out += '\t';
    out += texts.reading.was_read(i) ? number_with_unit(texts.reading.inputs.*kInputFields[i].member,
                                                        units_of(kInputFields[i].quantity).unit)
                                     : "not read";
    out += line_end;
  }
  for (std::size_t i = 0; i < kDisplayOrder.size(); ++i) {
    out += kDisplayOrder[i].label;
    out += '\t';
    if (i < texts.produced) out += texts.*kDisplayOrder[i].text;
    out += line_end;
  }
  if (!texts.complete()) {
    out += "Message\t";
    out += texts.message;
    out += line_end;
  }
  return out;
}

std::string_view kind_name(ReactanceKind kind) noexcept {
  return kind == ReactanceKind::Capacitive ? "capacitive" : "inductive";
}

std::string_view kind_unit(ReactanceKind kind) noexcept {
  return units_of(kind == ReactanceKind::Capacitive ? Quantity::capacitance : Quantity::inductance).unit;
}

void append_json_string(std::string& out, std::string_view text) {
  constexpr char kHex[] = "0123456789abcdef";
  const auto needs_escape = [](char ch) {
    return ch == '"' || ch == '\\' || static_cast<unsigned char>(ch) < 0x20;
  };
  out += '"';
  auto plain = text.begin();  // the bytes from here on are not yet copied
  for (auto special = std::find_if(plain, text.end(), needs_escape); special != text.end();
       special = std::find_if(plain, text.end(), needs_escape)) {
    out.append(plain, special);
    const auto byte = static_cast<unsigned char>(*special);
    if (byte < 0x20) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += '\\';
      out += *special;
    }
    plain = special + 1;
  }
  out.append(plain, text.end());
  out += '"';
}

void append_json_member(std::string& out, std::string_view name) {
  if (!out.empty() && out.back() != '{') out += ',';
  append_json_string(out, name);
  out += ':';
}

void append_xml_text(std::string& out, std::string_view text) {
  for (const char ch : text) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        out += static_cast<unsigned char>(ch) < 0x20 ? ' ' : ch;
    }
  }
}

}  // namespace veltrane
