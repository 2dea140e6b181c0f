// SPDX-License-Identifier: MIT
#include "veltrane/design.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "row_name.h"
#include "veltrane/calculate.h"
#include "veltrane/network.h"
#include "veltrane/texts.h"

namespace veltrane {
namespace {

using test::PrintTo;

// ---- The E series ---------------------------------------------------------

// The series against the formula they were derived from, round(10^(i/N)) to
// their digits: IEC 60063 lists these members differently.
struct SeriesRow {
  std::string name;
  ESeries series;
  std::size_t per_decade;
  std::vector<int> differ_from_formula;  // the standard's members where rounding gives another
};

class ESeriesTable : public testing::TestWithParam<SeriesRow> {};

TEST_P(ESeriesTable, HasItsCountAscendsAndDiffersFromTheFormulaOnlyWhereTheStandardDoes) {
  const SeriesRow& row = GetParam();
  const std::span<const int> decade = series_decade(row.series);
  ASSERT_EQ(decade.size(), row.per_decade);
  EXPECT_EQ(series_name(row.series), row.name);
  const int digits = series_digits(row.series);
  EXPECT_EQ(decade.front(), digits == 2 ? 10 : 100);
  EXPECT_TRUE(std::is_sorted(decade.begin(), decade.end(), std::less_equal<>{}) &&
              std::adjacent_find(decade.begin(), decade.end()) == decade.end());
  std::vector<int> differ;
  for (std::size_t i = 0; i < decade.size(); ++i) {
    const double formula = std::round(std::pow(10.0, static_cast<double>(i) /
                                                         static_cast<double>(row.per_decade) +
                                                     digits - 1));
    if (decade[i] != static_cast<int>(formula)) differ.push_back(decade[i]);
  }
  EXPECT_EQ(differ, row.differ_from_formula);
}

INSTANTIATE_TEST_SUITE_P(
    Series, ESeriesTable,
    testing::Values(SeriesRow{"E6", ESeries::E6, 6, {33, 47}},
                    SeriesRow{"E12", ESeries::E12, 12, {27, 33, 39, 47, 82}},
                    SeriesRow{"E24", ESeries::E24, 24, {27, 30, 33, 36, 39, 43, 47, 82}},
                    SeriesRow{"E48", ESeries::E48, 48, {}},
                    SeriesRow{"E96", ESeries::E96, 96, {}},
                    SeriesRow{"E192", ESeries::E192, 192, {920}}),
    RowName{});

// Each series is every other member of the next finer one.
TEST(ESeries, EachIsEveryOtherMemberOfTheNextFinerOne) {
  const std::pair<ESeries, ESeries> nested[] = {{ESeries::E6, ESeries::E12},
                                                {ESeries::E12, ESeries::E24},
                                                {ESeries::E48, ESeries::E96},
                                                {ESeries::E96, ESeries::E192}};
  for (const auto& [coarse, fine] : nested) {
    const auto c = series_decade(coarse);
    const auto f = series_decade(fine);
    ASSERT_EQ(f.size(), 2 * c.size());
    for (std::size_t i = 0; i < c.size(); ++i) EXPECT_EQ(c[i], f[2 * i]) << series_name(fine);
  }
}

TEST(ESeries, WellKnownMembers) {
  const auto has = [](ESeries s, int v) {
    const auto d = series_decade(s);
    return std::find(d.begin(), d.end(), v) != d.end();
  };
  EXPECT_TRUE(has(ESeries::E6, 47));
  EXPECT_TRUE(has(ESeries::E12, 56));
  EXPECT_TRUE(has(ESeries::E24, 91));
  EXPECT_FALSE(has(ESeries::E12, 91));
  EXPECT_TRUE(has(ESeries::E192, 920));
  EXPECT_FALSE(has(ESeries::E192, 919));
  EXPECT_TRUE(has(ESeries::E96, 976));
  EXPECT_FALSE(has(ESeries::E48, 976));
}

TEST(ESeries, NamesReadInEitherCase) {
  EXPECT_EQ(read_series("E24"), ESeries::E24);
  EXPECT_EQ(read_series(" e192 "), ESeries::E192);
  EXPECT_EQ(read_series("E6"), ESeries::E6);
  EXPECT_FALSE(read_series("E25").has_value());
  EXPECT_FALSE(read_series("24").has_value());
  EXPECT_FALSE(read_series("").has_value());
  EXPECT_FALSE(read_series("E2").has_value());
}

TEST(StandardValues, CoverEveryDecadeFromATenthToAMillionCorrectlyRounded) {
  for (ESeries s : kAllSeries) {
    const std::vector<double> v = standard_values(s);
    ASSERT_EQ(v.size(), series_decade(s).size() * 7 + 1) << series_name(s);
    EXPECT_EQ(v.front(), 0.1);
    EXPECT_EQ(v.back(), 1e6);
    EXPECT_TRUE(std::adjacent_find(v.begin(), v.end(), std::greater_equal<>{}) == v.end());
  }
  const std::vector<double> e12 = standard_values(ESeries::E12);
  for (const double literal : {0.47, 4.7, 47.0, 0.82, 8200.0, 560000.0}) {
    EXPECT_NE(std::find(e12.begin(), e12.end(), literal), e12.end()) << literal;
  }
  const std::vector<double> e192 = standard_values(ESeries::E192, {1, 10});
  EXPECT_EQ(e192.size(), 193u);
  EXPECT_NE(std::find(e192.begin(), e192.end(), 9.2), e192.end());
  EXPECT_TRUE(standard_values(ESeries::E24, {0, 10}).empty());
  EXPECT_TRUE(standard_values(ESeries::E24, {10, 1}).empty());
}

TEST(StandardValues, NeighboursAreJustBelowAndJustAbove) {
  StandardNeighbours n = standard_neighbours(ESeries::E24, 2.52);
  EXPECT_EQ(n.below, 2.4);
  EXPECT_EQ(n.above, 2.7);
  n = standard_neighbours(ESeries::E24, 4.7 * (1 + 1e-12));  // a standard value: both
  EXPECT_EQ(n.below, 4.7);
  EXPECT_EQ(n.above, 4.7);
  n = standard_neighbours(ESeries::E12, 9.0);  // across the decade
  EXPECT_EQ(n.below, 8.2);
  EXPECT_EQ(n.above, 10.0);
  n = standard_neighbours(ESeries::E6, 0.05);  // below the range
  EXPECT_FALSE(n.below.has_value());
  EXPECT_EQ(n.above, 0.1);
  n = standard_neighbours(ESeries::E6, 2e6);  // above it
  EXPECT_EQ(n.below, 1e6);
  EXPECT_FALSE(n.above.has_value());
}

// ---- Reading a target -----------------------------------------------------

struct TargetRow {
  std::string name;
  std::string text;
  TargetKind kind;
  int n;
  ReactanceKind type;
  double value;
  std::string unit;
};

class TargetReadingOf : public testing::TestWithParam<TargetRow> {};

TEST_P(TargetReadingOf, GivesKindHarmonicTypeAndValue) {
  const TargetRow& row = GetParam();
  const TargetReading r = read_target(row.text);
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(r.target.kind, row.kind);
  EXPECT_EQ(r.target.n, row.n);
  if (row.kind == TargetKind::harmonic) {
    EXPECT_EQ(r.target.type, row.type);
  }
  EXPECT_DOUBLE_EQ(r.target.value, row.value);
  EXPECT_EQ(target_unit(r.target), row.unit);
}

constexpr auto kCap = ReactanceKind::Capacitive;
constexpr auto kInd = ReactanceKind::Inductive;
constexpr auto kRes = TargetKind::resonance;
constexpr auto kHarm = TargetKind::harmonic;

INSTANTIATE_TEST_SUITE_P(
    Targets, TargetReadingOf,
    testing::Values(TargetRow{"resonance_bare_ghz", "fres=2.4", kRes, 0, kCap, 2.4, "GHz"},
                    TargetRow{"resonance_in_mhz", "fres=2400MHz", kRes, 0, kCap, 2.4, "GHz"},
                    TargetRow{"resonance_with_ghz", "FRES = 2.4 GHz", kRes, 0, kCap, 2.4, "GHz"},
                    TargetRow{"capacitor_at_2fo", "2fo=1.5pF", kHarm, 2, kCap, 1.5, "pF"},
                    TargetRow{"inductor_at_fo", "fo=12nH", kHarm, 1, kInd, 12, "nH"},
                    TargetRow{"inductor_in_uh_at_3fo", "3Fo=0.1uH", kHarm, 3, kInd, 100, "nH"},
                    TargetRow{"capacitor_in_ff", " 2fo=1500fF ", kHarm, 2, kCap, 1.5, "pF"},
                    TargetRow{"component_code_with_unit", "fo=3n3H", kHarm, 1, kInd, 3.3, "nH"},
                    TargetRow{"comma_decimal", "fo=1,5pF", kHarm, 1, kCap, 1.5, "pF"},
                    TargetRow{"code_with_the_prefix_first", "2fo=p5pF", kHarm, 2, kCap, 0.5, "pF"},
                    TargetRow{"resonance_code_with_the_prefix_first", "fres=G9", kRes, 0, kCap,
                              0.9, "GHz"}),
    RowName{});

struct RefusedTargetRow {
  std::string name;
  std::string text;
  std::string message;  // a part of the message
};

class RefusedTarget : public testing::TestWithParam<RefusedTargetRow> {};

TEST_P(RefusedTarget, SaysWhy) {
  const RefusedTargetRow& row = GetParam();
  const TargetReading r = read_target(row.text);
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.message.find(row.message), std::string::npos) << r.message;
  EXPECT_EQ(r.message.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, RefusedTarget,
    testing::Values(
        RefusedTargetRow{"bare_number", "2fo=1.5", "has no unit, so it does not say whether"},
        RefusedTargetRow{"prefix_alone", "2fo=1.5p", "has no unit"},
        RefusedTargetRow{"component_code_alone", "fo=1p5", "has no unit"},
        RefusedTargetRow{"frequency_unit_at_harmonic", "2fo=1GHz", "\"GHz\", a unit of frequency"},
        RefusedTargetRow{"capacitance_for_resonance", "fres=2.4pF", "\"pF\", a unit of capacitance"},
        RefusedTargetRow{"unknown_prefix", "fo=1.5MF", "\"MF\", which is not a unit of capacitance"},
        RefusedTargetRow{"code_first_alone", "fo=p5", "has no unit"},
        RefusedTargetRow{"capital_o_for_zero", "fres=O.33", "The target fres=O.33 does not hold a number"},
        RefusedTargetRow{"letters_before_digits", "2fo=C1.5pF", "The target 2fo=C1.5pF does not hold a number"},
        RefusedTargetRow{"no_number", "fo=nH", "holds no number"},
        RefusedTargetRow{"empty_value", "fres=", "holds no number"},
        RefusedTargetRow{"zero", "fres=0", "is not above 0"},
        RefusedTargetRow{"negative", "2fo=-1.5pF", "is not above 0"},
        RefusedTargetRow{"too_large", "fres=1e400", "too large"},
        RefusedTargetRow{"fourth_harmonic", "4fo=1pF", "is not one of fres=, fo=, 2fo= and 3fo="},
        RefusedTargetRow{"no_equals", "fres2.4", "is not one of"},
        RefusedTargetRow{"empty", "", "is not one of"}),
    RowName{});

// ---- The closed form ------------------------------------------------------

constexpr double kTwoPi = kPi * 2;

// The textbook parallel LC at the n-th harmonic, w = 2 pi n f: it acts as
// C_eff = Cp - 1/(w^2 Lp), or as L_eff = 1/(1/Lp - w^2 Cp), in nH, pF and
// GHz with the factor 1000 of their units.
double textbook_cp(const DesignTarget& t, double freq, double lp) {
  if (t.kind == TargetKind::resonance) return 1000.0 / (std::pow(kTwoPi * t.value, 2) * lp);
  const double w2 = std::pow(kTwoPi * t.n * freq, 2) / 1000.0;
  if (t.type == ReactanceKind::Capacitive) return t.value + 1 / (w2 * lp);
  return (1 / lp - 1 / t.value) / w2;
}

// Infinite where no inductance meets the target (Cp equal to a capacitive
// target would need an open inductor).
double textbook_lp(const DesignTarget& t, double freq, double cp) {
  if (t.kind == TargetKind::resonance) return 1000.0 / (std::pow(kTwoPi * t.value, 2) * cp);
  const double w2 = std::pow(kTwoPi * t.n * freq, 2) / 1000.0;
  if (t.type == ReactanceKind::Capacitive) {
    if (cp == t.value) return std::numeric_limits<double>::infinity();
    return 1 / (w2 * (cp - t.value));
  }
  return 1 / (1 / t.value + w2 * cp);
}

struct RoundTripRow {
  std::string name;
  std::string target;
  std::string freq, lp, cp;  // one of lp and cp is "?"
};

class ClosedForm : public testing::TestWithParam<RoundTripRow> {};

// Design, then calculate: the ten texts show the target as the window would
// show the target's own value.
TEST_P(ClosedForm, MatchesTheTextbookAndTheTextsShowTheTarget) {
  const RoundTripRow& row = GetParam();
  const TargetReading t = read_target(row.target);
  ASSERT_TRUE(t.ok()) << t.message;
  const DesignResult r = design_from_texts(t.target, {row.freq, row.lp, row.cp});
  ASSERT_TRUE(r.ok()) << r.message;
  ASSERT_TRUE(r.exact_Lp && r.exact_Cp);
  const double freq = read_inputs(row.freq, "", "").inputs.freq;
  if (row.cp == "?") {
    EXPECT_NEAR(*r.exact_Cp, textbook_cp(t.target, freq, *r.exact_Lp), *r.exact_Cp * 1e-9);
  } else {
    EXPECT_NEAR(*r.exact_Lp, textbook_lp(t.target, freq, *r.exact_Cp), *r.exact_Lp * 1e-9);
  }
  const DisplayTexts texts = run_calculate(row.freq, part_text(*r.exact_Lp), part_text(*r.exact_Cp));
  if (t.target.kind == TargetKind::resonance) {
    ASSERT_TRUE(texts.complete()) << texts.message;
    EXPECT_EQ(texts.Fres_txt, format_number(t.target.value, kPatternTwoDecimals));
  } else {
    ASSERT_TRUE(texts.complete()) << texts.message;
    const std::string* eff[] = {&texts.eff_txt, &texts.eff2_txt, &texts.eff3_txt};
    const std::string* type[] = {&texts.LC_txt, &texts.LC2_txt, &texts.LC3_txt};
    const auto n = static_cast<std::size_t>(t.target.n - 1);
    EXPECT_EQ(*eff[n], effective_value_text(t.target.type, t.target.value));
    EXPECT_EQ(*type[n], type_text(t.target.type));
  }
  // The candidates are the standard values either side of the exact part.
  ASSERT_FALSE(r.candidates.empty());
  EXPECT_LE(r.candidates.size(), 2u);
  const double exact = row.cp == "?" ? *r.exact_Cp : *r.exact_Lp;
  const StandardNeighbours n = standard_neighbours(ESeries::E24, exact);
  for (const DesignCandidate& c : r.candidates) {
    const double part = row.cp == "?" ? c.inputs.Cp : c.inputs.Lp;
    EXPECT_TRUE(part == n.below || part == n.above) << part;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ClosedForm,
    testing::Values(RoundTripRow{"resonance_find_cp", "fres=2.4GHz", "1.9", "3.3", "?"},
                    RoundTripRow{"resonance_find_lp_in_mhz", "fres=915MHz", "0.9", "?", "10p"},
                    RoundTripRow{"capacitor_at_2fo_find_cp", "2fo=1.5pF", "1.9", "3.3", "?"},
                    RoundTripRow{"capacitor_at_fo_find_lp", "fo=1pF", "1.9", "?", "2.2"},
                    RoundTripRow{"capacitor_at_3fo_find_lp", "3fo=0.5pF", "1", "?", "4.7"},
                    RoundTripRow{"inductor_at_fo_find_lp", "fo=12nH", "1.9", "?", "2.2"},
                    RoundTripRow{"inductor_at_fo_find_cp", "fo=12nH", "1.9", "3.3", "?"},
                    RoundTripRow{"inductor_at_3fo_find_cp", "3fo=150nH", "0.05", "100", "?"},
                    RoundTripRow{"large_inductor_one_decimal", "2fo=47nH", "0.2", "?", "2.2"}),
    RowName{});

TEST(ClosedForm, CandidatesReadAsTheWindowShowsThemAndRankByError) {
  const DesignResult r = design_from_texts(read_target("fo=12nH").target, {"1.9", "?", "2.2"});
  ASSERT_TRUE(r.ok()) << r.message;
  ASSERT_EQ(r.candidates.size(), 2u);
  EXPECT_LT(std::fabs(r.candidates[0].error_percent), std::fabs(r.candidates[1].error_percent));
  std::set<double> lps;
  for (const DesignCandidate& c : r.candidates) {
    lps.insert(c.inputs.Lp);
    EXPECT_EQ(c.inputs.Cp, 2.2);
    const DisplayTexts t = run_calculate("1.9", c.lp_text, c.cp_text);
    EXPECT_EQ(c.texts.eff_txt, t.eff_txt);
    EXPECT_EQ(c.texts.Fres_txt, t.Fres_txt);
    EXPECT_EQ(c.texts.LC_txt, " Ind");
    // The error is the effective value's, read independently.
    const double l_eff = 1 / (1 / c.inputs.Lp - std::pow(kTwoPi * 1.9, 2) / 1000.0 * 2.2);
    EXPECT_NEAR(c.error_percent, (l_eff / 12 - 1) * 100, 1e-6);
    EXPECT_NEAR(c.resonance_ghz, 1 / (kTwoPi * std::sqrt(c.inputs.Lp * 2.2 / 1000)), 1e-9);
  }
  EXPECT_EQ(lps, (std::set<double>{2.4, 2.7}));
}

// The exact part puts the fundamental at resonance, where its effective value
// is unbounded; the standard values beside it do not.
TEST(ClosedForm, AResonanceAtTheFrequencyItselfStillGivesCandidates) {
  const DesignResult r = design_from_texts(read_target("fres=2.4GHz").target, {"2.4", "3.3", "?"});
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_NEAR(*r.exact_Cp, 1000.0 / (std::pow(kTwoPi * 2.4, 2) * 3.3), 1e-12);
  ASSERT_EQ(r.candidates.size(), 2u);
  EXPECT_EQ(r.candidates[0].inputs.Cp, 1.3);
  EXPECT_EQ(r.candidates[1].inputs.Cp, 1.5);
  for (const DesignCandidate& c : r.candidates) {
    EXPECT_TRUE(c.texts.complete()) << c.texts.message;
    EXPECT_NEAR(c.error_percent, (c.resonance_ghz / 2.4 - 1) * 100, 1e-9);
  }
  EXPECT_EQ(r.candidates[0].texts.Fres_txt, "  2.43");
}

TEST(ClosedForm, AStandardExactPartIsOneCandidate) {
  // Lp 3.3 nH resonates with exactly 2.2 pF at the frequency this target names.
  const double fres = 1 / (std::sqrt(0.001 * (2.2 * 3.3)) * kTwoPi);
  DesignRequest q;
  q.target = {TargetKind::resonance, 0, kCap, fres};
  q.freq = 1.9;
  q.Lp = 3.3;
  const DesignResult r = design_network(q, "1.9");
  ASSERT_TRUE(r.ok()) << r.message;
  ASSERT_EQ(r.candidates.size(), 1u);
  EXPECT_EQ(r.candidates[0].inputs.Cp, 2.2);
  EXPECT_EQ(r.candidates[0].texts.Fres_txt, "  1.87");
}

struct UnreachableRow {
  std::string name;
  std::string target;
  std::string freq, lp, cp;
  std::string message;
};

class Unreachable : public testing::TestWithParam<UnreachableRow> {};

TEST_P(Unreachable, IsRefusedWithTheRangeThatCanBeReached) {
  const UnreachableRow& row = GetParam();
  const DesignResult r = design_from_texts(read_target(row.target).target, {row.freq, row.lp, row.cp});
  EXPECT_EQ(r.failure, DesignFailure::unreachable);
  EXPECT_NE(r.message.find(row.message), std::string::npos) << r.message;
  EXPECT_TRUE(r.candidates.empty());
  EXPECT_FALSE(r.exact_Lp || r.exact_Cp);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, Unreachable,
    testing::Values(
        UnreachableRow{"capacitor_above_the_given_cp", "fo=3pF", "1.9", "?", "2.2",
                       "acts at Fo as a capacitor of less than 2.2 pF whatever Lp is, so 3 pF "
                       "cannot be met. Ask for less than 2.2 pF"},
        UnreachableRow{"capacitor_equal_to_the_given_cp", "2fo=2.2pF", "1.9", "?", "2.2",
                       "less than 2.2 pF"},
        UnreachableRow{"inductor_below_the_given_lp", "3fo=2nH", "1.9", "3.3", "?",
                       "acts at 3 Fo as an inductor of more than 3.3 nH whatever Cp is, so 2 nH "
                       "cannot be met. Ask for more than 3.3 nH"},
        UnreachableRow{"inductor_equal_to_the_given_lp", "fo=3.3nH", "1.9", "3.3", "?",
                       "more than 3.3 nH"},
        UnreachableRow{"beyond_the_doubles", "fres=1e-300", "1.9", "1e-300", "?",
                       "too large or too small to calculate with"}),
    RowName{});

// A part the target needs beyond 0.1 pF/nH to 1 uF/1 mH has no standard value
// near it: a wrong unit in the target (MHz meant, GHz read) must not give a
// "best" candidate at -99.6 %.
struct OutOfRangeRow {
  std::string name;
  std::string target;
  std::string freq, lp, cp;
  double exact;  // the closed form, independently: nH or pF
  std::string message;
};

class OutOfTheStandardRange : public testing::TestWithParam<OutOfRangeRow> {};

TEST_P(OutOfTheStandardRange, SaysSoWithTheRangeAndTheExactPartAndOffersNone) {
  const OutOfRangeRow& row = GetParam();
  const DesignResult r = design_from_texts(read_target(row.target).target, {row.freq, row.lp, row.cp});
  EXPECT_EQ(r.failure, DesignFailure::no_candidates);
  EXPECT_NE(r.message.find(row.message), std::string::npos) << r.message;
  EXPECT_TRUE(r.candidates.empty());
  const std::optional<double>& exact = row.lp == "?" ? r.exact_Lp : r.exact_Cp;
  ASSERT_TRUE(exact.has_value());
  EXPECT_NEAR(*exact / row.exact, 1, 1e-9);
}

// LC in nH x pF of a resonance at f GHz, and the capacitance in pF that acts
// as `c_eff` pF at the fundamental beside `lp` nH: B = wC - 1/(wL).
double lc_product(double f_ghz) { return 1000.0 / std::pow(kTwoPi * f_ghz, 2); }
double cp_for(double c_eff, double lp, double f_ghz) {
  return c_eff + 1e6 / (std::pow(kTwoPi * f_ghz, 2) * lp) / 1000.0;
}

INSTANTIATE_TEST_SUITE_P(
    Targets, OutOfTheStandardRange,
    testing::Values(
        OutOfRangeRow{"resonance_in_mhz_read_as_ghz", "fres=2400", "2.4", "3.3", "?",
                      lc_product(2400) / 3.3,
                      "The target takes Cp 0.00000133261 pF, outside the standard values from "
                      "0.1 to 1000000 pF, so no standard value comes near it."},
        OutOfRangeRow{"inductor_above_a_millihenry", "fres=0.0001", "2.4", "?", "3.3",
                      lc_product(0.0001) / 3.3, "Lp 767584751 nH, outside the standard values from "
                      "0.1 to 1000000 nH"},
        OutOfRangeRow{"inductor_below_a_tenth", "fres=100", "1.9", "?", "3.3",
                      lc_product(100) / 3.3, "Lp 0.000767585 nH, outside"},
        OutOfRangeRow{"capacitor_above_a_microfarad", "fo=2uF", "1.9", "3.3", "?",
                      cp_for(2e6, 3.3, 1.9), "Cp 2000002 pF, outside"}),
    RowName{});

// The request for Cp with `lp` given, at the resonance of `lp` with `cp`.
DesignRequest resonance_with(double lp, double cp) {
  DesignRequest q;
  q.target = {TargetKind::resonance, 0, kCap, 1 / (std::sqrt(0.001 * (cp * lp)) * kTwoPi)};
  q.freq = 1.9;
  q.Lp = lp;
  return q;
}

TEST(OutOfTheStandardRange, AnExactPartAtTheRangesEndIsStillOffered) {
  for (const double end : {kStandardRange.min, kStandardRange.max}) {
    const DesignResult r = design_network(resonance_with(3.3, end), "1.9");
    ASSERT_TRUE(r.ok()) << r.message;
    ASSERT_FALSE(r.candidates.empty());
    EXPECT_EQ(r.candidates[0].inputs.Cp, end);
  }
}

struct BadInputRow {
  std::string name;
  std::string freq, lp, cp;
  DesignFailure failure;
  std::string message;
};

class BadDesignInput : public testing::TestWithParam<BadInputRow> {};

TEST_P(BadDesignInput, IsRefusedWithTheFieldsMessage) {
  const BadInputRow& row = GetParam();
  const DesignResult r = design_from_texts(read_target("fo=12nH").target, {row.freq, row.lp, row.cp});
  EXPECT_EQ(r.failure, row.failure);
  EXPECT_NE(r.message.find(row.message), std::string::npos) << r.message;
  EXPECT_TRUE(r.candidates.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, BadDesignInput,
    testing::Values(
        BadInputRow{"missing_given_cp", "1.9", "?", "", DesignFailure::bad_input,
                    "Cp (pF) holds no number. Enter the capacitance the network has, or ? to find it."},
        BadInputRow{"given_lp_is_letters", "1.9", "abc", "?", DesignFailure::bad_input,
                    "Lp (nH) holds no number."},
        BadInputRow{"given_lp_zero", "1.9", "0", "?", DesignFailure::bad_input,
                    "Lp (nH) is not above 0."},
        BadInputRow{"given_cp_negative", "1.9", "?", "-2.2", DesignFailure::bad_input,
                    "Cp (pF) is not above 0."},
        BadInputRow{"given_lp_wrong_unit", "1.9", "2.2pF", "?", DesignFailure::bad_input,
                    "Lp (nH) holds \"pF\", a unit of capacitance."},
        BadInputRow{"frequency_missing", "", "?", "?", DesignFailure::bad_input,
                    "Freq (GHz) holds no number."},
        BadInputRow{"frequency_zero", "0", "?", "2.2", DesignFailure::bad_input,
                    "The frequency is 0."},
        BadInputRow{"frequency_negative", "-1.9", "?", "2.2", DesignFailure::bad_input,
                    "The frequency is negative."},
        BadInputRow{"nothing_to_find", "1.9", "3.3", "2.2", DesignFailure::nothing_to_find,
                    "nothing to find"}),
    RowName{});

// ---- Both parts to find ---------------------------------------------------

// Whether each part meets the target exactly with a part of the other's
// range, by the textbook.
bool parts_meet(const DesignTarget& t, double freq, double lp, double cp, PartRange lr,
                PartRange cr) {
  const double other_lp = textbook_lp(t, freq, cp);
  const double other_cp = textbook_cp(t, freq, lp);
  return std::isfinite(other_lp) && other_lp >= lr.min && other_lp <= lr.max &&
         std::isfinite(other_cp) && other_cp >= cr.min && other_cp <= cr.max;
}

// Every pair evaluated and sorted: the independent ranking the walk must match.
std::vector<double> brute_force_ranks(const DesignTarget& t, double freq, PartRange lr,
                                      PartRange cr, ESeries series) {
  std::vector<double> ranks;
  const double lc_wanted = 1000.0 / std::pow(kTwoPi * t.value, 2);
  for (const double lp : standard_values(series, lr)) {
    for (const double cp : standard_values(series, cr)) {
      if (!parts_meet(t, freq, lp, cp, lr, cr)) continue;
      if (t.kind == TargetKind::resonance) {
        ranks.push_back(std::fabs(lp * cp / lc_wanted - 1));
        continue;
      }
      const NetworkResult r = evaluate_network({freq, lp, cp});
      if (!r.ok()) continue;
      const HarmonicResult& h = r.harmonics[static_cast<std::size_t>(t.n - 1)];
      if (h.kind != t.type) continue;
      ranks.push_back(std::fabs(h.value / t.value - 1));
    }
  }
  std::sort(ranks.begin(), ranks.end());
  return ranks;
}

// One wording for a frequency the design cannot use and the Calculate
// command refuses.
TEST(BadDesignInput, AFrequencyIsRefusedInTheCalculateCommandsWords) {
  for (const char* freq : {"", "0", "-1.9"}) {
    const DesignResult r = design_from_texts(read_target("fo=12nH").target, {freq, "?", "2.2"});
    EXPECT_EQ(r.message, run_calculate(freq, "3.3", "2.2").message) << "freq " << freq;
  }
}

struct PairsRow {
  std::string name;
  std::string target;
  double freq;
  ESeries series;
  PartRange lp_range, cp_range;
};

class BothUnknown : public testing::TestWithParam<PairsRow> {};

TEST_P(BothUnknown, AreTheClosestPairsOfEveryPairBestFirst) {
  const PairsRow& row = GetParam();
  DesignRequest q;
  q.target = read_target(row.target).target;
  q.freq = row.freq;
  q.series = row.series;
  q.lp_range = row.lp_range;
  q.cp_range = row.cp_range;
  q.max_candidates = 40;
  const DesignResult r = design_network(q, part_text(row.freq));
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_FALSE(r.exact_Lp || r.exact_Cp);
  const std::vector<double> want =
      brute_force_ranks(q.target, q.freq, q.lp_range, q.cp_range, q.series);
  ASSERT_EQ(r.candidates.size(), std::min<std::size_t>(40, want.size()));
  const std::vector<double> lps = standard_values(q.series, q.lp_range);
  const std::vector<double> cps = standard_values(q.series, q.cp_range);
  for (std::size_t i = 0; i < r.candidates.size(); ++i) {
    const DesignCandidate& c = r.candidates[i];
    const double lc_wanted = 1000.0 / std::pow(kTwoPi * q.target.value, 2);
    const double rank = q.target.kind == TargetKind::resonance
                            ? std::fabs(c.inputs.Lp * c.inputs.Cp / lc_wanted - 1)
                            : std::fabs(c.error_percent / 100);
    EXPECT_NEAR(rank, want[i], 1e-11) << "candidate " << i;
    EXPECT_NE(std::find(lps.begin(), lps.end(), c.inputs.Lp), lps.end());
    EXPECT_NE(std::find(cps.begin(), cps.end(), c.inputs.Cp), cps.end());
    EXPECT_TRUE(c.texts.complete());
    EXPECT_EQ(c.texts.fo_txt, run_calculate(part_text(row.freq), c.lp_text, c.cp_text).fo_txt);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, BothUnknown,
    testing::Values(
        PairsRow{"resonance_e12", "fres=2.4GHz", 2.4, ESeries::E12, {0.1, 100}, {0.1, 100}},
        PairsRow{"capacitor_at_2fo_e12", "2fo=1.5pF", 1.9, ESeries::E12, {0.1, 100}, {0.1, 100}},
        PairsRow{"inductor_at_fo_e24", "fo=12nH", 1.9, ESeries::E24, {1, 1000}, {0.1, 100}},
        PairsRow{"inductor_at_3fo_e6", "3fo=100nH", 0.05, ESeries::E6, {0.1, 1e6}, {0.1, 1e6}},
        PairsRow{"capacitor_at_fo_e96", "fo=0.8pF", 1.9, ESeries::E96, {1, 1000}, {0.1, 100}}),
    RowName{});

TEST(BothUnknown, NoPairActingAsAskedIsReported) {
  DesignRequest q;
  q.target = read_target("fo=5000pF").target;  // above every Cp in the range
  q.freq = 1.9;
  q.cp_range = {0.1, 1000};
  const DesignResult r = design_network(q, "1.9");
  EXPECT_EQ(r.failure, DesignFailure::no_candidates);
  EXPECT_NE(r.message.find("No pair of E24 values with Lp from 0.1 to 1e+06 nH and Cp from 0.1 "
                           "to 1000 pF can meet the target."),
            std::string::npos)
      << r.message;
}

// 1.5 pF beside a 1 mH inductor acts as 1.5 pF, but no inductor makes it
// meet the target exactly: it is the capacitor alone, no candidate.
TEST(BothUnknown, EveryCandidateIsAStandardValueNextToAnExactNetwork) {
  const DesignResult r = design_from_texts(read_target("2fo=1.5pF").target, {"1.9", "?", "?"},
                                           ESeries::E12);
  ASSERT_TRUE(r.ok()) << r.message;
  for (const DesignCandidate& c : r.candidates) {
    EXPECT_GT(c.inputs.Cp, 1.5);
    EXPECT_LT(c.inputs.Lp, 1000.0);
  }
  EXPECT_EQ(r.candidates[0].inputs.Lp, 5.6);
  EXPECT_EQ(r.candidates[0].inputs.Cp, 1.8);
}

TEST(Design, ATolerancePutsAVerdictOnEveryHarmonicOfEveryCandidate) {
  const DesignResult r = design_from_texts(read_target("2fo=1.5pF").target, {"1.9", "?", "?"},
                                           ESeries::E12, Tolerance{5, 5});
  ASSERT_TRUE(r.ok()) << r.message;
  ASSERT_EQ(r.candidates.size(), 10u);
  for (const DesignCandidate& c : r.candidates) {
    EXPECT_EQ(c.texts.LC2_txt, " Cap");
    ASSERT_TRUE(c.analysis.has_value());
    for (const HarmonicAnalysis& h : c.analysis->harmonics) EXPECT_NE(h.verdict, Verdict::not_checked);
  }
  const DesignResult plain = design_from_texts(read_target("2fo=1.5pF").target, {"1.9", "?", "?"});
  ASSERT_TRUE(plain.ok());
  EXPECT_FALSE(plain.candidates[0].analysis.has_value());
}

TEST(DesignTexts, ErrorExactAndCandidateReadAsTheWindowShowsThem) {
  EXPECT_EQ(target_text(read_target("fres=2400MHz").target), "a resonance at 2.4 GHz");
  EXPECT_EQ(target_text(read_target("2fo=1.5pF").target), "at 2 Fo a capacitor of 1.5 pF");
  EXPECT_EQ(target_text(read_target("fo=0.012uH").target), "at Fo an inductor of 12 nH");
  EXPECT_EQ(error_text(1.2474), "+1.247 %");
  EXPECT_EQ(error_text(-0.8826), "-0.883 %");
  EXPECT_EQ(error_text(-0.0001), "+0.000 %");
  EXPECT_EQ(error_text(46.62897), "+46.629 %");
  const DesignResult resonance =
      design_from_texts(read_target("fres=2.4GHz").target, {"2.4", "3.3", "?"});
  EXPECT_EQ(exact_text(resonance), "Lp 3.3 nH, Cp 1.33261 pF");
  EXPECT_EQ(candidate_text(read_target("fres=2.4GHz").target, resonance.candidates[0]),
            "Lp 3.3 nH, Cp 1.3 pF: resonance 2.43 GHz, +1.247 %");
  const DesignTarget at_2fo = read_target("2fo=1.5pF").target;
  const DesignResult pairs = design_from_texts(at_2fo, {"1.9", "?", "?"}, ESeries::E12);
  EXPECT_EQ(exact_text(pairs), "not unique: both parts are to be found");
  EXPECT_EQ(candidate_text(at_2fo, pairs.candidates[0]), "Lp 5.6 nH, Cp 1.8 pF: 2 Fo 1.49 pF Cap, -0.883 %");
}

TEST(PartText, ReadsBackExactlyInItsField) {
  for (const double v : {5.6, 0.1, 1e6, 2.5227400207, 0.00047}) {
    const std::string text = part_text(v);
    EXPECT_EQ(text.find('e'), std::string::npos) << text;
    EXPECT_EQ(read_inputs("1", text, "").inputs.Lp, v) << text;
  }
  EXPECT_EQ(part_text(1e6), "1000000");
  EXPECT_EQ(part_text(std::nan("")), "");
}

}  // namespace
}  // namespace veltrane
