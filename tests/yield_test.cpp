// SPDX-License-Identifier: MIT
#include "veltrane/yield.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "row_name.h"
#include "veltrane/chart.h"
#include "veltrane/network.h"

namespace veltrane {
namespace {

using test::PrintTo;

constexpr double kTwoPi = kPi * 2;

// Tolerances are in percent, so 5 means 5 %, not a fraction. The seed, the windows and the number
// of histogram bins keep the defaults of YieldRequest; a test that needs others sets them on the
// returned request.
YieldRequest request(NetworkInputs network, double lp_pct, double cp_pct, std::int64_t samples,
                     YieldDistribution distribution = YieldDistribution::uniform) {
  YieldRequest r;
  r.network = network;
  r.lp_tolerance_percent = lp_pct;
  r.cp_tolerance_percent = cp_pct;
  r.samples = samples;
  r.distribution = distribution;
  return r;
}

// ---------------------------------------------------------------------------
// The verdict against the closed form. With both parts uniform, harmonic n is
// capacitive where n f > Fres, that is where L C > P = 1000 / (2 pi n f)^2:
// the part of the rectangle [L1, L2] x [C1, C2] above the hyperbola, in
// closed form.

double capacitive_share(double L1, double L2, double C1, double C2, double P) {
  // The clamps also settle the cases where the hyperbola misses the rectangle. If P / C2 is above
  // L2, a and b both become L2 and the area is 0; if P / C1 is below L1, both become L1 and the
  // area is the whole rectangle.
  const double a = std::clamp(P / C2, L1, L2);  // below a, P / L > C2: none is capacitive
  const double b = std::clamp(P / C1, L1, L2);  // above b, P / L < C1: all are
  // Between a and b the strip over L is C2 - P / L high, which integrates to the first two terms;
  // beyond b the full height counts. For [1, 2] x [1, 2] and P = 2, a = 1 and b = 2, so the area
  // is 2 - 2 ln 2 = 0.614, and so is the share.
  const double area = C2 * (b - a) - P * std::log(b / a) + (C2 - C1) * (L2 - b);
  // Both sides of the rectangle must have a positive length, or this divides by zero. A row that
  // wants one part fixed therefore gives it a tiny tolerance such as 0.0001 instead of 0.
  return area / ((L2 - L1) * (C2 - C1));
}

struct ClosedFormRow {
  std::string name;
  NetworkInputs network;
  double lp_pct, cp_pct;
};

class YieldAgainstClosedForm : public testing::TestWithParam<ClosedFormRow> {};

TEST_P(YieldAgainstClosedForm, VerdictShareLiesInItsInterval) {
  const ClosedFormRow& row = GetParam();
  // The seed is left at its default, so a row draws the same boards in each run and the interval
  // checks below cannot pass one time and fail the next.
  const YieldResult r = run_yield(request(row.network, row.lp_pct, row.cp_pct, 200'000));
  ASSERT_TRUE(r.ok()) << r.message;
  const NetworkResult nominal = evaluate_network(row.network);
  const double L = row.network.Lp, C = row.network.Cp, a = row.lp_pct / 100, b = row.cp_pct / 100;
  for (std::size_t n = 0; n < 3; ++n) {
    const double w = kTwoPi * static_cast<double>(n + 1) * row.network.freq;
    // The index n is zero-based, so w belongs to harmonic n + 1. At 1.9 the first harmonic gives w
    // = 11.94 and P = 7.02; the nominal product 3.3 * 2.2 = 7.26 lies above it, which makes the
    // nominal network capacitive.
    const double cap = capacitive_share(L * (1 - a), L * (1 + a), C * (1 - b), C * (1 + b), 1000 / (w * w));
    const bool nominal_cap = nominal.harmonics[n].kind == ReactanceKind::Capacitive;
    // The verdict counts the boards that react like the nominal network, not the capacitive ones.
    // Where the nominal network is inductive, the expected share is therefore the complement.
    const double exact = nominal_cap ? cap : 1 - cap;
    const HarmonicYield& h = r.harmonics[n];
    EXPECT_EQ(h.kind, nominal.harmonics[n].kind) << "harmonic " << n + 1;
    EXPECT_LE(h.verdict.low, exact) << "harmonic " << n + 1 << " share " << h.verdict.fraction;
    EXPECT_GE(h.verdict.high, exact) << "harmonic " << n + 1 << " share " << h.verdict.fraction;
    // The closed form covers the whole rectangle, so a board left out as unresolved would make the
    // two shares incomparable.
    EXPECT_EQ(h.unresolved, 0);
  }
}

// The rows put the hyperbola in different places. In far_from_resonance it misses the rectangle at
// all three harmonics, so the exact share is 1 and the interval must reach it. In wide_tolerances
// at the first harmonic P = 11.26, so P / C1 = 16.1 is clamped to L2 = 14 and some boards stay
// inductive even with the largest inductor.
INSTANTIATE_TEST_SUITE_P(
    Networks, YieldAgainstClosedForm,
    testing::Values(ClosedFormRow{"initial_network_fo_near_resonance", {1.9, 3.3, 2.2}, 5, 5},
                    ClosedFormRow{"fo_just_below_resonance", {1.85, 3.3, 2.2}, 5, 5},
                    ClosedFormRow{"second_harmonic_at_resonance", {0.934, 3.3, 2.2}, 5, 5},
                    ClosedFormRow{"third_harmonic_near_resonance", {0.62, 3.3, 2.2}, 2, 10},
                    ClosedFormRow{"only_the_capacitor_varies", {1.87, 3.3, 2.2}, 0.0001, 10},
                    ClosedFormRow{"far_from_resonance", {1.0, 3.3, 2.2}, 5, 5},
                    ClosedFormRow{"wide_tolerances", {1.5, 10, 1}, 40, 30}),
    RowName{});

// ---------------------------------------------------------------------------
// Every count and order statistic against evaluate_network run on each
// board in turn, the values sorted.

std::optional<YieldPercentiles> nearest_ranks(std::vector<double> v) {
  // No values means no percentiles, as expect_same requires of the result too. It also keeps the
  // rank below from becoming 0, where subtracting 1 would wrap around.
  if (v.empty()) return std::nullopt;
  std::sort(v.begin(), v.end());
  // The rank is pct % of the size rounded up, counted from 1, then shifted to an index. With 7
  // values the ranks are 1, 4 and 7, so the indices are 0, 3 and 6; with one value all three
  // percentiles are that value.
  const auto at = [&](std::size_t pct) { return v[(pct * v.size() + 99) / 100 - 1]; };
  return YieldPercentiles{at(5), at(50), at(95)};
}

void expect_same(const std::optional<YieldPercentiles>& got, const std::optional<YieldPercentiles>& want,
                 const char* what) {
  // A failed ASSERT leaves only this helper, so the calling test goes on with its other checks.
  ASSERT_EQ(got.has_value(), want.has_value()) << what;
  if (!got) return;
  // The comparison is exact on purpose: a nearest rank is one of the sampled values, not an
  // interpolation, so both sides must hold the same double.
  EXPECT_EQ(got->p5, want->p5) << what;
  EXPECT_EQ(got->p50, want->p50) << what;
  EXPECT_EQ(got->p95, want->p95) << what;
}

struct BoardByBoardRow {
  std::string name;
  YieldRequest request;
};

// Works on a copy and returns it, so calls can be nested inside the parameter list to set several
// windows. The index n is zero-based: 1 is the second harmonic.
YieldRequest with_window(YieldRequest r, std::size_t n, YieldWindow w) {
  r.windows[n] = w;
  return r;
}

class YieldBoardByBoard : public testing::TestWithParam<BoardByBoardRow> {};

TEST_P(YieldBoardByBoard, MatchesTheEvaluationOfEachBoard) {
  const YieldRequest& req = GetParam().request;
  const YieldResult r = run_yield(req);
  ASSERT_TRUE(r.ok()) << r.message;
  const NetworkResult nominal = evaluate_network(req.network);

  std::array<std::vector<double>, 3> values;
  std::vector<double> resonances;
  std::array<std::int64_t, 3> unresolved{}, in_window{};
  for (std::int64_t i = 0; i < req.samples; ++i) {
    // The whole comparison rests on yield_sample giving, for index i, the same parts that
    // run_yield uses for its board i. The order of the boards does not matter, since only counts
    // and sorted values are compared.
    const YieldParts p = yield_sample(req, i);
    const NetworkResult e = evaluate_network({req.network.freq, p.Lp, p.Cp});
    // A failure at the effective value comes after the resonance is known, so such a board still
    // counts for the resonance percentiles. A failure at another step gives no Fres to use.
    const bool at_values = e.ok() || e.failure.step == EvaluationStep::effective_value;
    if (at_values) resonances.push_back(e.Fres);
    for (std::size_t n = 0; n < 3; ++n) {
      // failure.harmonic counts from 1, and the harmonics before it are complete. With a failure
      // at harmonic 2, n = 0 passes (1 < 2) and n = 1 does not (2 < 2), so harmonics 2 and 3 are
      // unresolved while the first keeps its value.
      const bool finished = e.ok() || (at_values && static_cast<int>(n) + 1 < e.failure.harmonic);
      if (!finished) {
        ++unresolved[n];
        continue;
      }
      // A board on the other side of the resonance is neither a value nor unresolved, so the
      // verdict count and the unresolved count may add up to less than the number of samples.
      if (e.harmonics[n].kind != nominal.harmonics[n].kind) continue;
      const double v = e.harmonics[n].value;
      values[n].push_back(v);
      // Both ends of the window belong to it. The kind needs no check here: this board matches the
      // nominal kind, and run_yield refuses a window of the other kind.
      if (req.windows[n] && v >= req.windows[n]->low && v <= req.windows[n]->high) ++in_window[n];
    }
  }
  expect_same(r.resonance, nearest_ranks(resonances), "resonance");
  for (std::size_t n = 0; n < 3; ++n) {
    const HarmonicYield& h = r.harmonics[n];
    SCOPED_TRACE("harmonic " + std::to_string(n + 1));
    EXPECT_EQ(h.verdict.count, static_cast<std::int64_t>(values[n].size()));
    EXPECT_EQ(h.unresolved, unresolved[n]);
    expect_same(h.value, nearest_ranks(values[n]), "effective value");
    ASSERT_EQ(h.window.has_value(), req.windows[n].has_value());
    if (h.window) {
      EXPECT_EQ(h.window->count, in_window[n]);
    }
    // Values outside the histogram's range are counted in below and above, so together with the
    // bins they must account for each board in the verdict, none lost or counted twice.
    std::int64_t binned = h.histogram.below + h.histogram.above;
    for (const std::int64_t c : h.histogram.counts) binned += c;
    EXPECT_EQ(binned, h.verdict.count);
    EXPECT_EQ(h.histogram.counts.size(), static_cast<std::size_t>(req.histogram_bins));
    // With more boards than the pilot, later ones may fall outside the range, so only the sum
    // above can be checked. Without values there is no minimum or maximum to dereference.
    if (values[n].empty() || req.samples > kPilotBoards) continue;
    // The first boards are all the boards: the range holds them all.
    EXPECT_LE(h.histogram.from, *std::min_element(values[n].begin(), values[n].end()));
    EXPECT_GE(h.histogram.to, *std::max_element(values[n].begin(), values[n].end()));
    EXPECT_EQ(h.histogram.below + h.histogram.above, 0);
  }
}

// The nominal network must itself be evaluable, or run_yield refuses the request. Here 2 pi f L is
// 5.65e-309, while a reciprocal overflows below about 5.56e-309; an inductor some 1.7 % under
// nominal is already too small, well within the 10 % tolerance.
YieldRequest tiny_inductor_reactance() {
  // XL lies just above the smallest whose reciprocal is finite: the boards
  // with the smaller inductors cannot be evaluated.
  return request({1e-300, 9e-10, 1}, 10, 5, 3000);
}

// A window must have the nominal kind at its harmonic. At 0.934 the second harmonic is 1.868, just
// above the resonance at 1.86789, so windows 1 and 2 are capacitive while window 0 is inductive.
// With zero tolerances all boards are the nominal one, so the values have no spread and the
// histogram must cope with a single point.
INSTANTIATE_TEST_SUITE_P(
    Requests, YieldBoardByBoard,
    testing::Values(
        BoardByBoardRow{"initial_network_uniform", request({1.9, 3.3, 2.2}, 5, 5, 20'001)},
        BoardByBoardRow{"initial_network_normal",
                        request({1.9, 3.3, 2.2}, 5, 5, 20'001, YieldDistribution::normal)},
        BoardByBoardRow{"second_harmonic_at_resonance_with_windows",
                        with_window(with_window(request({0.934, 3.3, 2.2}, 5, 5, 30'000), 1,
                                                {ReactanceKind::Capacitive, 0, 0.05}),
                                    2, {ReactanceKind::Capacitive, 1.0, 1.2})},
        BoardByBoardRow{"more_boards_than_the_pilot_normal",
                        request({1.9, 3.3, 2.2}, 5, 10, 3 * kPilotBoards + 17, YieldDistribution::normal)},
        BoardByBoardRow{"more_boards_than_the_pilot_at_resonance",
                        with_window(request({0.934, 3.3, 2.2}, 5, 5, 50'000), 0,
                                    {ReactanceKind::Inductive, 5, 10})},
        BoardByBoardRow{"more_boards_than_the_pilot_no_tolerance", request({1.9, 3.3, 2.2}, 0, 0, 20'000)},
        BoardByBoardRow{"one_board", request({1.0, 3.3, 2.2}, 5, 5, 1)},
        BoardByBoardRow{"seven_boards_two_bins",
                        [] {
                          YieldRequest r = request({1.9, 3.3, 2.2}, 5, 5, 7);
                          r.histogram_bins = 2;
                          return r;
                        }()},
        BoardByBoardRow{"no_tolerance", request({1.9, 3.3, 2.2}, 0, 0, 100)},
        BoardByBoardRow{"boards_that_cannot_be_evaluated", tiny_inductor_reactance()},
        // Parts a few ulps apart at the resonance: some boards meet it
        // exactly or round across it, among parts far from any overflow.
        BoardByBoardRow{"boards_rounding_across_the_resonance",
                        request({1.8678922865946252, 3.3, 2.2}, 1e-11, 1e-11, 20'000)},
        BoardByBoardRow{"boards_that_cannot_be_evaluated_beyond_the_first",
                        [] {
                          YieldRequest r = tiny_inductor_reactance();
                          // More than two pilot lengths, so boards that fail also turn up after
                          // the histogram's range has been chosen.
                          r.samples = 2 * kPilotBoards + 1;
                          return r;
                        }()}),
    RowName{});

TEST(Yield, BoardsThatCannotBeEvaluatedAreCountedApart) {
  const YieldResult r = run_yield(tiny_inductor_reactance());
  ASSERT_TRUE(r.ok()) << r.message;
  // The board-by-board test would also agree if no board failed or if all did. These two bounds
  // make sure the request really yields a mixture.
  EXPECT_GT(r.harmonics[0].unresolved, 0);
  EXPECT_LT(r.harmonics[0].unresolved, r.samples);
}

// ---------------------------------------------------------------------------
// Reproducibility.

void put(std::string& out, const void* p, std::size_t n) { out.append(static_cast<const char*>(p), n); }
// Copies the object's own bytes, which suits plain numbers and enums. Types that may hold padding
// or an unset value have overloads of their own, which win over this template, because such bytes
// could differ between equal results.
template <typename T>
void put(std::string& out, const T& v) {
  put(out, &v, sizeof v);
}
void put(std::string& out, const YieldFraction& f) {
  put(out, f.count);
  put(out, f.fraction);
  put(out, f.low);
  put(out, f.high);
}
// The flag comes first and an empty optional writes nothing more, so absent percentiles cannot
// look like present ones and no unset value is read.
void put(std::string& out, const std::optional<YieldPercentiles>& p) {
  put(out, p.has_value());
  if (!p) return;
  put(out, p->p5);
  put(out, p->p50);
  put(out, p->p95);
}

// Every member of a result, as bytes.
std::string bytes_of(const YieldResult& r) {
  std::string out;
  put(out, r.samples);
  put(out, r.seed);
  put(out, r.resonance);
  for (const HarmonicYield& h : r.harmonics) {
    put(out, h.kind);
    put(out, h.verdict);
    put(out, h.unresolved);
    put(out, h.value);
    put(out, h.window.has_value());
    if (h.window) put(out, *h.window);
    put(out, h.histogram.from);
    put(out, h.histogram.to);
    // The elements are written, not the vector object, whose bytes hold pointers that change from
    // run to run.
    put(out, h.histogram.counts.data(), h.histogram.counts.size() * sizeof(std::int64_t));
  }
  return out;
}

YieldRequest reproducibility_request() {
  // 100 003 leaves a remainder of 1 when divided by 2 or by 3, so the boards cannot be shared out
  // equally among the threads tried below.
  YieldRequest r = request({1.9, 3.3, 2.2}, 5, 5, 100'003, YieldDistribution::normal);
  r.windows[1] = YieldWindow{ReactanceKind::Capacitive, 1.6, 1.7};
  return r;
}

TEST(Yield, SameSeedGivesTheSameBytesOnAnyNumberOfThreads) {
  // The single-threaded run is the reference. Comparing bytes instead of near values also catches
  // a last-bit difference, such as one from adding floating-point numbers in another order.
  const std::string one = bytes_of(run_yield(reproducibility_request(), 1));
  EXPECT_EQ(bytes_of(run_yield(reproducibility_request(), 2)), one);
  EXPECT_EQ(bytes_of(run_yield(reproducibility_request(), 3)), one);
  // A thread count of 0 is accepted as well and is held to the same bytes.
  EXPECT_EQ(bytes_of(run_yield(reproducibility_request(), 0)), one);
}

TEST(Yield, AnotherSeedGivesOtherResults) {
  YieldRequest other = reproducibility_request();
  other.seed = kDefaultYieldSeed + 1;
  const YieldResult a = run_yield(reproducibility_request());
  const YieldResult b = run_yield(other);
  EXPECT_NE(bytes_of(a), bytes_of(b));
  // The seed is itself part of the bytes, so the check above would pass even if the draws ignored
  // it. A different median shows that the boards have changed.
  EXPECT_NE(a.harmonics[1].value->p50, b.harmonics[1].value->p50);
  EXPECT_EQ(b.seed, kDefaultYieldSeed + 1);
}

// ---------------------------------------------------------------------------
// The distributions.

TEST(Yield, NormalPartsStayWithinTheTolerance) {
  // The sample count can be 0 because yield_sample is called directly with its own indices;
  // run_yield would refuse this request.
  const YieldRequest r = request({1.9, 3.3, 2.2}, 5, 20, 0, YieldDistribution::normal);
  constexpr std::int64_t kBoards = 400'000;
  // The limits are written as nominal * (1 + tolerance * u) with u at -1 and 1, so they carry the
  // rounding of that form. The checks in the loop allow no slack beyond them.
  const double lp_low = 3.3 * (1 + 0.05 * -1.0), lp_high = 3.3 * (1 + 0.05 * 1.0);
  const double cp_low = 2.2 * (1 + 0.2 * -1.0), cp_high = 2.2 * (1 + 0.2 * 1.0);
  std::int64_t within_one_sigma = 0;
  // The minimum starts at the upper limit and the maximum at the lower one, so the boards drawn
  // can only move them outward.
  double lp_min = lp_high, lp_max = lp_low;
  for (std::int64_t i = 0; i < kBoards; ++i) {
    const YieldParts p = yield_sample(r, i);
    ASSERT_GE(p.Lp, lp_low) << i;
    ASSERT_LE(p.Lp, lp_high) << i;
    ASSERT_GE(p.Cp, cp_low) << i;
    ASSERT_LE(p.Cp, cp_high) << i;
    lp_min = std::min(lp_min, p.Lp);
    lp_max = std::max(lp_max, p.Lp);
    // The tolerance is three sigma, so one sigma of Cp is 2.2 * 0.2 / 3 = 0.147.
    if (std::fabs(p.Cp - 2.2) <= 2.2 * 0.2 / 3) ++within_one_sigma;
  }
  // Tails reached: 400 000 boards put some beyond 2.9 sigma.
  EXPECT_LT(lp_min, 3.3 * (1 - 0.05 * 2.9 / 3));
  EXPECT_GT(lp_max, 3.3 * (1 + 0.05 * 2.9 / 3));
  // P(|z| <= 1 | |z| <= 3) = erf(1/sqrt 2) / erf(3/sqrt 2), within four
  // standard errors of the count.
  const double p = std::erf(1 / std::sqrt(2.0)) / std::erf(3 / std::sqrt(2.0));
  // This is the standard error of a share over kBoards draws. With p = 0.6845 it is about 0.00073,
  // so the observed share may be off by 0.0029.
  const double sigma = std::sqrt(p * (1 - p) / kBoards);
  EXPECT_NEAR(static_cast<double>(within_one_sigma) / kBoards, p, 4 * sigma);
}

TEST(Yield, UniformPartsFillTheToleranceEvenly) {
  const YieldRequest r = request({1.9, 3.3, 2.2}, 10, 10, 0);
  constexpr std::int64_t kBoards = 200'000;
  std::array<std::int64_t, 4> quarters{};
  for (std::int64_t i = 0; i < kBoards; ++i) {
    const double d = (yield_sample(r, i).Lp / 3.3 - 1) / 0.1;  // -1 .. 1
    // Dividing by the nominal value and the tolerance rounds, so d may pass the ends by a few
    // ulps; the 1e-12 absorbs that.
    ASSERT_GE(d, -1 - 1e-12);
    ASSERT_LT(d, 1 + 1e-12);
    // (d + 1) * 2 runs from 0 to 4 and its whole part is the quarter: d = 0.3 gives 2.6, so
    // quarter 2. The minimum keeps a d that rounds up to 1 in the last quarter instead of indexing
    // past the array.
    ++quarters[std::min<std::size_t>(3, static_cast<std::size_t>((d + 1) * 2))];
  }
  // For a share of one quarter over 200 000 boards this is about 0.00097, so a quarter may differ
  // from 0.25 by 0.0039.
  const double sigma = std::sqrt(0.25 * 0.75 / kBoards);
  for (const std::int64_t q : quarters) EXPECT_NEAR(static_cast<double>(q) / kBoards, 0.25, 4 * sigma);
}

TEST(Yield, DistributionNamesReadBack) {
  for (const YieldDistribution d : {YieldDistribution::uniform, YieldDistribution::normal}) {
    EXPECT_EQ(read_distribution(distribution_name(d)), d);
  }
  // Reading accepts a capital first letter, though a name it does not know gives no value instead
  // of a default.
  EXPECT_EQ(read_distribution("Normal"), YieldDistribution::normal);
  EXPECT_EQ(read_distribution("gauss"), std::nullopt);
  EXPECT_EQ(read_distribution(""), std::nullopt);
}

// ---------------------------------------------------------------------------
// Refusals.

struct RefusalRow {
  std::string name;
  YieldRequest request;
  YieldFailure failure;
};

class YieldRefusal : public testing::TestWithParam<RefusalRow> {};

TEST_P(YieldRefusal, ComesBackAsAnErrorWithAMessage) {
  const YieldResult r = run_yield(GetParam().request);
  EXPECT_EQ(r.failure, GetParam().failure);
  EXPECT_FALSE(r.message.empty());
  // A refused request reports no boards, even where it asked for a valid number of them.
  EXPECT_EQ(r.samples, 0);
}

// This request is valid as it stands, so in a refusal row the one thing changed is the cause of
// the failure.
YieldRequest ok_request() { return request({1.9, 3.3, 2.2}, 5, 5, 1000); }

// The change is applied to a fresh copy, so rows cannot affect one another.
template <typename Change>
YieldRequest changed(Change change) {
  YieldRequest r = ok_request();
  change(r);
  return r;
}

// Comparisons with NaN are false, so a test for low > high alone would let such a window through;
// it needs a row of its own.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// At 1.9 the nominal network is above resonance at all three harmonics. The reversed and NaN
// windows are therefore capacitive, so their unit is right and only their bounds can be refused.
// The unevaluable network has an inductor of 1e-10, where even the nominal reactance of 6.3e-310
// has no finite reciprocal, unlike the 9e-10 used for the boards that fail.
INSTANTIATE_TEST_SUITE_P(
    Requests, YieldRefusal,
    testing::Values(
        RefusalRow{"zero_samples", changed([](YieldRequest& r) { r.samples = 0; }), YieldFailure::bad_samples},
        RefusalRow{"negative_samples", changed([](YieldRequest& r) { r.samples = -5; }),
                   YieldFailure::bad_samples},
        RefusalRow{"samples_above_the_limit", changed([](YieldRequest& r) { r.samples = kMaxYieldSamples + 1; }),
                   YieldFailure::bad_samples},
        RefusalRow{"window_in_nH_where_the_network_is_capacitive",
                   changed([](YieldRequest& r) { r.windows[1] = YieldWindow{ReactanceKind::Inductive, 1, 2}; }),
                   YieldFailure::wrong_unit},
        RefusalRow{"window_in_pF_where_the_network_is_inductive",
                   [] {
                     YieldRequest r = ok_request();
                     // At 1.0 the first harmonic is below the resonance at 1.868 and so inductive,
                     // which makes a capacitive window the wrong unit.
                     r.network.freq = 1.0;
                     r.windows[0] = YieldWindow{ReactanceKind::Capacitive, 1, 2};
                     return r;
                   }(),
                   YieldFailure::wrong_unit},
        RefusalRow{"window_reversed",
                   changed([](YieldRequest& r) { r.windows[2] = YieldWindow{ReactanceKind::Capacitive, 2, 1}; }),
                   YieldFailure::bad_window},
        RefusalRow{"window_not_a_number",
                   changed([](YieldRequest& r) { r.windows[2] = YieldWindow{ReactanceKind::Capacitive, kNaN, 1}; }),
                   YieldFailure::bad_window},
        RefusalRow{"tolerance_of_100_percent", changed([](YieldRequest& r) { r.cp_tolerance_percent = 100; }),
                   YieldFailure::bad_tolerance},
        RefusalRow{"negative_tolerance", changed([](YieldRequest& r) { r.lp_tolerance_percent = -1; }),
                   YieldFailure::bad_tolerance},
        RefusalRow{"no_inductor", changed([](YieldRequest& r) { r.network.Lp = 0; }), YieldFailure::bad_network},
        RefusalRow{"negative_frequency", changed([](YieldRequest& r) { r.network.freq = -1.9; }),
                   YieldFailure::bad_network},
        RefusalRow{"infinite_capacitor",
                   changed([](YieldRequest& r) { r.network.Cp = std::numeric_limits<double>::infinity(); }),
                   YieldFailure::bad_network},
        RefusalRow{"nominal_network_cannot_be_evaluated",
                   changed([](YieldRequest& r) { r.network = {1e-300, 1e-10, 1}; }), YieldFailure::bad_network},
        RefusalRow{"no_histogram_bins", changed([](YieldRequest& r) { r.histogram_bins = 0; }),
                   YieldFailure::bad_histogram}),
    RowName{});

TEST(Yield, SamplesAtTheLimitsAreTaken) {
  YieldRequest r = ok_request();
  // One board is the smallest count taken, right next to the 0 that is refused.
  r.samples = 1;
  EXPECT_TRUE(run_yield(r).ok());
}

}  // namespace
}  // namespace veltrane

namespace veltrane {
namespace {

// ---------------------------------------------------------------------------
// The histogram's picture.

std::vector<ChartRect> bars_of(const ChartPicture& picture) {
  std::vector<ChartRect> bars;
  for (const ChartItem& item : picture.items) {
    // The bars keep the order of the picture's items, which lets the test match bar b with bin b.
    // A region of another shape would make std::get throw and so fail the test.
    if (item.role == ChartRole::region) bars.push_back(std::get<ChartRect>(item.shape));
  }
  return bars;
}

TEST(YieldHistogramChart, DrawsABarPerBinScaledToTheTallest) {
  YieldRequest r = request({1.9, 3.3, 2.2}, 5, 5, 50'000);
  r.histogram_bins = 20;
  const YieldResult y = run_yield(r);
  ASSERT_TRUE(y.ok()) << y.message;
  // The result is indexed from 0, but the chart functions take the harmonic's number: index 1 here
  // and number 2 below are the same harmonic.
  const YieldHistogram& h = y.harmonics[1].histogram;
  const ChartPicture picture = layout_yield_histogram(y, 2);
  const std::vector<ChartRect> bars = bars_of(picture);
  ASSERT_EQ(bars.size(), h.counts.size());
  const std::int64_t tallest = *std::max_element(h.counts.begin(), h.counts.end());
  double tallest_height = 0;
  for (const ChartRect& bar : bars) tallest_height = std::max(tallest_height, bar.height);
  for (std::size_t b = 0; b < bars.size(); ++b) {
    // Heights are compared with the tallest bar, not with a fixed size, so the check holds
    // whatever the size of the plot: a bin with half the largest count must have half the height.
    EXPECT_NEAR(bars[b].height, tallest_height * static_cast<double>(h.counts[b]) / static_cast<double>(tallest),
                1e-9)
        << "bin " << b;
    if (b > 0) {
      EXPECT_GT(bars[b].x, bars[b - 1].x);
    }
  }
  const std::string svg = render_yield_histogram_svg(y, 2);
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("2 Fo"), std::string::npos);
  // The second harmonic of this network is capacitive, so its axis must be labelled in pF; the
  // angle brackets require the unit to stand alone as a text.
  EXPECT_NE(svg.find(">pF<"), std::string::npos);
}

TEST(YieldHistogramChart, AnotherHarmonicNumberDrawsNothing) {
  const YieldResult y = run_yield(request({1.9, 3.3, 2.2}, 5, 5, 100));
  // The harmonics are numbered 1 to 3, so 4 and 0 are the nearest numbers outside. They give an
  // empty picture, not an access past the array.
  EXPECT_TRUE(layout_yield_histogram(y, 4).items.empty());
  EXPECT_TRUE(layout_yield_histogram(y, 0).items.empty());
}

}  // namespace
}  // namespace veltrane
