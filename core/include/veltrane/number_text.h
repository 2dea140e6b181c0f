// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace veltrane {

// The three display patterns.
inline constexpr std::string_view kPatternTwoDecimals = "  ##0.00";
inline constexpr std::string_view kPatternOneDecimal = "  ##0.0";
inline constexpr std::string_view kPatternNoDecimals = "  ##0.";

enum class NumberStatus {
  ok,                // a number was read
  no_number,         // the text holds no digit (empty, blanks, "abc", "-"); value is 0
  too_large,         // the number is beyond the double range; value is 0
  too_small,         // the number is non-zero but rounds to 0 as a double; value is 0
  wrong_unit,        // a unit of another quantity follows the number; value is 0
  unknown_unit,      // the field's unit with a prefix it does not take ("MH"); value is 0
  not_understood,    // text that is no unit follows the number and its unit, or the text
                     // holds digits but does not begin with a number ("(1.9)"); value is 0
  grouped_digits,    // digits grouped by a comma or a blank ("1,900", "1 900"): 1900 or
                     // 1.9 (or 1) is a guess; value is 0
  mixed_separators,  // the text holds both '.' and ','; value is 0
  not_utf8,          // a byte that is not part of UTF-8 ("\xB5" from a code page); value is 0
};

// What a text holds: its value is converted to the quantity's unit (GHz, nH,
// pF, ohm, %, or a plain number).
enum class Quantity { frequency, inductance, capacitance, resistance, percentage, plain_number };

// How a quantity takes a prefix letter.
enum class PrefixUse {
  listed,         // alone, before its symbol or in a code; shown in the list of its units
  alias,          // the same, another way to type a listed prefix ("U" for "u")
  before_symbol,  // only before its symbol ("FF" is femtofarad; "F" alone is the farad)
  code,           // only between digits, in a component code ("4R7")
};

// A prefix letter and its power of ten.
struct UnitPrefix {
  std::string_view letter;
  int power;
  PrefixUse use = PrefixUse::listed;
};

// Everything a quantity's texts may hold after the number. Symbols and names
// are read in any case, prefix letters exactly as listed; a name takes the SI
// prefix names of the powers of its listed prefixes ("micro" for "u").
struct QuantityUnits {
  Quantity quantity;
  std::string_view name;  // in messages and data: "frequency"
  std::string_view unit;  // the unit a value of this quantity is in: "GHz"
  int unit_power;         // that unit's power of ten against the bare symbol: 9 for GHz
  std::span<const std::string_view> symbols;  // the first is the one messages list
  std::span<const UnitPrefix> prefixes;       // listed ones in ascending power
  std::span<const std::string_view> names;    // the SI names, singular and plural
  bool codes;  // a prefix letter may stand for the point ("3n3", "p5")
};

namespace unit_tables {
inline constexpr std::string_view kHertz[] = {"Hz"};
inline constexpr std::string_view kHertzNames[] = {"hertz"};
// Read in either case: "m" is mega, since millihertz is no RF frequency.
inline constexpr UnitPrefix kFrequencyPrefixes[] = {
    {"k", 3},  {"M", 6},  {"G", 9},  {"T", 12},
    {"K", 3, PrefixUse::alias}, {"m", 6, PrefixUse::alias},
    {"g", 9, PrefixUse::alias}, {"t", 12, PrefixUse::alias},
};
// SI and case-sensitive; N and U stand for n and u since they are no SI
// prefixes; both micro signs (U+00B5, U+03BC).
inline constexpr UnitPrefix kSmallPrefixes[] = {
    {"f", -15}, {"p", -12}, {"n", -9}, {"u", -6}, {"m", -3},
    {"N", -9, PrefixUse::alias}, {"U", -6, PrefixUse::alias},
    {"\u00b5", -6, PrefixUse::alias}, {"\u03bc", -6, PrefixUse::alias},
    {"F", -15, PrefixUse::before_symbol},
};
inline constexpr std::string_view kHenry[] = {"H"};
inline constexpr std::string_view kHenryNames[] = {"henry", "henries", "henrys"};
inline constexpr std::string_view kFarad[] = {"F"};
inline constexpr std::string_view kFaradNames[] = {"farad", "farads"};
// The ohm sign (U+2126) and the capital omega (U+03A9) it is usually typed as.
inline constexpr std::string_view kOhm[] = {"\u03a9", "\u2126"};
inline constexpr std::string_view kOhmNames[] = {"ohm", "ohms"};
// SI, case-sensitive; K, M and R as resistors are marked ("4K7", "1M0", "4R7").
inline constexpr UnitPrefix kResistancePrefixes[] = {
    {"m", -3}, {"k", 3}, {"M", 6}, {"G", 9},
    {"K", 3, PrefixUse::alias}, {"R", 0, PrefixUse::code},
};
inline constexpr std::string_view kPercent[] = {"%"};
inline constexpr std::string_view kPercentNames[] = {"percent"};
}  // namespace unit_tables

