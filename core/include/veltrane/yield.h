// SPDX-License-Identifier: MIT
// Yield: the network evaluated at many boards whose parts are drawn within
// their tolerances. Per harmonic, how many boards keep the nominal verdict
// (Cap or Ind), how the effective value spreads, and how many land in a
// window the designer gives.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrane/analysis.h"
#include "veltrane/chart.h"
#include "veltrane/network.h"

namespace veltrane {

// How a part's value is drawn within its tolerance t: `uniform` over
// nominal × (1 ± t), or `normal` around nominal with σ = t / 3, truncated at
// ± t (the usual reading of a ±3σ tolerance).
enum class YieldDistribution { uniform, normal };

// "uniform" or "normal".
std::string_view distribution_name(YieldDistribution distribution) noexcept;

// The distribution named by `text` ("uniform", "normal", any case); empty
// for any other text.
std::optional<YieldDistribution> read_distribution(std::string_view text) noexcept;

inline constexpr std::uint64_t kDefaultYieldSeed = 20260101;
inline constexpr std::int64_t kMaxYieldSamples = 1'000'000'000;
inline constexpr std::int64_t kPilotBoards = 8192;
inline constexpr int kDefaultHistogramBins = 32;
inline constexpr int kMaxHistogramBins = 1000;
// The boards a details window or the page draws each time a field changes.
inline constexpr std::int64_t kInteractiveYieldBoards = 100'000;

// The effective values a designer accepts at one harmonic: low..high in the
// unit of `kind` (pF when Capacitive, nH when Inductive), ends included.
struct YieldWindow {
  ReactanceKind kind = ReactanceKind::Capacitive;
  double low = 0;
  double high = 0;
};

struct YieldRequest {
  NetworkInputs network;          // the nominal network: GHz, nH, pF, all positive
  double lp_tolerance_percent = 0;  // finite, at least 0, below 100
  double cp_tolerance_percent = 0;
  YieldDistribution distribution = YieldDistribution::uniform;
  std::int64_t samples = 0;       // 1..kMaxYieldSamples
  std::uint64_t seed = kDefaultYieldSeed;
  std::array<std::optional<YieldWindow>, 3> windows{};  // per harmonic Fo, 2 Fo, 3 Fo
  int histogram_bins = kDefaultHistogramBins;           // 1..kMaxHistogramBins
};

enum class YieldFailure {
  none,
  bad_network,     // an input is not finite and positive, or the nominal network cannot be evaluated
  bad_tolerance,   // a percentage is not finite, at least 0 and below 100
  bad_samples,     // the count is below 1 or above kMaxYieldSamples
  bad_window,      // a window's ends are not finite, 0 <= low <= high
  wrong_unit,      // a window's unit is not that of the harmonic's nominal verdict
  bad_histogram,   // the bin count is outside 1..kMaxHistogramBins
};

// A count of samples out of all, as a fraction with its 95 % Wilson score
// interval.
struct YieldFraction {
  std::int64_t count = 0;
  double fraction = 0;
  double low = 0;
  double high = 0;
};

// Exact order statistics of the samples (nearest rank: the p-th percentile
// is the smallest sample value with at least p % of the samples at or below
// it).
struct YieldPercentiles {
  double p5 = 0;
  double p50 = 0;
  double p95 = 0;
};

// Equal-width bins (to rounding) from `from` to `to`: a bin holds the values
// from its lower edge up to, not including, its upper one. The range is set
// before the full run from the first min(samples, kPilotBoards) boards: their
// range widened by an eighth on each side, never below 0 (with one distinct
// value or none, from 0 to twice it, or to 1). Values below the range are
// counted in `below`, those from its end up in `above`.
struct YieldHistogram {
  double from = 0;
  double to = 0;
  std::vector<std::int64_t> counts;
  std::int64_t below = 0;
  std::int64_t above = 0;
};

struct HarmonicYield {
  int n = 1;                      // 1, 2, 3
  ReactanceKind kind = ReactanceKind::Inductive;  // the nominal network's verdict
  YieldFraction verdict;          // samples with the nominal verdict
  // Samples whose evaluation stopped before this harmonic's value (exact
  // resonance at a harmonic, or rounding across it): never counted as
  // keeping the verdict, nor as inside the window.
  std::int64_t unresolved = 0;
  // The effective value over the samples with the nominal verdict, in its
  // unit; empty when there is none.
  std::optional<YieldPercentiles> value;
  std::optional<YieldFraction> window;  // samples inside the window, when one was given
  std::optional<YieldWindow> window_given;  // that window
  YieldHistogram histogram;             // of `value`'s samples
};

struct YieldResult {
  YieldFailure failure = YieldFailure::none;
  std::string message;            // one line, empty when ok
  std::int64_t samples = 0;
  std::uint64_t seed = 0;
  YieldDistribution distribution = YieldDistribution::uniform;
  std::optional<YieldPercentiles> resonance;  // Fres in GHz, over the samples that reach it
  YieldHistogram resonance_histogram;
  std::array<HarmonicYield, 3> harmonics{};

