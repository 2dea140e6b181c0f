// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "veltrane/calculate.h"
#include "veltrane/network.h"
#include "row_name.h"

namespace veltrane {
namespace {

using test::PrintTo;

using Texts = std::array<std::string, 10>;

Texts texts_of(const DisplayTexts& d) {
  Texts t;
  for (std::size_t i = 0; i < kDisplayOrder.size(); ++i) t[i] = d.*kDisplayOrder[i].text;
  return t;
}

struct Row {
  const char* name;
  const char* freq;
  const char* lp;
  const char* cp;
  Texts texts;
};

// The reference rows: every text exactly, leading spaces included.
const Row kRows[] = {
    {"initial_texts", "1.9", "3.3", "2.2",
     {"  1.90", "  3.80", "  5.70", "  1.87", "  0.07 pF", " Cap", "  1.67 pF", " Cap", "  1.96 pF",
      " Cap"}},
    {"fundamental_inductive", "1.0", "3.3", "2.2",
     {"  1.00", "  2.00", "  3.00", "  1.87", "  4.63 nH", " Ind", "  0.28 pF", " Cap", "  1.35 pF",
      " Cap"}},
    {"one_and_no_decimals", "0.2", "30", "2.2",
     {"  0.20", "  0.40", "  0.60", "  0.62", "  33.5 nH", " Ind", "  51.4 nH", " Ind", "  484. nH",
      " Ind"}},
    {"large_inductance", "0.05", "300", "10",
     {"  0.05", "  0.10", "  0.15", "  0.09", "  426. nH", " Ind", "  1.56 pF", " Cap", "  6.25 pF",
      " Cap"}},
    {"no_inductance", "1.9", "0", "2.2",
     {"  1.90", "  3.80", "  5.70", " -- ", "  0.00 nH", " Ind", "  0.00 nH", " Ind", "  0.00 nH",
      " Ind"}},
    {"no_capacitance", "1.9", "3.3", "0",
     {"  1.90", "  3.80", "  5.70", " -- ", "  3.30 nH", " Ind", "  3.30 nH", " Ind", "  3.30 nH",
      " Ind"}},
    // A missing value may be empty or hold letters: both read as 0.
    {"empty_inductance", "1.9", "", "2.2",
     {"  1.90", "  3.80", "  5.70", " -- ", "  0.00 nH", " Ind", "  0.00 nH", " Ind", "  0.00 nH",
      " Ind"}},
    {"letters_for_capacitance", "1.9", "3.3", "abc",
     {"  1.90", "  3.80", "  5.70", " -- ", "  3.30 nH", " Ind", "  3.30 nH", " Ind", "  3.30 nH",
      " Ind"}},
    // The field's own units, with a decimal comma.
    {"units_and_comma", " 1,9 GHz", "3.3nH", "2,2 pF",
     {"  1.90", "  3.80", "  5.70", "  1.87", "  0.07 pF", " Cap", "  1.67 pF", " Cap", "  1.96 pF",
      " Cap"}},
    {"units_convert_to_the_field_unit", "1900 MHz", "0.0033uH", "2200fF",
     {"  1.90", "  3.80", "  5.70", "  1.87", "  0.07 pF", " Cap", "  1.67 pF", " Cap", "  1.96 pF",
      " Cap"}},
    {"prefixes_alone", "1900M", "3.3n", "2.2p",
     {"  1.90", "  3.80", "  5.70", "  1.87", "  0.07 pF", " Cap", "  1.67 pF", " Cap", "  1.96 pF",
      " Cap"}},
    {"component_codes", "1.9", "3n3", "2p2",
     {"  1.90", "  3.80", "  5.70", "  1.87", "  0.07 pF", " Cap", "  1.67 pF", " Cap", "  1.96 pF",
      " Cap"}},
    // As pasted from a data sheet: no-break and narrow no-break spaces.
    {"pasted_no_break_spaces", "1900\u00a0MHz", "\u00a03.3\u202fnH", "2,2\u2009pF",
     {"  1.90", "  3.80", "  5.70", "  1.87", "  0.07 pF", " Cap", "  1.67 pF", " Cap", "  1.96 pF",
      " Cap"}},
    {"unit_names", "1.9 gigahertz", "3.3 nanohenries", "2.2 picofarads",
     {"  1.90", "  3.80", "  5.70", "  1.87", "  0.07 pF", " Cap", "  1.67 pF", " Cap", "  1.96 pF",
      " Cap"}},
    {"microhenry_by_name", "1", "4.7 microhenry", "",
     {"  1.00", "  2.00", "  3.00", " -- ", "  4700. nH", " Ind", "  4700. nH", " Ind",
      "  4700. nH", " Ind"}},
    {"megahertz_by_name", "1900 megahertz", "3.3", "2.2",
     {"  1.90", "  3.80", "  5.70", "  1.87", "  0.07 pF", " Cap", "  1.67 pF", " Cap", "  1.96 pF",
      " Cap"}},
    {"decimal_commas", "1,90", "3,3", "0,022e2",
     {"  1.90", "  3.80", "  5.70", "  1.87", "  0.07 pF", " Cap", "  1.67 pF", " Cap", "  1.96 pF",
      " Cap"}},
    // A missing part is absent: the inductor alone is Lp at every frequency,
    // without an inductor the network is a short.
    {"inductor_alone", "2.4", "1000", "0",
     {"  2.40", "  4.80", "  7.20", " -- ", "  1000. nH", " Ind", "  1000. nH", " Ind",
      "  1000. nH", " Ind"}},
    {"inductor_alone_in_micro", "1", "4u7", "",
     {"  1.00", "  2.00", "  3.00", " -- ", "  4700. nH", " Ind", "  4700. nH", " Ind",
      "  4700. nH", " Ind"}},
    {"inductor_alone_far_above", "3000", "3.3", "0",
     {"  3000.00", "  6000.00", "  9000.00", " -- ", "  3.30 nH", " Ind", "  3.30 nH", " Ind",
      "  3.30 nH", " Ind"}},
    {"short_far_above", "20000", "0", "2.2",
     {"  20000.00", "  40000.00", "  60000.00", " -- ", "  0.00 nH", " Ind", "  0.00 nH", " Ind",
      "  0.00 nH", " Ind"}},
    // Both negative: the root is of a positive product; values keep their sign.
    {"both_negative", "1.9", "-3.3", "-2.2",
     {"  1.90", "  3.80", "  5.70", "  1.87", "  -0.07 pF", " Cap", "  -1.67 pF", " Cap",
      "  -1.96 pF", " Cap"}},
    {"both_negative_inductive", "0.5", "-3.3", "-2.2",
     {"  0.50", "  1.00", "  1.50", "  1.87", "  -3.55 nH", " Ind", "  -4.63 nH", " Ind",
      "  -9.29 nH", " Ind"}},
};

class CalculateRows : public testing::TestWithParam<Row> {};

TEST_P(CalculateRows, TextForText) {
  const Row& row = GetParam();
  const DisplayTexts d = run_calculate(row.freq, row.lp, row.cp);
  EXPECT_TRUE(d.complete()) << d.message;
  EXPECT_EQ(d.produced, 10u);
  EXPECT_EQ(texts_of(d), row.texts);
  EXPECT_TRUE(d.message.empty());
}

INSTANTIATE_TEST_SUITE_P(Reference, CalculateRows, testing::ValuesIn(kRows), RowName());

TEST(Calculate, RepeatedCallsGiveIdenticalTexts) {
  EXPECT_EQ(texts_of(run_calculate("1.9", "3.3", "2.2")), texts_of(run_calculate("1.9", "3.3", "2.2")));
}

// Inductive values choose decimals by strict thresholds at 10.1 and 100.1 nH.
// With Cp missing the value is Lp itself, so Lp's shortest text gives it.
std::string lp_text_giving(double target) {
  char buffer[64];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, target).ptr);
}

