// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "veltrane/number_text.h"
#include "row_name.h"

namespace veltrane {
namespace {

using test::PrintTo;

struct Reading {
  const char* name;
  std::string text;
  double value;
  NumberStatus status;
};

const Reading kReadings[] = {
    {"plain", "1.9", 1.9, NumberStatus::ok},
    {"integer", "30", 30, NumberStatus::ok},
    {"leading_blanks", " \t 3.3", 3.3, NumberStatus::ok},
    {"plus_sign", "+2.2", 2.2, NumberStatus::ok},
    {"minus_sign", "-3.3", -3.3, NumberStatus::ok},
    {"decimal_comma", "2,2", 2.2, NumberStatus::ok},
    {"decimal_comma_after_zero", "0,047", 0.047, NumberStatus::ok},
    {"decimal_comma_two_digits", "1,90", 1.9, NumberStatus::ok},
    {"decimal_comma_four_digits", "1,9001", 1.9001, NumberStatus::ok},
    {"decimal_comma_after_four_digits", "1234,567", 1234.567, NumberStatus::ok},
    {"decimal_comma_first", ",900", 0.9, NumberStatus::ok},
    {"comma_groups_thousands", "1,900", 0, NumberStatus::grouped_digits},
    {"comma_groups_after_two_digits", "-12,345", 0, NumberStatus::grouped_digits},
    {"comma_groups_before_exponent", "123,456e3", 0, NumberStatus::grouped_digits},
    {"commas_group_millions", "1,234,567", 0, NumberStatus::grouped_digits},
    {"blank_groups_digits", "1 900", 0, NumberStatus::grouped_digits},
    {"thin_space_groups_digits", "12\u2009345", 0, NumberStatus::grouped_digits},
    {"point_and_comma", "1,900.5", 0, NumberStatus::mixed_separators},
    {"comma_and_point", "1.900,5", 0, NumberStatus::mixed_separators},
    {"second_point", "3.31.9", 0, NumberStatus::not_understood},
    {"second_number", "1.9 3.3", 0, NumberStatus::not_understood},
    {"division", "1.9/2", 0, NumberStatus::not_understood},
    {"sum", "1.9+0.1", 0, NumberStatus::not_understood},
    {"bracket_first", "(1.9)", 0, NumberStatus::not_understood},
    {"full_width_digits", "\uff11.\uff19", 0, NumberStatus::not_understood},
    {"zero_width_space_is_no_blank", "1.9\u200b", 0, NumberStatus::not_understood},
    {"trailing_blanks", "3.3 \t ", 3.3, NumberStatus::ok},
    {"no_break_spaces_around", "\u00a01.9\u202f\u3000", 1.9, NumberStatus::ok},
    {"every_space_separator", "\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200a\u205f1.9", 1.9,
     NumberStatus::ok},
    {"leading_point", ".5", 0.5, NumberStatus::ok},
    {"trailing_point", "7.", 7, NumberStatus::ok},
    {"exponent", "1.5e3", 1500, NumberStatus::ok},
    {"signed_exponent", "25E-1", 2.5, NumberStatus::ok},
    {"exponent_without_digits", "3.3e", 0, NumberStatus::not_understood},
    {"exponent_sign_without_digits", "3.3e+", 0, NumberStatus::not_understood},
    {"unit_after_number_alone", "3.3nH", 0, NumberStatus::not_understood},
    {"many_digits", "0.1000000000000000055511151231257827021181583404541015625", 0.1,
     NumberStatus::ok},
    {"subnormal", "5e-324", 5e-324, NumberStatus::ok},
    {"largest", "1.7976931348623157e308", std::numeric_limits<double>::max(), NumberStatus::ok},
    {"zero_with_huge_exponent", "0e99999999999999999999", 0, NumberStatus::ok},
    {"embedded_nul", std::string("4.5\0" "9", 5), 0, NumberStatus::not_understood},
    {"empty", "", 0, NumberStatus::no_number},
    {"blanks_only", "  \t", 0, NumberStatus::no_number},
    {"sign_only", "-", 0, NumberStatus::no_number},
    {"point_only", ".", 0, NumberStatus::no_number},
    {"blank_after_sign", "- 5", 0, NumberStatus::not_understood},
    {"letters_before_digits", "abc1.9", 0, NumberStatus::not_understood},
    {"letters_without_digits", "abc", 0, NumberStatus::no_number},
    {"none_holds_no_digit", "none", 0, NumberStatus::no_number},
    // A prefix first is a component code only where a quantity gives the prefix.
    {"code_first_without_quantity", "p5", 0, NumberStatus::not_understood},
    {"no_digit", "n/a", 0, NumberStatus::no_number},
    {"no_digit_and_no_letter", "(--)", 0, NumberStatus::no_number},
    {"inf", "inf", 0, NumberStatus::no_number},
    {"nan", "nan", 0, NumberStatus::no_number},
    {"infinity", "-Infinity", 0, NumberStatus::no_number},
    {"hex", "0x1p3", 0, NumberStatus::not_understood},
    {"code_page_micro", "0.0033\xb5", 0, NumberStatus::not_utf8},
    {"lone_continuation_byte", "\x80" "1.9", 0, NumberStatus::not_utf8},
    {"overlong_slash", "1.9\xc0\xaf", 0, NumberStatus::not_utf8},
    {"surrogate", "1.9\xed\xa0\x80", 0, NumberStatus::not_utf8},
    {"truncated_sequence", "1.9\xe2\x80", 0, NumberStatus::not_utf8},
    {"beyond_last_code_point", "1.9\xf4\x90\x80\x80", 0, NumberStatus::not_utf8},
    {"lead_byte_beyond_f4", "1.9\xf5\x80\x80\x80", 0, NumberStatus::not_utf8},
    {"overlong_three_bytes", "1.9\xe0\x80\xaf", 0, NumberStatus::not_utf8},
    {"overlong_four_bytes", "1.9\xf0\x80\x80\xaf", 0, NumberStatus::not_utf8},
    {"sequence_cut_by_a_lead_byte", "1.9\xe2\x80\xc2", 0, NumberStatus::not_utf8},
    {"invalid_byte_without_number", "\xb5", 0, NumberStatus::not_utf8},
    {"beyond_range", "1e999", 0, NumberStatus::too_large},
    {"beyond_range_negative", "-1e999", 0, NumberStatus::too_large},
    {"beyond_range_by_digits", std::string(400, '9'), 0, NumberStatus::too_large},
    {"beyond_range_huge_exponent", "1e99999999999999999999", 0, NumberStatus::too_large},
    {"below_range", "1e-400", 0, NumberStatus::too_small},
    {"below_range_by_zeros", "0," + std::string(400, '0') + "1", 0, NumberStatus::too_small},
    {"below_range_comma_and_digits", "0," + std::string(330, '0') + "1e5", 0,
     NumberStatus::too_small},
};

class Readings : public testing::TestWithParam<Reading> {};

TEST_P(Readings, ValueAndStatus) {
  const ParsedNumber n = parse_number(GetParam().text);
  EXPECT_EQ(n.status, GetParam().status);
  EXPECT_EQ(n.value, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(ParseNumber, Readings, testing::ValuesIn(kReadings), RowName());

TEST(ParseNumber, NegativeZeroKeepsItsSign) {
  const ParsedNumber n = parse_number("-0");
  EXPECT_EQ(n.status, NumberStatus::ok);
  EXPECT_TRUE(std::signbit(n.value));
}

constexpr auto F = Quantity::frequency;
constexpr auto L = Quantity::inductance;
constexpr auto C = Quantity::capacitance;

// A field's text: the number, then a unit of the field's quantity.
struct FieldReading {
  const char* name;
  const char* text;
  Quantity quantity;
  double value;
  NumberStatus status = NumberStatus::ok;
  std::string_view unit = {};
  std::string_view understood = {};
  std::string_view rest = {};
};

const FieldReading kFieldReadings[] = {
    {"plain_number_in_the_field_unit", "3.3", L, 3.3},
    {"hertz_prefix", "2400000kHz", F, 2.4},
    {"blank_before_unit", "1900 MHz", F, 1.9},
    {"bare_hertz_after_exponent", "1.9e9Hz", F, 1.9},
    {"terahertz", "0.0019THz", F, 1.9},
    {"frequency_m_is_mega_any_case", "1900mhz", F, 1.9},
    {"picohenry", "3300pH", L, 3.3},
    {"u_for_micro", "0.0033uH", L, 3.3},
    {"micro_sign", "0.0033\u00b5H", L, 3.3},
    {"greek_mu", "0.0000022\u03bcF", C, 2.2},
    {"bare_henry", "3.3e-9H", L, 3.3},
    {"millihenry_is_milli", "1mH", L, 1e6},
    {"femtofarad", "2200fF", C, 2.2},
    {"nanofarad", "0.0022nF", C, 2.2},
    {"bare_farad", "2.2e-12F", C, 2.2},
    {"symbol_in_lower_case", "2.2 pf", C, 2.2},
    {"prefix_alone", "3.3n", L, 3.3},
    {"prefix_alone_frequency", "1900M", F, 1.9},
    {"prefix_alone_micro", "4.7u", L, 4700},
    {"lone_f_is_femto", "2200f", C, 2.2},
    {"component_code", "3n3", L, 3.3},
    {"component_code_micro", "4u7", L, 4700},
    {"component_code_micro_sign", "4\u00b57", L, 4700},
    {"component_code_negative", "-2p2", C, -2.2},
    {"component_code_with_symbol", "2p2F", C, 2.2},
    {"component_code_with_its_unit", "4u7 uH", L, 4700},
    {"upper_case_micro_code", "4U7", L, 4700},
    {"upper_case_nano_code", "3N3", L, 3.3},
    {"upper_case_f_before_symbol_is_femto", "2200FF", C, 2.2},
    {"code_then_blank_then_its_unit", "3n3 nH", L, 3.3},
    {"no_break_space_before_unit", "1900\u00a0MHz", F, 1.9},
    {"narrow_no_break_space_after_unit", " 3.3nH\u202f", L, 3.3},
    {"decimal_comma_with_unit", "1,9 GHz", F, 1.9},
    {"name_with_prefix_name", "4.7 microhenry", L, 4700},
    {"name_of_frequency", "1.9 gigahertz", F, 1.9},
    {"plural_name", "2.2 picofarads", C, 2.2},
    {"name_in_any_case", "1900 MegaHERTZ", F, 1.9},
    {"plural_henries", "3.3 nanohenries", L, 3.3},
    {"plural_henrys", "0.0033 microhenrys", L, 3.3},
    {"bare_name", "2.2e-12 farad", C, 2.2},
    {"megahertz_is_mega", "1.9 megahertz", F, 0.0019},
    {"name_without_blank", "3.3nanohenry", L, 3.3},
    {"code_then_its_unit_name", "4u7 microhenry", L, 4700},
    {"code_first_pico", "p5", C, 0.5},
    {"code_first_two_digits", "p68", C, 0.68},
    {"code_first_nano", "n33", L, 0.33},
    {"code_first_micro", "u47", L, 470},
    {"code_first_micro_sign", "\u00b547", L, 470},
    {"code_first_greek_mu", "\u03bc47", L, 470},
    {"code_first_micro_in_capacitance", "u47", C, 470000},
    {"code_first_pico_in_inductance", "p5", L, 0.0005},
    {"code_first_negative", "-p5", C, -0.5},
    {"code_first_blanks_around", " n33\u3000", L, 0.33},
    {"code_first_with_its_unit", "p5 pF", C, 0.5},
    {"code_first_frequency", "G9", F, 0.9},
    {"code_first_second_prefix", "p5 nF", C, 0, NumberStatus::unknown_unit, "p5 nF"},
    {"code_first_text_after", "p5x", C, 0, NumberStatus::not_understood, {}, "p5", "x"},
    {"code_first_prefix_the_field_does_not_take", "p5", F, 0, NumberStatus::not_understood, {}, {},
     "p5"},
    {"code_first_upper_case_f_is_no_code", "F5", C, 0, NumberStatus::not_understood, {}, {}, "F5"},
    {"code_first_point_is_no_code", "n.33", L, 0, NumberStatus::not_understood, {}, {}, "n.33"},
    {"capital_o_for_zero", "O.33", L, 0, NumberStatus::not_understood, {}, {}, "O.33"},
    {"name_and_equals_first", "L=3.3", L, 0, NumberStatus::not_understood, {}, {}, "L=3.3"},
    {"name_and_blank_first", "Cp 2.2", C, 0, NumberStatus::not_understood, {}, {}, "Cp 2.2"},
    {"tilde_first", "~2.2", C, 0, NumberStatus::not_understood, {}, {}, "~2.2"},
    {"trailing_ideographic_space_is_no_part_of_the_text", "O.33\u3000", L, 0,
     NumberStatus::not_understood, {}, {}, "O.33"},
    {"letters_without_digits", "abc", C, 0, NumberStatus::no_number},
    {"infinity_holds_no_digit", "inf", L, 0, NumberStatus::no_number},
    {"lone_minus", "-", C, 0, NumberStatus::no_number},
    {"millihenry_name", "0.0033 millihenry", L, 3300},
    // Resistances: ohms, SI prefixes from milli to giga, resistor codes.
    {"ohms", "75", Quantity::resistance, 75},
    {"ohm_as_capital_omega", "75\u03a9", Quantity::resistance, 75},
    {"ohm_sign", "75 \u2126", Quantity::resistance, 75},
    {"kilohm_prefix_alone", "1k", Quantity::resistance, 1000},
    {"kilohm_symbol", "4.7k\u03a9", Quantity::resistance, 4700},
    {"megohm", "1M\u03a9", Quantity::resistance, 1e6},
    {"milliohm", "50m\u03a9", Quantity::resistance, 0.05},
    {"resistor_code_kilo", "4k7", Quantity::resistance, 4700},
    {"resistor_code_upper_case_kilo", "4K7", Quantity::resistance, 4700},
    {"resistor_code_r", "4R7", Quantity::resistance, 4.7},
    {"resistor_code_r_first", "R47", Quantity::resistance, 0.47},
    {"ohm_name_with_prefix_name", "2 kiloohms", Quantity::resistance, 2000},
    {"micro_code_is_no_resistance", "4u7", Quantity::resistance, 0, NumberStatus::unknown_unit,
     "u"},
    {"r_alone_is_only_a_code", "4.7R", Quantity::resistance, 0, NumberStatus::not_understood, {},
     "4.7", "R"},
    {"capacitance_in_resistance", "2.2pF", Quantity::resistance, 0, NumberStatus::wrong_unit, "pF"},
    {"ohms_in_capacitance", "2.2\u03a9", C, 0, NumberStatus::wrong_unit, "\u03a9"},
    // Percentages: a number, "%" or "percent"; no prefix.
    {"percent_sign", "5%", Quantity::percentage, 5},
    {"percent_sign_apart", " 5 % ", Quantity::percentage, 5},
    {"percent_decimal_comma", "0,5%", Quantity::percentage, 0.5},
    {"percent_name", "5 percent", Quantity::percentage, 5},
    {"percent_without_sign", "10", Quantity::percentage, 10},
    {"prefix_on_percent", "5k%", Quantity::percentage, 0, NumberStatus::unknown_unit, "k%"},
    {"prefix_alone_in_percent", "5k", Quantity::percentage, 0, NumberStatus::unknown_unit, "k"},
    {"percent_sign_twice", "5%%", Quantity::percentage, 0, NumberStatus::not_understood, {}, "5",
     "%%"},
    // A plain number: a quality factor takes no unit.
    {"plain_decimal_comma", "40,5", Quantity::plain_number, 40.5},
    {"plain_exponent", " 2.5e2 ", Quantity::plain_number, 250},
    {"plain_word_after", "40x", Quantity::plain_number, 0, NumberStatus::not_understood, {}, "40",
     "x"},
    {"plain_prefix_alone", "40k", Quantity::plain_number, 0, NumberStatus::unknown_unit, "k"},
    {"plain_percent", "40%", Quantity::plain_number, 0, NumberStatus::wrong_unit, "%"},
    {"plain_no_code", "4k7", Quantity::plain_number, 0, NumberStatus::unknown_unit, "k"},
    {"point_then_prefix_is_no_code", "3.3n3", L, 0, NumberStatus::not_understood, {}, "3.3n", "3"},
    {"exponent_then_prefix_is_no_code", "3e0n3", L, 0, NumberStatus::not_understood, {}, "3e0n",
     "3"},
    {"upper_case_f_is_no_code", "2F2", C, 0, NumberStatus::not_understood, {}, "2F", "2"},
    {"exponent_then_blank_and_digits", "1e3 900", F, 0, NumberStatus::not_understood, {}, "1e3",
     "900"},
    {"word_after_number", "3.3 approx", L, 0, NumberStatus::not_understood, {}, "3.3", "approx"},
    {"word_ending_in_symbol", "2.2 of", C, 0, NumberStatus::not_understood, {}, "2.2", "of"},
    {"brackets_after_number", "2.2 (C1)", C, 0, NumberStatus::not_understood, {}, "2.2", "(C1)"},
    {"text_after_unit", "3.3 nH (L1) ", L, 0, NumberStatus::not_understood, {}, "3.3 nH", "(L1)"},
    {"second_point", "3.31.9", L, 0, NumberStatus::not_understood, {}, "3.31", ".9"},
    {"second_number_after_unit", "1.9GHz 2", F, 0, NumberStatus::not_understood, {}, "1.9GHz",
     "2"},
    {"prefix_name_alone", "4.7 micro", L, 0, NumberStatus::not_understood, {}, "4.7", "micro"},
    {"prefix_name_apart", "1.9 giga hertz", F, 0, NumberStatus::not_understood, {}, "1.9",
     "giga hertz"},
    {"misspelt_name", "1.9 gigaherz", F, 0, NumberStatus::not_understood, {}, "1.9", "gigaherz"},
    {"symbol_and_name_mixed", "4.7 uhenry", L, 0, NumberStatus::not_understood, {}, "4.7",
     "uhenry"},
    {"exponent_letter_alone", "1.9e", F, 0, NumberStatus::not_understood, {}, "1.9", "e"},
    {"digits_after_brackets", "(3.3)", L, 0, NumberStatus::not_understood, {}, {}, "(3.3)"},
    {"comma_grouping_before_unit", "1,900MHz", F, 0, NumberStatus::grouped_digits, {}, "1,900"},
    {"comma_groups_end_before_a_longer_group", "1,234,5678", F, 0, NumberStatus::grouped_digits,
     {}, "1,234"},
    {"blank_grouping_before_unit", "1 900 MHz", F, 0, NumberStatus::grouped_digits, {}, "1 900"},
    {"blank_grouping_in_three_groups", "-1\u00a0234\u00a0567", C, 0, NumberStatus::grouped_digits,
     {}, "-1\u00a0234\u00a0567"},
    {"point_and_comma_with_unit", "1.900,5 MHz", F, 0, NumberStatus::mixed_separators},
    {"code_page_micro_before_symbol", "0.0033\xb5H", L, 0, NumberStatus::not_utf8, {}, {}, "\xb5"},
    {"unit_without_number", "nH", L, 0, NumberStatus::no_number},
    {"capacitance_in_inductance", "2.2pF", L, 0, NumberStatus::wrong_unit, "pF"},
    {"inductance_in_capacitance", "3.3 nH", C, 0, NumberStatus::wrong_unit, "nH"},
    {"frequency_in_inductance", "1.9GHz", L, 0, NumberStatus::wrong_unit, "GHz"},
    {"inductance_in_frequency", "3.3nH", F, 0, NumberStatus::wrong_unit, "nH"},
    {"component_code_with_other_symbol", "3n3F", L, 0, NumberStatus::wrong_unit, "F"},
    {"prefix_the_field_does_not_take", "1MH", L, 0, NumberStatus::unknown_unit, "MH"},
    {"small_prefix_on_hertz", "1 uHz", F, 0, NumberStatus::unknown_unit, "uHz"},
    {"other_fields_prefix_alone", "2.2 k", C, 0, NumberStatus::unknown_unit, "k"},
    {"small_prefix_alone_in_frequency", "1900n", F, 0, NumberStatus::unknown_unit, "n"},
    {"component_code_with_second_prefix", "3n3pH", L, 0, NumberStatus::unknown_unit, "n3pH"},
    {"component_code_then_second_prefix", "3n3 pH", L, 0, NumberStatus::unknown_unit, "n3 pH"},
    {"capacitance_code_then_second_prefix", "2p2 nF", C, 0, NumberStatus::unknown_unit, "p2 nF"},
    {"component_code_then_other_unit", "3n3 pF", L, 0, NumberStatus::wrong_unit, "pF"},
    {"upper_case_k_in_capacitance", "2.2K", C, 0, NumberStatus::unknown_unit, "K"},
    {"name_of_other_quantity", "2.2 picofarads", L, 0, NumberStatus::wrong_unit, "picofarads"},
    {"prefix_name_the_field_does_not_take", "1 kilohenry", L, 0, NumberStatus::unknown_unit,
     "kilohenry"},
    {"atto_on_a_symbol", "1aH", L, 0, NumberStatus::unknown_unit, "aH"},
    {"micro_alone_in_frequency", "1.9 \u00b5", F, 0, NumberStatus::unknown_unit, "\u00b5"},
    {"peta_in_a_frequency_name", "1 petahertz", F, 0, NumberStatus::unknown_unit, "petahertz"},
    {"atto_in_a_capacitance_name", "1 attofarad", C, 0, NumberStatus::unknown_unit, "attofarad"},
    {"centi_in_a_capacitance_name", "1 centifarad", C, 0, NumberStatus::unknown_unit,
     "centifarad"},
    {"milli_in_a_name_is_milli", "1.9 millihertz", F, 0, NumberStatus::unknown_unit, "millihertz"},
    {"unit_converts_beyond_range", "1e300H", L, 0, NumberStatus::too_large},
    {"unit_converts_below_range", "1e-322fF", C, 0, NumberStatus::too_small},
};

class FieldReadings : public testing::TestWithParam<FieldReading> {};

TEST_P(FieldReadings, ValueStatusAndUnit) {
  const FieldReading& r = GetParam();
  const ParsedNumber n = parse_number(r.text, r.quantity);
  EXPECT_EQ(n.status, r.status);
  EXPECT_DOUBLE_EQ(n.value, r.value);
  EXPECT_EQ(n.unit, r.unit);
  EXPECT_EQ(n.understood, r.understood);
  EXPECT_EQ(n.rest, r.rest);
}

INSTANTIATE_TEST_SUITE_P(ParseNumber, FieldReadings, testing::ValuesIn(kFieldReadings),
                         RowName());

// The units a message lists for each quantity, from its unit table.
struct UnitListRow {
  const char* name;
  Quantity quantity;
  const char* list;
};

const UnitListRow kUnitLists[] = {
    {"frequency", F, "Hz, kHz, MHz, GHz, THz"},
    {"inductance", L, "fH, pH, nH, uH, mH, H"},
    {"capacitance", C, "fF, pF, nF, uF, mF, F"},
    {"resistance", Quantity::resistance, "m\u03a9, \u03a9, k\u03a9, M\u03a9, G\u03a9"},
    {"percentage", Quantity::percentage, "%"},
    {"plain_number", Quantity::plain_number, ""},
};

class UnitLists : public testing::TestWithParam<UnitListRow> {};

TEST_P(UnitLists, InAscendingPower) { EXPECT_EQ(unit_list(GetParam().quantity), GetParam().list); }

INSTANTIATE_TEST_SUITE_P(Units, UnitLists, testing::ValuesIn(kUnitLists), RowName());

// Every unit a message lists reads back in its own quantity and no other.
TEST(Units, EveryListedUnitReadsInItsQuantityOnly) {
  for (const QuantityUnits& units : kQuantityUnits) {
    const std::string list = unit_list(units.quantity);
    for (std::size_t at = 0; at < list.size();) {
      const std::size_t comma = std::min(list.find(", ", at), list.size());
      std::string text = "1";
      text.append(list, at, comma - at);
      at = comma + 2;
      for (const QuantityUnits& other : kQuantityUnits) {
        const ParsedNumber n = parse_number(text, other.quantity);
        EXPECT_EQ(n.status == NumberStatus::ok, other.quantity == units.quantity)
            << text << " as " << other.name;
      }
    }
  }
}

TEST(ParseNumber, UnitConvertsWithOneRounding) {
  // 1900 MHz is 1900e-3 GHz rounded once, the double nearest 1.9.
  EXPECT_EQ(parse_number("1900MHz", Quantity::frequency).value, 1.9);
  EXPECT_EQ(parse_number("3300pH", Quantity::inductance).value, 3.3);
  EXPECT_EQ(parse_number("0.1e1nF", Quantity::capacitance).value, 1000);
}

struct Formatting {
  const char* name;
  double value;
  std::string_view pattern;
  const char* text;
};

const Formatting kFormattings[] = {
    {"two_decimals", 1.9, kPatternTwoDecimals, "  1.90"},
    {"rounds_down", 0.074, kPatternTwoDecimals, "  0.07"},
    {"one_decimal", 33.49999, kPatternOneDecimal, "  33.5"},
    {"no_decimals_keeps_point", 483.93, kPatternNoDecimals, "  484."},
    {"zero", 0.0, kPatternTwoDecimals, "  0.00"},
    {"integer_part_in_full", 1234567.891, kPatternTwoDecimals, "  1234567.89"},
    {"no_grouping_large", 1e20, kPatternNoDecimals, "  100000000000000000000."},
    {"negative_after_spaces", -1.25, kPatternTwoDecimals, "  -1.25"},
    {"negative_rounding_to_zero", -0.004, kPatternTwoDecimals, "  0.00"},
    {"negative_zero", -0.0, kPatternOneDecimal, "  0.0"},
    {"negative_no_decimals", -0.4, kPatternNoDecimals, "  0."},
    // Rounding is on the exact binary value: 2.675 is stored just below.
    {"binary_value_rounds", 2.675, kPatternTwoDecimals, "  2.67"},
    {"exact_half_to_even", 0.125, kPatternTwoDecimals, "  0.12"},
    {"carry_into_integer", 9.995000001, kPatternTwoDecimals, "  10.00"},
    {"tiny", 5e-324, kPatternTwoDecimals, "  0.00"},
    {"infinity", std::numeric_limits<double>::infinity(), kPatternTwoDecimals, ""},
    {"nan", std::numeric_limits<double>::quiet_NaN(), kPatternOneDecimal, ""},
    {"other_prefix_and_zeros", 3.14159, "x000.000", "x003.142"},
    {"pattern_without_zero", 1.0, "  ##.00", ""},
    {"pattern_with_trailing_text", 1.0, "  ##0.00 pF", ""},
};

class Formattings : public testing::TestWithParam<Formatting> {};

TEST_P(Formattings, Text) {
  EXPECT_EQ(format_number(GetParam().value, GetParam().pattern), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(FormatNumber, Formattings, testing::ValuesIn(kFormattings), RowName());

TEST(FormatNumber, LargestDoubleIsWrittenInFull) {
  const std::string text = format_number(std::numeric_limits<double>::max(), kPatternTwoDecimals);
  EXPECT_EQ(text.size(), 2 + 309 + 3u);
  EXPECT_EQ(text.substr(0, 8), "  179769");
  EXPECT_EQ(text.substr(text.size() - 3), ".00");
}

}  // namespace
}  // namespace veltrane
