// SPDX-License-Identifier: MIT
#include "veltrane/sweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

#include "row_name.h"
#include "veltrane/network.h"

namespace veltrane {
namespace {

using veltrane::test::PrintTo;

TEST(Sweep, PointsAreLogSpacedFromTheFirstToTheLastFrequency) {
  const std::vector<SweepPoint> points = sweep_network({0, 3.3, 2.2}, 0.1, 10, 9);
  ASSERT_EQ(points.size(), 9u);
  EXPECT_EQ(points.front().freq_ghz, 0.1);
  EXPECT_EQ(points.back().freq_ghz, 10.0);
  for (std::size_t i = 1; i < points.size(); ++i) {
    EXPECT_NEAR(points[i].freq_ghz / points[i - 1].freq_ghz, std::sqrt(std::sqrt(10.0)), 1e-12);
  }
  EXPECT_EQ(sweep_network({1, 1, 1}, 2.5, 2.5, 1).at(0).freq_ghz, 2.5);
}

// Each point is the fundamental of evaluate_network at its frequency.
TEST(Sweep, EachPointIsTheNetworkAtThatFrequency) {
  for (const NetworkInputs& network : {NetworkInputs{0, 3.3, 2.2}, NetworkInputs{0, 300, 10},
                                       NetworkInputs{0, 3.3, 0}, NetworkInputs{0, -3.3, -2.2}}) {
    for (const SweepPoint& p : sweep_network(network, 0.01, 100, 201)) {
      const NetworkResult r = evaluate_network({p.freq_ghz, network.Lp, network.Cp});
      ASSERT_EQ(p.failure, r.failure.operation);
      if (!r.ok()) continue;
      EXPECT_EQ(*p.kind, r.harmonics[0].kind);
      EXPECT_EQ(*p.value, r.harmonics[0].value);
      EXPECT_EQ(*p.reactance_ohm, -r.inverse_susceptance[0]);
      EXPECT_EQ(*p.susceptance_ms, r.susceptance[0] * 1000);
      // The sign of X agrees with the verdict for positive parts.
      if (network.Lp > 0) {
        EXPECT_EQ(*p.reactance_ohm > 0, *p.kind == ReactanceKind::Inductive);
      }
    }
  }
}

TEST(Sweep, AShortHasNoReactanceAndNoFiniteSusceptance) {
  for (const SweepPoint& p : sweep_network({0, 0, 2.2}, 1, 2, 3)) {
    EXPECT_EQ(*p.reactance_ohm, 0.0);
    EXPECT_FALSE(p.susceptance_ms.has_value());
    EXPECT_EQ(*p.value, 0.0);
  }
}

TEST(Sweep, AnInvalidRangeGivesNoPoints) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Range {
    double from, to;
    std::size_t points;
  };
  for (const Range r : {Range{10, 1, 5}, Range{0, 1, 5}, Range{-1, 1, 5}, Range{1, 10, 0},
                        Range{1, 2, 1}, Range{2, 2, 2},
                        Range{kNaN, 1, 2}, Range{1, std::numeric_limits<double>::infinity(), 2},
                        Range{1, 10, kMaxSweepPoints + 1}}) {
    EXPECT_FALSE(is_valid_sweep(r.from, r.to, r.points)) << r.from << ":" << r.to << ":" << r.points;
    EXPECT_TRUE(sweep_network({1, 3.3, 2.2}, r.from, r.to, r.points).empty());
  }
}

TEST(Sweep, OnePointOnlyWhereItStartsAndEnds) {
  EXPECT_TRUE(is_valid_sweep(2, 2, 1));
  EXPECT_TRUE(is_valid_sweep(1, 2, 2));
  EXPECT_FALSE(is_valid_sweep(1, 2, 1));
  EXPECT_FALSE(is_valid_sweep(2, 2, 3));
}

// The last frequency is TO itself, not a power that lands next to it.
TEST(Sweep, TheLastPointIsExactlyTheEnd) {
  for (const double to : {1.9, 0.7, 10.0, 57.0, 3.3e3}) {
    for (const std::size_t n : {2u, 3u, 7u, 201u}) {
      EXPECT_EQ(sweep_network({0, 3.3, 2.2}, 0.1, to, n).back().freq_ghz, to) << to << " " << n;
    }
  }
}

// A range wider than the doubles' ratio (to / from overflows) still gives
// finite, ascending frequencies.
TEST(Sweep, ARangeWiderThanTheDoublesStaysFiniteAndAscending) {
  const std::vector<SweepPoint> points = sweep_network({0, 3.3, 2.2}, 1e-300, 1e300, 5);
  ASSERT_EQ(points.size(), 5u);
  EXPECT_EQ(points.front().freq_ghz, 1e-300);
  EXPECT_EQ(points.back().freq_ghz, 1e300);
  EXPECT_NEAR(points[2].freq_ghz, 1.0, 1e-12);
  for (std::size_t i = 1; i < points.size(); ++i) {
    EXPECT_TRUE(std::isfinite(points[i].freq_ghz)) << i;
    EXPECT_LT(points[i - 1].freq_ghz, points[i].freq_ghz) << i;
  }
}

struct MessageRow {
  const char* name;
  NetworkInputs in;
  double from, to;
  std::size_t points;
  const char* message;
};

class SweepFailureMessage : public testing::TestWithParam<MessageRow> {};

TEST_P(SweepFailureMessage, NamesTheCauseAndAgreesInNumber) {
  const MessageRow& row = GetParam();
  EXPECT_EQ(sweep_failure_message(sweep_network(row.in, row.from, row.to, row.points)), row.message);
}

// 1.8678922865946248 GHz is exactly at the resonance of 3.3 nH and 2.2 pF.
const MessageRow kSweepFailureMessageRows[] = {
        MessageRow{"all_calculated", {0, 3.3, 2.2}, 1, 2, 3, ""},
        MessageRow{"one_at_resonance", {0, 3.3, 2.2}, 1.8678922865946248, 1.8678922865946248, 1,
                   "1 of the frequencies is exactly at resonance; its cells are empty."},
        MessageRow{"opposite_signs", {0, -3.3, 2.2}, 1, 2, 3,
                   "3 of the frequencies are not calculated: exactly one of Lp and Cp is "
                   "negative; their cells are empty."},
        MessageRow{"too_small", {0, 1e-300, 1e-300}, 1e-20, 1e-19, 2,
                   "2 of the frequencies are not calculated: the values are too small to "
                   "calculate with; their cells are empty."}};

INSTANTIATE_TEST_SUITE_P(Rows, SweepFailureMessage, testing::ValuesIn(kSweepFailureMessageRows), RowName{});

// FROM and TO read as the frequency field reads its text.
struct GridTextRow {
  const char* name;
  const char* text;
  std::optional<FrequencyGrid> grid;
};

const GridTextRow kGridTexts[] = {
    {"bare_ghz", "1:10:5", FrequencyGrid{1, 10, 5}},
    {"units", "100MHz:10GHz:201", FrequencyGrid{0.1, 10, 201}},
    {"decimal_comma", "1,5:3:3", FrequencyGrid{1.5, 3, 3}},
    {"codes_with_the_prefix_first", "G1:G9:3", FrequencyGrid{0.1, 0.9, 3}},
    {"letters_before_digits", "f1:10:5", std::nullopt},
    {"capital_o_for_zero", "O.1:1:3", std::nullopt},
    {"no_number", "abc:10:5", std::nullopt},
    {"unit_of_another_quantity", "1:10nH:5", std::nullopt},
    {"points_not_a_number", "1:10:x", std::nullopt},
};

class GridText : public testing::TestWithParam<GridTextRow> {};

TEST_P(GridText, ReadAsTheFrequencyField) {
  const std::optional<FrequencyGrid> grid = read_frequency_grid(GetParam().text);
  ASSERT_EQ(grid.has_value(), GetParam().grid.has_value());
  if (grid) {
    EXPECT_DOUBLE_EQ(grid->from_ghz, GetParam().grid->from_ghz);
    EXPECT_DOUBLE_EQ(grid->to_ghz, GetParam().grid->to_ghz);
    EXPECT_EQ(grid->points, GetParam().grid->points);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, GridText, testing::ValuesIn(kGridTexts), RowName{});

}  // namespace
}  // namespace veltrane