struct Threshold {
  const char* name;
  double value;
  const char* eff;
};

const Threshold kThresholds[] = {
    {"just_below_ten_one", std::nextafter(10.1, 0.0), "  10.10 nH"},
    {"exactly_ten_one", 10.1, "  10.1 nH"},
    {"just_below_hundred_one", std::nextafter(100.1, 0.0), "  100.1 nH"},
    {"exactly_hundred_one", 100.1, "  100. nH"},
    {"large", 12345.6, "  12346. nH"},
};

class Thresholds : public testing::TestWithParam<Threshold> {};

TEST_P(Thresholds, PickDecimals) {
  const std::string lp = lp_text_giving(GetParam().value);
  ASSERT_FALSE(lp.empty()) << "no Lp gives " << GetParam().value;
  const DisplayTexts d = run_calculate("1e-6", lp, "0");
  ASSERT_TRUE(d.complete()) << d.message;
  EXPECT_EQ(d.eff_txt, GetParam().eff);
  EXPECT_EQ(d.LC_txt, " Ind");
}

INSTANTIATE_TEST_SUITE_P(Inductive, Thresholds, testing::ValuesIn(kThresholds), RowName());

TEST(Calculate, CapacitiveValuesAlwaysTakeTwoDecimals) {
  // Far above resonance the effective capacitance approaches Cp.
  const DisplayTexts d = run_calculate("1000", "3.3", "250");
  ASSERT_TRUE(d.complete()) << d.message;
  EXPECT_EQ(d.LC_txt, " Cap");
  EXPECT_EQ(d.eff_txt, "  250.00 pF");
}