  bool ok() const noexcept { return failure == YieldFailure::none; }
};

// The parts of one board: sample `index` (0-based) of a request.
struct YieldParts {
  double Lp = 0;  // nH
  double Cp = 0;  // pF
};

// The parts of sample `index` of `request`: a function of the seed and the
// index only (the (2 index + 1)-th and (2 index + 2)-th outputs of SplitMix64
// from the seed, turned into values by `distribution`), so every run and
// every thread draws the same boards. With a uniform distribution the part
// is nominal × (1 + t (2u − 1)), u in [0, 1); with a normal one
// nominal × (1 + t z / 3), z the standard normal's inverse distribution
// function (a rational approximation, relative error below 1.2e-9) of u
// mapped into the range of ±3σ, so |z| <= 3. Does not check the request.
YieldParts yield_sample(const YieldRequest& request, std::int64_t index) noexcept;

// Evaluates the network at `request.samples` boards exactly as
// evaluate_network evaluates it (the same operations, in the same order),
// verdict by the harmonic frequency against Fres. Percentiles are exact;
// the memory taken grows with about a tenth of the samples. `threads` 0 means one per
// hardware thread; the result does not depend on it, to the byte. An invalid
// request comes back with its failure and a message naming the field; no
// samples are drawn then. Never throws except std::bad_alloc when the memory
// for the samples cannot be had, nor returns inf or NaN.
YieldResult run_yield(const YieldRequest& request, unsigned threads = 0);

// The largest seed: every seed up to it a double, and so JSON, holds exactly.
inline constexpr std::uint64_t kMaxYieldSeed = std::uint64_t{1} << 53;

// A number of boards as typed: decimal digits alone, spaces and tabs around
// them dropped, from 1 to kMaxYieldSamples; empty for any other text.
std::optional<std::int64_t> read_yield_samples(std::string_view text) noexcept;

// A seed as typed: decimal digits alone, spaces and tabs around them
// dropped, from 0 to kMaxYieldSeed; empty for any other text.
std::optional<std::uint64_t> read_yield_seed(std::string_view text) noexcept;

// What read_yield_samples and read_yield_seed take, for a refusal: "give the
// number of boards, a whole number from 1 to 1000000000".
std::string yield_samples_rule();
std::string yield_seed_rule();

// A window as read: the harmonic (1, 2, 3) and its ends, or the message.
struct YieldWindowReading {
  int harmonic = 0;
  YieldWindow window;
  std::string message;  // one sentence or two; empty when the text was read

  bool ok() const noexcept { return message.empty(); }
};

// Reads "fo=LOW:HIGH", "2fo=LOW:HIGH" or "3fo=LOW:HIGH" (the name in any
// case): each end read as the effective value's field reads a text, its
// unit saying the kind ("1.5pF", "1.5p F" a capacitance, "12nH" an
// inductance); an end without a unit takes the other's, and at least one
// must have one. Refused, with a message quoting the text: another name,
// no ':', an end that cannot be read, ends of two kinds, LOW above HIGH.
YieldWindowReading read_yield_window(std::string_view text);

// The lines a front-end shows after the results: "Yield: 1000000 boards,
// uniform within the tolerance, seed 20260101", then per harmonic its
// caption padded to seven characters and "Cap 52.31 % (52.21 to 52.41 %)",
// the share of boards keeping the nominal verdict with its 95 % interval,
// then ", 0.02 / 0.07 / 0.13 pF (5th / 50th / 95th percentile)" over those
// boards (", none keeps it" without any), with a window
// "; window 1.50 to 1.80 pF: 97.12 % (97.09 to 97.15 %)", and where boards
// could not be evaluated "; 3 boards not evaluated"; last the resonance,
// "Fres   1.78 / 1.87 / 1.97 GHz (5th / 50th / 95th percentile)". Values as
// the results show them. Empty for a refused request.
std::vector<std::string> yield_lines(const YieldResult& result);

// Harmonic `harmonic`'s (1, 2, 3) line of yield_lines without its caption
// and without the percentiles' legend, to fit a window's field:
// "Cap 77.84 % (77.76 to 77.92 %), 0.01 / 0.10 / 0.23 pF"; empty for a
// refused result or another harmonic number.
std::string yield_harmonic_text(const YieldResult& result, int harmonic);

// The yield a details window or the page shows beside the tolerance's
// verdicts for `analysis`: kInteractiveYieldBoards boards drawn uniformly
// within its tolerance, with the default seed. Empty when the analysis has
// no tolerance, was stopped before its harmonics, or has losses (boards are
// drawn from lossless parts).
std::optional<YieldRequest> interactive_yield_request(const NetworkAnalysis& analysis);

// What the numbers of yield_harmonic_text are, for a front-end that shows
// them under a heading.
inline constexpr std::string_view kYieldTextLegend =
    "Per harmonic: the share of boards keeping the verdict with its 95 % interval, then the 5th, 50th and 95th "
    "percentile of the effective value.";

// What a yield field says in place of the yield when QL or QC is given.
inline constexpr std::string_view kNoYieldWithLosses = "none with QL or QC: boards are drawn from lossless parts";

// What the yield field of harmonic `harmonic` (1, 2, 3) shows for
// `analysis`, given `result`, the run of interactive_yield_request(analysis)
// when there was one: yield_harmonic_text; kNoYieldWithLosses when the
// analysis has a tolerance and losses; else empty.
std::string interactive_yield_text(const NetworkAnalysis& analysis, const std::optional<YieldResult>& result,
                                   int harmonic);

struct YieldChartOptions {
  double width = 360;   // px
  double height = 200;  // px
};

// Lays out the histogram of harmonic `harmonic`'s (1, 2, 3) effective value:
// a bar per bin scaled to the tallest, the 5th to 95th percentile shaded
// behind them, the median as a line, the range's ends and the median below,
// the unit, and the share of boards keeping the verdict under the title.
// Without values (or for another harmonic number) a picture with a note
// instead of bars. Deterministic.
ChartPicture layout_yield_histogram(const YieldResult& result, int harmonic,
                                    const YieldChartOptions& options = {});

// The histogram as SVG: write_chart_svg of layout_yield_histogram.
std::string render_yield_histogram_svg(const YieldResult& result, int harmonic,
                                       const YieldChartOptions& options = {});

}  // namespace veltrane
