// SPDX-License-Identifier: MIT
#include "veltrane/analysis.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include "row_name.h"
#include "veltrane/calculate.h"
#include "veltrane/extra_fields.h"
#include "veltrane/network.h"

namespace veltrane {
namespace {

using test::PrintTo;

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();  // "no value" in a row

// Reactance and susceptance checked by hand with the closed form of a
// parallel LC, X = wL / (1 - w^2 LC), and the ratio as n freq / Fres, to six
// digits (pi is 3.1415926 as everywhere).
struct ReferenceRow {
  std::string name;
  NetworkInputs in;
  double resonance;  // GHz or kNone
  double reactance[3];
  double susceptance_ms[3];
  double ratio[3];
};


class AnalysisOfReferenceRows : public testing::TestWithParam<ReferenceRow> {};

void expect_near(const std::optional<double>& got, double want, const char* what) {
  if (std::isnan(want)) {
    EXPECT_FALSE(got.has_value()) << what;
    return;
  }
  ASSERT_TRUE(got.has_value()) << what;
  EXPECT_NEAR(*got, want, std::fabs(want) * 1e-5 + 1e-12) << what;
}

TEST_P(AnalysisOfReferenceRows, MatchesTheHandCheckedValuesAndTheTenTexts) {
  const ReferenceRow& row = GetParam();
  const NetworkAnalysis a = analyse_network(row.in);
  const NetworkResult r = evaluate_network(row.in);
  ASSERT_TRUE(a.ok());
  expect_near(a.resonance_ghz, row.resonance, "resonance");
  EXPECT_FALSE(a.tolerance.has_value());
  EXPECT_FALSE(a.resonance_range.has_value());
  for (std::size_t n = 0; n < 3; ++n) {
    const HarmonicAnalysis& h = a.harmonics[n];
    SCOPED_TRACE("harmonic " + std::to_string(n + 1));
    EXPECT_EQ(h.n, static_cast<int>(n) + 1);
    expect_near(h.freq_ghz, row.in.freq * static_cast<double>(n + 1), "frequency");
    expect_near(h.reactance_ohm, row.reactance[n], "reactance");
    expect_near(h.susceptance_ms, row.susceptance_ms[n], "susceptance");
    expect_near(h.ratio_to_resonance, row.ratio[n], "ratio");
    // Verdict and value are the evaluation's, bit for bit.
    ASSERT_TRUE(h.kind.has_value());
    EXPECT_EQ(*h.kind, r.harmonics[n].kind);
    EXPECT_EQ(*h.value, r.harmonics[n].value);
    EXPECT_EQ(h.verdict, Verdict::not_checked);
    EXPECT_FALSE(h.value_range.has_value());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AnalysisOfReferenceRows,
    testing::Values(
        ReferenceRow{"initial_texts", {1.9, 3.3, 2.2}, 1.86789,
                     {-1136.17, -25.1031, -14.2187}, {0.88015, 39.8356, 70.33},
                     {1.01719, 2.03438, 3.05157}},
        ReferenceRow{"fundamental_inductive", {1.0, 3.3, 2.2}, 1.86789,
                     {29.0649, -283.155, -39.3813}, {-34.4058, 3.53163, 25.3928},
                     {0.535363, 1.07073, 1.60609}},
        ReferenceRow{"all_inductive", {0.2, 30, 2.2}, 0.61951,
                     {42.0854, 129.304, 1824.36}, {-23.7612, -7.73371, -0.548137},
                     {0.322836, 0.645672, 0.968508}},
        ReferenceRow{"low_frequency", {0.05, 300, 10}, 0.0918882,
                     {133.891, -1022.47, -169.837}, {-7.46874, 0.97802, 5.888},
                     {0.54414, 1.08828, 1.63242}},
        ReferenceRow{"no_capacitor_is_the_inductor_alone", {1.9, 3.3, 0}, kNone,
                     {39.3956, 78.7911, 118.187}, {-25.3836, -12.6918, -8.46119},
                     {kNone, kNone, kNone}},
        ReferenceRow{"no_inductor_is_a_short", {1.9, 0, 2.2}, kNone, {0, 0, 0},
                     {kNone, kNone, kNone}, {kNone, kNone, kNone}}),
    RowName{});

// The verdicts of the analysis are those of the ten texts for any input the
// texts complete, also for inputs written with units.
TEST(Analysis, VerdictsAreThoseOfTheTenTexts) {
  const char* const rows[][3] = {{"1.9", "3.3", "2.2"},   {"1.0", "3.3", "2.2"},
                                 {"0.5", "3.3", "2.2"},   {"1900MHz", "3n3", "2p2"},
                                 {"2.4", "1000", "0"},    {"20000", "0", "2.2"},
                                 {"1.9", "-3.3", "-2.2"}, {"0.93", "3.3", "2.2"}};
  for (const auto& row : rows) {
    const DisplayTexts texts = run_calculate(row[0], row[1], row[2]);
    const InputReading reading = read_inputs(row[0], row[1], row[2]);
    ASSERT_TRUE(texts.complete() && reading.ok()) << row[0];
    const NetworkAnalysis a = analyse_network(reading.inputs, Tolerance{0, 0});
    const std::string* types[] = {&texts.LC_txt, &texts.LC2_txt, &texts.LC3_txt};
    for (std::size_t n = 0; n < 3; ++n) {
      const bool capacitive = *a.harmonics[n].kind == ReactanceKind::Capacitive;
      EXPECT_EQ(capacitive ? " Cap" : " Ind", *types[n]) << row[0] << " harmonic " << n + 1;
      // No tolerance at all: the verdict holds and the range is the value.
      EXPECT_EQ(a.harmonics[n].verdict, Verdict::holds);
      EXPECT_EQ(a.harmonics[n].value_range->min, *a.harmonics[n].value);
      EXPECT_EQ(a.harmonics[n].value_range->max, *a.harmonics[n].value);
    }
  }
}

// Fres is 1.8679 GHz for 3.3 nH and 2.2 pF; with 5 % on both parts it lies
// between 1.7789 and 1.9662 GHz.
struct FlipRow {
  std::string name;
  double freq;
  Tolerance tolerance;
  Verdict fundamental;
};


class ToleranceFlip : public testing::TestWithParam<FlipRow> {};

TEST_P(ToleranceFlip, AHarmonicInsideTheResonanceBandMayFlip) {
  const FlipRow& row = GetParam();
  const NetworkAnalysis a = analyse_network({row.freq, 3.3, 2.2}, row.tolerance);
  ASSERT_TRUE(a.tolerance.has_value());
  EXPECT_EQ(a.harmonics[0].verdict, row.fundamental);
  EXPECT_EQ(a.harmonics[0].value_range.has_value(), row.fundamental == Verdict::holds);
  ASSERT_TRUE(a.resonance_range.has_value());
  EXPECT_LE(a.resonance_range->min, *a.resonance_ghz);
  EXPECT_GE(a.resonance_range->max, *a.resonance_ghz);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ToleranceFlip,
    testing::Values(FlipRow{"above_resonance_inside_band", 1.9, {5, 5}, Verdict::may_flip},
                    FlipRow{"above_resonance_just_outside", 1.97, {5, 5}, Verdict::holds},
                    FlipRow{"below_resonance_inside_band", 1.78, {5, 5}, Verdict::may_flip},
                    FlipRow{"below_resonance_just_outside", 1.77, {5, 5}, Verdict::holds},
                    FlipRow{"only_lp_tolerance_reaches", 1.9, {10, 0}, Verdict::may_flip},
                    FlipRow{"only_cp_tolerance_short_of_it", 1.9, {0, 3}, Verdict::holds}),
    RowName{});

// The corners hold the extremes: a dense grid over the tolerance box finds
// no verdict, value or resonance outside what the analysis reports.
TEST(Analysis, TheCornersAreTheExtremesOfTheToleranceBox) {
  const NetworkInputs rows[] = {{1.9, 3.3, 2.2},  {1.0, 3.3, 2.2},   {0.2, 30, 2.2},
                                {0.05, 300, 10},  {1.9, 3.3, 0},     {1.9, -3.3, -2.2},
                                {0.62, 3.3, 2.2}, {1.85, 3.3, 2.2}};
  const Tolerance tolerances[] = {{5, 5}, {20, 1}, {0.5, 30}};
  constexpr int kSteps = 40;
  for (const NetworkInputs& in : rows) {
    for (const Tolerance& t : tolerances) {
      const NetworkAnalysis a = analyse_network(in, t);
      SCOPED_TRACE(std::to_string(in.freq) + " " + std::to_string(in.Lp) + " " +
                   std::to_string(in.Cp) + " ±" + std::to_string(t.lp_percent) + "/" +
                   std::to_string(t.cp_percent));
      ASSERT_TRUE(a.ok());
      std::array<bool, 3> flipped{};
      for (int i = 0; i <= kSteps; ++i) {
        for (int j = 0; j <= kSteps; ++j) {
          const double sl = -1 + 2.0 * i / kSteps, sc = -1 + 2.0 * j / kSteps;
          const NetworkResult r = evaluate_network(
              {in.freq, in.Lp * (1 + sl * t.lp_percent / 100), in.Cp * (1 + sc * t.cp_percent / 100)});
          if (a.resonance_range && r.resonance_shown) {
            EXPECT_GE(r.Fres, a.resonance_range->min * (1 - 1e-12));
            EXPECT_LE(r.Fres, a.resonance_range->max * (1 + 1e-12));
          }
          const int done = r.ok() ? 3
                           : r.failure.step == EvaluationStep::effective_value ? r.failure.harmonic - 1
                                                                              : 0;
          for (std::size_t n = 0; n < 3; ++n) {
            const HarmonicAnalysis& h = a.harmonics[n];
            const bool same = static_cast<int>(n) < done && r.harmonics[n].kind == *h.kind;
            if (!same) {
              flipped[n] = true;
              continue;
            }
            if (h.verdict == Verdict::holds) {
              const double v = r.harmonics[n].value;
              const double slack = std::fabs(v) * 1e-12;
              EXPECT_GE(v, h.value_range->min - slack) << "harmonic " << n + 1;
              EXPECT_LE(v, h.value_range->max + slack) << "harmonic " << n + 1;
            }
          }
        }
      }
      for (std::size_t n = 0; n < 3; ++n) {
        EXPECT_EQ(a.harmonics[n].verdict, flipped[n] ? Verdict::may_flip : Verdict::holds)
            << "harmonic " << n + 1;
      }
    }
  }
}

TEST(Analysis, AnInvalidToleranceIsNotChecked) {
  for (const Tolerance t : {Tolerance{-5, 5}, Tolerance{5, 100}, Tolerance{kNone, 1},
                            Tolerance{1, std::numeric_limits<double>::infinity()}}) {
    EXPECT_FALSE(is_valid_tolerance(t));
    const NetworkAnalysis a = analyse_network({1.9, 3.3, 2.2}, t);
    EXPECT_FALSE(a.tolerance.has_value());
    EXPECT_EQ(a.harmonics[0].verdict, Verdict::not_checked);
  }
  EXPECT_TRUE(is_valid_tolerance({0, 99.9}));
}

// A failed evaluation leaves what it did not compute empty, as the ten
// texts leave their fields empty.
TEST(Analysis, FailuresLeaveTheUncomputedMembersEmpty) {
  const NetworkAnalysis zero = analyse_network({0, 3.3, 2.2}, Tolerance{5, 5});
  EXPECT_FALSE(zero.ok());
  EXPECT_EQ(*zero.harmonics[1].freq_ghz, 0.0);
  EXPECT_FALSE(zero.harmonics[0].kind.has_value());
  EXPECT_FALSE(zero.resonance_ghz.has_value());
  EXPECT_EQ(zero.harmonics[0].verdict, Verdict::not_checked);

  // Rounded across resonance at Fo: Fres is shown, no harmonic is.
  const NetworkAnalysis at = analyse_network({1.867892286594625, 3.3, 2.2});
  EXPECT_EQ(at.nominal.failure.operation, InvalidOperation::zero_susceptance);
  EXPECT_TRUE(at.resonance_ghz.has_value());
  for (const HarmonicAnalysis& h : at.harmonics) {
    EXPECT_TRUE(h.freq_ghz.has_value());
    EXPECT_FALSE(h.kind || h.value || h.reactance_ohm || h.susceptance_ms || h.ratio_to_resonance);
  }

  const NetworkAnalysis huge = analyse_network({std::numeric_limits<double>::infinity(), 1, 1});
  EXPECT_FALSE(huge.harmonics[0].freq_ghz.has_value());
}

// The resonance range spans the corners' resonances, which depend on Lp and
// Cp alone: also where the lossless evaluation at freq stops before its
// resonance (here B1 is exactly 0) while the lossy one goes on.
TEST(Analysis, TheResonanceRangeSpansTheCornersWhereTheEvaluationStopsBeforeIt) {
  double freq = 1.0 / (kPi * 2);  // w1 exactly 1, so XL == XC for 1000 nH and 1 pF
  while (freq * (kPi * 2) < 1.0) freq = std::nextafter(freq, 1.0);
  while (freq * (kPi * 2) > 1.0) freq = std::nextafter(freq, 0.0);
  QualityFactors quality;
  quality.inductor = 50.0;
  const NetworkAnalysis a = analyse_network({freq, 1000, 1}, Tolerance{5, 5}, quality);
  ASSERT_EQ(a.nominal.failure.operation, InvalidOperation::zero_susceptance);
  ASSERT_TRUE(a.resonance_range.has_value());
  const auto fres = [](double lp, double cp) { return 1 / (std::sqrt(0.001 * lp * cp) * kPi * 2); };
  EXPECT_NEAR(a.resonance_range->min / fres(1050, 1.05), 1, 1e-12);
  EXPECT_NEAR(a.resonance_range->max / fres(950, 0.95), 1, 1e-12);
}

// The tolerance as the Lp and Cp tolerance fields give it: each read as a
// field reads a number, a blank one an exact part, a refused one no tolerance.
struct ToleranceFieldsRow {
  const char* name;
  const char* lp;
  const char* cp;
  std::optional<Tolerance> tolerance;
};

const ToleranceFieldsRow kToleranceFields[] = {
    {"each_part", "2", "10", Tolerance{2, 10}},
    {"decimal_comma_in_both", "0,5", "0,5", Tolerance{0.5, 0.5}},
    {"once_a_pair_is_one_number", "5,10", "", Tolerance{5.1, 0}},
    {"percent_signs_and_blanks", " 5 %", "10% ", Tolerance{5, 10}},
    {"blank_lp_is_exact", " ", "5", Tolerance{0, 5}},
    {"zero", "0", "0", Tolerance{0, 0}},
    {"just_below_hundred", "99.5", "99,5", Tolerance{99.5, 99.5}},
    {"both_blank", "", "\t", std::nullopt},
    {"hundred", "100", "5", std::nullopt},
    {"negative_cp", "5", "-1", std::nullopt},
    {"pair_with_a_blank", "5, 10", "", std::nullopt},
    {"text_after_number", "5x", "5", std::nullopt},
    {"percent_sign_only", "5", "%", std::nullopt},
    {"infinite", "inf", "", std::nullopt},
    // Each part read as every field is: the percentage's own unit only.
    {"percent_name", "5 percent", "", Tolerance{5, 0}},
    {"letters_first", "pct5", "", std::nullopt},
    {"unit_of_another_quantity", "5pF", "", std::nullopt},
};

class ToleranceFields : public testing::TestWithParam<ToleranceFieldsRow> {};

TEST_P(ToleranceFields, ReadPartByPart) {
  ExtraTexts texts{};
  texts[extra_index(ExtraField::lp_tolerance)] = GetParam().lp;
  texts[extra_index(ExtraField::cp_tolerance)] = GetParam().cp;
  const std::optional<Tolerance> t = read_extra_fields(texts).tolerance;
  ASSERT_EQ(t.has_value(), GetParam().tolerance.has_value());
  if (t) {
    EXPECT_EQ(t->lp_percent, GetParam().tolerance->lp_percent);
    EXPECT_EQ(t->cp_percent, GetParam().tolerance->cp_percent);
  }
}

INSTANTIATE_TEST_SUITE_P(ReadTolerance, ToleranceFields, testing::ValuesIn(kToleranceFields),
                         RowName());

// One part's percentage is read as a field reads a number: a decimal comma
// is a decimal point, so a text such as "5,10" is one number, never a pair.
struct PercentTextRow {
  const char* name;
  const char* text;
  std::optional<double> percent;
};

const PercentTextRow kPercentTexts[] = {
    {"whole", "5", 5},
    {"decimal_comma", "0,5", 0.5},
    {"once_a_pair", "5,10", 5.1},
    {"percent_sign_and_blanks", " 2.5 % ", 2.5},
    {"percent_sign", "5%", 5},
    {"zero", "0", 0},
    {"just_below_hundred", "99,5", 99.5},
    {"hundred", "100", std::nullopt},
    {"negative", "-1", std::nullopt},
    {"pair_with_a_blank", "5, 10", std::nullopt},
    {"grouped_digits", "5,100", std::nullopt},
    {"two_commas", "1,2,3", std::nullopt},
    {"text_after_number", "5x", std::nullopt},
    {"percent_sign_only", "%", std::nullopt},
    {"empty", "", std::nullopt},
    {"letters", "abc", std::nullopt},
    {"infinite", "inf", std::nullopt},
};

class PercentTexts : public testing::TestWithParam<PercentTextRow> {};

TEST_P(PercentTexts, ReadAsAFieldReadsANumber) {
  EXPECT_EQ(read_tolerance_percent(GetParam().text), GetParam().percent);
}

INSTANTIATE_TEST_SUITE_P(ReadTolerancePercent, PercentTexts, testing::ValuesIn(kPercentTexts),
                         RowName());

}  // namespace
}  // namespace veltrane