// Each invalid operation stops at its place in display order, with its own cause.
struct Failure {
  const char* name;
  std::string_view freq;
  std::string_view lp;
  std::string_view cp;
  CalculateFailure failure;
  std::size_t produced;
  const char* message_part;
};

const Failure kFailures[] = {
    {"zero_frequency", "0", "3.3", "2.2", CalculateFailure::zero_frequency, 3,
     "The frequency is 0. Enter a positive frequency."},
    {"zero_frequency_only_inductor", "0", "3.3", "", CalculateFailure::zero_frequency, 3,
     "frequency is 0"},
    // With neither Lp nor Cp the zero frequency is met only in the first harmonic.
    {"zero_frequency_in_harmonic", "0", "", "", CalculateFailure::zero_frequency, 4,
     "frequency is 0"},
    {"zero_frequency_short", "0", "", "2.2", CalculateFailure::zero_frequency, 3, "frequency is 0"},
    {"negative_frequency", "-1.9", "3.3", "2.2", CalculateFailure::negative_frequency, 3,
     "The frequency is negative. Enter a positive frequency."},
    {"negative_frequency_without_parts", "-1.9", "", "", CalculateFailure::negative_frequency, 3,
     "The frequency is negative."},
    // Rounded across the resonance, the value would be negative: at resonance.
    {"rounded_across_resonance", "1.867892286594625", "3.3", "2.2",
     CalculateFailure::resonance_at_harmonic, 4, "exactly at resonance at Fo,"},
    {"capacitance_unit_in_lp", "1.9", "2.2pF", "2.2", CalculateFailure::wrong_unit, 3,
     "Lp (nH) holds \"pF\", a unit of capacitance. Enter an inductance, such as 3.3, 3.3nH or "
     "3n3."},
    {"inductance_unit_in_cp", "1.9", "3.3", "3.3 nH", CalculateFailure::wrong_unit, 3,
     "Cp (pF) holds \"nH\", a unit of inductance. Enter a capacitance"},
    {"frequency_unit_in_cp", "1.9", "3.3", "1.9GHz", CalculateFailure::wrong_unit, 3,
     "Cp (pF) holds \"GHz\", a unit of frequency."},
    {"inductance_unit_in_frequency", "3.3nH", "3.3", "2.2", CalculateFailure::wrong_unit, 0,
     "Freq (GHz) holds \"nH\", a unit of inductance. Enter a frequency"},
    {"typo_second_point", "1.9", "3.31.9", "2.2", CalculateFailure::not_understood, 3,
     "Lp (nH) holds \"3.31.9\": after 3.31 comes \".9\", which is not a unit of inductance. "
     "Enter a number such as 3.3, 3.3nH or 3n3."},
    {"word_after_number", "1.9", "3.3 approx", "2.2", CalculateFailure::not_understood, 3,
     "Lp (nH) holds \"3.3 approx\": after 3.3 comes \"approx\", which is not a unit of "
     "inductance."},
    {"brackets_after_unit", "1.9", "3.3", "2.2pF (C1)", CalculateFailure::not_understood, 3,
     "Cp (pF) holds \"2.2pF (C1)\": after 2.2pF comes \"(C1)\", and nothing may follow the "
     "unit. Enter a number such as 2.2, 2.2pF or 2p2."},
    {"prefix_apart_from_its_symbol", "1.9", "3.3 n H", "2.2", CalculateFailure::not_understood, 3,
     "Lp (nH) holds \"3.3 n H\": after 3.3 n comes \"H\", and nothing may follow the unit."},
    {"point_after_a_micro_unit", "1.9", "0.0033\xC2\xB5H.", "2.2", CalculateFailure::not_understood,
     3, "after 0.0033\xC2\xB5H comes \".\", and nothing may follow the unit."},
    {"arithmetic_in_frequency", "1.9/2", "3.3", "2.2", CalculateFailure::not_understood, 0,
     "Freq (GHz) holds \"1.9/2\": after 1.9 comes \"/2\", which is not a unit of frequency. "
     "Enter a number such as 1.9, 1.9GHz or 1900MHz."},
    {"sum_in_frequency", "1.9+0.1", "3.3", "2.2", CalculateFailure::not_understood, 0,
     "after 1.9 comes \"+0.1\""},
    {"misspelt_unit_name", "1.9 gigaherz", "3.3", "2.2", CalculateFailure::not_understood, 0,
     "after 1.9 comes \"gigaherz\""},
    // A text holding a digit is never a missing part: refused, quoted.
    {"capital_o_for_zero", "1.9", "O.33", "2.2", CalculateFailure::not_understood, 3,
     "Lp (nH) holds \"O.33\", which does not begin with a number. Enter a number such as 3.3, "
     "3.3nH or 3n3."},
    {"name_and_equals_first", "1.9", "L=3.3", "2.2", CalculateFailure::not_understood, 3,
     "Lp (nH) holds \"L=3.3\", which does not begin with a number."},
    {"name_and_blank_first", "1.9", "3.3", "Cp 2.2", CalculateFailure::not_understood, 3,
     "Cp (pF) holds \"Cp 2.2\", which does not begin with a number. Enter a number such as 2.2"},
    {"tilde_first", "1.9", "3.3", "~2.2", CalculateFailure::not_understood, 3,
     "Cp (pF) holds \"~2.2\", which does not begin with a number."},
    {"letters_before_frequency", "f=1.9", "3.3", "2.2", CalculateFailure::not_understood, 0,
     "Freq (GHz) holds \"f=1.9\", which does not begin with a number."},
    {"code_first_prefix_the_field_does_not_take", "1.9", "3.3", "k5", CalculateFailure::not_understood,
     3, "Cp (pF) holds \"k5\", which does not begin with a number."},
    // The blanks around a text are no part of it, U+3000 as any other.
    {"trailing_ideographic_space_not_quoted", "1.9", "O.33\u3000", "2.2",
     CalculateFailure::not_understood, 3, "Lp (nH) holds \"O.33\", which"},
    {"ideographic_space_after_the_rest_not_quoted", "1.9", "3.3x\u3000", "2.2",
     CalculateFailure::not_understood, 3, "after 3.3 comes \"x\", which"},
    {"no_leading_number", "1.9", "(3.3)", "2.2", CalculateFailure::not_understood, 3,
     "Lp (nH) holds \"(3.3)\", which does not begin with a number. Enter a number such as 3.3"},
    {"control_character_shown", "1.9", std::string_view("3.3\0x", 5), "2.2",
     CalculateFailure::not_understood, 3, "after 3.3 comes \"\\x00x\""},
    {"delete_character_shown", "1.9", "3.3\x7f", "2.2", CalculateFailure::not_understood, 3,
     "after 3.3 comes \"\\x7F\""},
    // A long text is cut at a whole character, with an ellipsis.
    {"long_text_cut_at_a_character", "1.9",
     "3.3 x\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
     "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
     "2.2", CalculateFailure::not_understood, 3,
     "holds \"3.3 x\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
     "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u2026\": after 3.3"},
    {"comma_grouping_of_a_thousand", "1,000", "3.3", "2.2", CalculateFailure::ambiguous_number, 0,
     "1,000 may mean 1000 (digits grouped) or 1 (a decimal comma); write 1000 or 1."},
    {"comma_grouping", "1,900MHz", "3.3", "2.2", CalculateFailure::ambiguous_number, 0,
     "Freq (GHz) holds \"1,900MHz\": 1,900 may mean 1900 (digits grouped) or 1.9 (a decimal "
     "comma); write 1900 or 1.9."},
    {"comma_grouping_of_five_digits", "1.9", "12,345", "2.2", CalculateFailure::ambiguous_number,
     3, "12,345 may mean 12345 (digits grouped) or 12.345 (a decimal comma); write 12345 or "
     "12.345."},
    {"comma_grouping_of_millions", "1,234,567", "3.3", "2.2", CalculateFailure::ambiguous_number,
     0, "1,234,567 groups digits with commas; write 1234567."},
    {"blank_grouping", "1 900 MHz", "3.3", "2.2", CalculateFailure::ambiguous_number, 0,
     "Freq (GHz) holds \"1 900 MHz\": 1 900 may mean 1900 (digits grouped) or 1 and a second "
     "number; write 1900 or 1."},
    {"point_and_comma", "1.9", "3.3", "2.200,5", CalculateFailure::ambiguous_number, 3,
     "Cp (pF) holds \"2.200,5\", with both \".\" and \",\""},
    {"code_page_micro", "1.9", "0.0033\xb5H", "2.2", CalculateFailure::not_utf8, 3,
     "Lp (nH) cannot be read: byte 0xB5 is not UTF-8; type \u00b5 or u."},
    {"dos_code_page_micro", "1.9", "0.0033\xe6H", "2.2", CalculateFailure::not_utf8, 3,
     "Lp (nH) cannot be read: byte 0xE6 is not UTF-8; type \u00b5 or u."},
    {"other_byte_not_utf8", "1.9\xe9", "3.3", "2.2", CalculateFailure::not_utf8, 0,
     "Freq (GHz) cannot be read: byte 0xE9 is not UTF-8. Enter a number such as 1.9"},
    {"code_then_blank_then_other_unit", "1.9", "3n3 pF", "2.2", CalculateFailure::wrong_unit, 3,
     "Lp (nH) holds \"pF\", a unit of capacitance."},
    {"code_then_blank_then_second_prefix", "1.9", "3.3", "2p2 nF", CalculateFailure::wrong_unit,
     3, "Cp (pF) holds \"p2 nF\", which is not one of its units"},
    {"upper_case_k_in_cp", "1.9", "3.3", "2.2K", CalculateFailure::wrong_unit, 3,
     "Cp (pF) holds \"K\", which is not one of its units"},
    {"prefix_lp_does_not_take", "1.9", "1MH", "2.2", CalculateFailure::wrong_unit, 3,
     "Lp (nH) holds \"MH\", which is not one of its units (fH, pH, nH, uH, mH, H)."},
    {"unit_beyond_range", "1.9", "1e300H", "2.2", CalculateFailure::input_too_large, 3,
     "Lp (nH) holds a number too large"},
    {"no_frequency", "", "3.3", "2.2", CalculateFailure::no_frequency, 3, "Freq (GHz) holds no number"},
    {"letters_for_frequency", "GHz", "3.3", "2.2", CalculateFailure::no_frequency, 3,
     "Freq (GHz) holds no number"},
    {"opposite_signs", "1.9", "-3.3", "2.2", CalculateFailure::opposite_signs, 3, "same sign"},
    {"negative_without_capacitance", "1.9", "-3.3", "", CalculateFailure::opposite_signs, 3,
     "same sign"},
    {"negative_without_inductance", "1.9", "", "-2.2", CalculateFailure::opposite_signs, 3,
     "same sign"},
    {"underflow_in_reactance", "0.01", "5e-324", "2.2", CalculateFailure::too_small, 3, "too small"},
    // Tiny but not zero: dividing by it overflows, and the cause is its size.
    {"tiny_inductance", "1", "1e-320", "2.2", CalculateFailure::too_small, 3, "too small"},
    {"underflow_in_resonance", "1", "1e-200", "1e-200", CalculateFailure::too_small, 3, "too small"},
    {"overflow_in_reactance", "1", "1e308", "2.2", CalculateFailure::too_large, 3, "too large"},
    {"overflow_of_third_harmonic", "1e308", "3.3", "2.2", CalculateFailure::too_large, 1,
     "too large"},
    {"frequency_beyond_range", "1e999", "3.3", "2.2", CalculateFailure::input_too_large, 0,
     "Freq (GHz) holds a number too large"},
    {"inductance_beyond_range", "1.9", "-1e400", "2.2", CalculateFailure::input_too_large, 3,
     "Lp (nH) holds a number too large"},
    {"capacitance_below_range", "1.9", "3.3", "1e-400", CalculateFailure::input_too_small, 3,
     "Cp (pF) holds a number too small"},
};