// The units of every quantity, indexed by Quantity.
inline constexpr std::array<QuantityUnits, 6> kQuantityUnits{{
    {Quantity::frequency, "frequency", "GHz", 9, unit_tables::kHertz,
     unit_tables::kFrequencyPrefixes, unit_tables::kHertzNames, true},
    {Quantity::inductance, "inductance", "nH", -9, unit_tables::kHenry,
     unit_tables::kSmallPrefixes, unit_tables::kHenryNames, true},
    {Quantity::capacitance, "capacitance", "pF", -12, unit_tables::kFarad,
     unit_tables::kSmallPrefixes, unit_tables::kFaradNames, true},
    {Quantity::resistance, "resistance", "\u03a9", 0, unit_tables::kOhm,
     unit_tables::kResistancePrefixes, unit_tables::kOhmNames, true},
    {Quantity::percentage, "percentage", "%", 0, unit_tables::kPercent, {},
     unit_tables::kPercentNames, false},
    {Quantity::plain_number, "number", "", 0, {}, {}, {}, false},
}};

constexpr bool units_indexed_by_quantity() {
  for (std::size_t i = 0; i < kQuantityUnits.size(); ++i) {
    if (static_cast<std::size_t>(kQuantityUnits[i].quantity) != i) return false;
  }
  return true;
}
static_assert(units_indexed_by_quantity());

// The units of `quantity`.
constexpr const QuantityUnits& units_of(Quantity quantity) noexcept {
  return kQuantityUnits[static_cast<std::size_t>(quantity)];
}

// The quantity's name in messages and data: "frequency", "inductance", ...
constexpr std::string_view quantity_name(Quantity quantity) noexcept {
  return units_of(quantity).name;
}

// Every unit the quantity takes, as messages list them, in ascending power:
// "Hz, kHz, MHz, GHz, THz"; empty for a plain number.
std::string unit_list(Quantity quantity);

// The result of reading a text. The views point into the text read.
struct ParsedNumber {
  double value = 0;
  NumberStatus status = NumberStatus::no_number;
  std::string_view unit;  // wrong_unit, unknown_unit: the unit as typed
  Quantity unit_quantity = Quantity::frequency;  // wrong_unit: the quantity `unit` belongs to
  std::string_view typed;  // every status but ok and no_number: the text without its
                           // surrounding blanks
  // not_understood: the number and unit read before `rest` (empty when the
  // text does not begin with a number); grouped_digits: the grouped digits
  // ("1,900", "1 900", "1,234,567"), a sign included.
  std::string_view understood;
  // not_understood: the text from the first character not understood to its
  // end, blanks after it left out; not_utf8: the first byte that is not UTF-8.
  std::string_view rest;
};

// Reads a text that holds a decimal number alone, independent of any locale:
// blanks, an optional sign, digits with at most one decimal point ('.' or
// ','), an exponent ('e' and digits), blanks. Blanks are the tab and every
// Unicode space separator (U+0020, U+00A0, U+2009, U+202F, ...). A text with
// no digit reads 0 with status no_number: empty, only blanks, "abc", "-". A
// text holding a digit that does not begin with a number ("O.33", "L=3.3")
// gives not_understood, as does any other text after the number. Digits
// grouped by a comma (one to three digits not starting with 0, a comma,
// exactly three digits: "1,900") or by a blank ("1 900") give grouped_digits,
// while "2,2", "0,047" and "1,90" hold decimal commas. A text with both '.'
// and ',' gives mixed_separators, bytes that are not UTF-8 not_utf8. A number
// outside the double range reads 0 with status too_large or too_small. Never
// infinite or NaN.
ParsedNumber parse_number(std::string_view text) noexcept;

// Reads a text of a quantity: the number as the plain parse_number does,
// then optional blanks, an optional unit of the quantity (kQuantityUnits) and
// blanks. The unit converts the value to the quantity's unit (GHz, nH, pF, Ω,
// %): symbols and prefixes ("1900 MHz", "3300pH", "2.2p", "4.7kΩ"), component
// codes ("3n3", "4u7 uH", "4k7"; with the prefix first, "p5" as "0p5") and the
// SI names with SI prefix names in any case, singular or plural ("4.7
// microhenry", "1.9 gigahertz", "2.2 picofarads"). A unit of another quantity
// ("2.2pF" for an inductance) gives status wrong_unit; the quantity's unit or
// a lone SI prefix it does not take ("1MH", "2.2k", "kilohenry"), or two
// prefixes ("3n3pH"), give unknown_unit, each with `unit` set. Any other
// word or text gives not_understood. A conversion beyond the double range
// gives too_large or too_small.
ParsedNumber parse_number(std::string_view text, Quantity quantity) noexcept;

// Formats `value` by a pattern of the form: literal prefix, integer
// placeholders ('#' and at least one '0'), optionally '.' followed by one '0'
// per decimal. The integer part is written in full without grouping, the point
// is always '.', the value is rounded to the decimals (exact binary value,
// ties to even) and a result that rounds to zero carries no minus sign; a
// minus sign follows the prefix. Returns an empty text for a non-finite value
// or a pattern not of that form.
std::string format_number(double value, std::string_view pattern);

}  // namespace veltrane
