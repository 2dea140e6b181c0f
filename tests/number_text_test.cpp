// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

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
    {"second_point_ends_number", "1,5.5", 1.5, NumberStatus::ok},
    {"leading_point", ".5", 0.5, NumberStatus::ok},
    {"trailing_point", "7.", 7, NumberStatus::ok},
    {"exponent", "1.5e3", 1500, NumberStatus::ok},
    {"signed_exponent", "25E-1", 2.5, NumberStatus::ok},
    {"exponent_without_digits", "3.3e", 3.3, NumberStatus::ok},
    {"exponent_sign_without_digits", "3.3e+", 3.3, NumberStatus::ok},
    {"text_after_number_ignored", "3.3nH", 3.3, NumberStatus::ok},
    {"many_digits", "0.1000000000000000055511151231257827021181583404541015625", 0.1,
     NumberStatus::ok},
    {"subnormal", "5e-324", 5e-324, NumberStatus::ok},
    {"largest", "1.7976931348623157e308", std::numeric_limits<double>::max(), NumberStatus::ok},
    {"zero_with_huge_exponent", "0e99999999999999999999", 0, NumberStatus::ok},
    {"embedded_nul_ends_number", std::string("4.5\0" "9", 5), 4.5, NumberStatus::ok},
    {"empty", "", 0, NumberStatus::no_number},
    {"blanks_only", "  \t", 0, NumberStatus::no_number},
    {"sign_only", "-", 0, NumberStatus::no_number},
    {"point_only", ".", 0, NumberStatus::no_number},
    {"blank_after_sign", "- 5", 0, NumberStatus::no_number},
    {"letters_first", "abc1.9", 0, NumberStatus::no_number},
    {"inf", "inf", 0, NumberStatus::no_number},
    {"nan", "nan", 0, NumberStatus::no_number},
    {"infinity", "-Infinity", 0, NumberStatus::no_number},
    {"hex", "0x1p3", 0, NumberStatus::ok},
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
    {"point_then_prefix_is_no_code", "3.3n3", L, 3.3},
    {"exponent_then_prefix_is_no_code", "3e0n3", L, 3},
    {"words_after_number_ignored", "3.3 approx", L, 3.3},
    {"word_ending_in_symbol_ignored", "2.2 of", C, 2.2},
    {"brackets_after_number_ignored", "2.2 (C1)", C, 2.2},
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
}

INSTANTIATE_TEST_SUITE_P(ParseNumber, FieldReadings, testing::ValuesIn(kFieldReadings),
                         RowName());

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