class Failures : public testing::TestWithParam<Failure> {};

TEST_P(Failures, StopInDisplayOrderWithTheirCause) {
  const Failure& f = GetParam();
  const DisplayTexts d = run_calculate(f.freq, f.lp, f.cp);
  EXPECT_FALSE(d.complete());
  EXPECT_EQ(d.failure, f.failure);
  EXPECT_EQ(d.produced, f.produced);
  EXPECT_NE(d.message.find(f.message_part), std::string::npos) << d.message;
  const Texts t = texts_of(d);
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (i < d.produced) {
      EXPECT_FALSE(t[i].empty()) << kDisplayOrder[i].name;
    } else {
      EXPECT_TRUE(t[i].empty()) << kDisplayOrder[i].name;
    }
    EXPECT_EQ(t[i].find("inf"), std::string::npos);
    EXPECT_EQ(t[i].find("nan"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(InvalidOperations, Failures, testing::ValuesIn(kFailures), RowName());

// A component code with its prefix first gives the texts of the value written out.
struct CodeFirst {
  const char* name;
  InputTexts code;
  InputTexts written_out;
};

const CodeFirst kCodesFirst[] = {
    {"pico_in_cp", {"1.9", "3.3", "p5"}, {"1.9", "3.3", "0.5"}},
    {"two_digits_in_cp", {"1.9", "3.3", "p68"}, {"1.9", "3.3", "0.68"}},
    {"nano_in_lp", {"1.9", "n33", "2.2"}, {"1.9", "0.33", "2.2"}},
    {"micro_in_lp", {"0.1", "u47", "2.2"}, {"0.1", "470", "2.2"}},
    {"micro_sign_in_lp", {"0.1", "\u00b547", "2.2"}, {"0.1", "470", "2.2"}},
    {"giga_in_frequency", {"G9", "3.3", "2.2"}, {"0.9", "3.3", "2.2"}},
};

class CodesFirst : public testing::TestWithParam<CodeFirst> {};

TEST_P(CodesFirst, ReadAsTheValueWrittenOut) {
  const DisplayTexts code = run_calculate(GetParam().code);
  const DisplayTexts written_out = run_calculate(GetParam().written_out);
  ASSERT_TRUE(written_out.complete()) << written_out.message;
  EXPECT_TRUE(code.complete()) << code.message;
  EXPECT_EQ(texts_of(code), texts_of(written_out));
}

INSTANTIATE_TEST_SUITE_P(Calculate, CodesFirst, testing::ValuesIn(kCodesFirst), RowName());

TEST(Calculate, ResonanceAtHarmonicNamesTheHarmonic) {
  // B1 = 1/XC - 1/XL is exactly 0 when XL == XC. With w1 exactly 1, Lp = 1000
  // and Cp = 1 give XL = XC = 1000.
  double freq = 1.0 / (kPi * 2);
  while (freq * (kPi * 2) < 1.0) freq = std::nextafter(freq, 1.0);
  while (freq * (kPi * 2) > 1.0) freq = std::nextafter(freq, 0.0);
  ASSERT_EQ(freq * (kPi * 2), 1.0);
  char buffer[64];
  const std::string text(buffer, std::to_chars(buffer, buffer + sizeof buffer, freq).ptr);

  const DisplayTexts d = run_calculate(text, "1000", "1");
  ASSERT_EQ(d.failure, CalculateFailure::resonance_at_harmonic) << d.message;
  EXPECT_EQ(d.produced, 3u);
  EXPECT_NE(d.message.find("resonance at Fo,"), std::string::npos) << d.message;
}

}  // namespace
}  // namespace veltrane
