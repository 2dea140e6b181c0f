// SPDX-License-Identifier: MIT
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "counter_random.h"
#include "order_statistics.h"
#include "sample_network.h"
#include "veltrane/analysis.h"
#include "veltrane/yield.h"
#include "wilson_interval.h"

namespace veltrane {
namespace {

using yield::Column;
using yield::FrequencyTerms;
using yield::SampleOutcome;

constexpr double kPercent = 100;
constexpr double kExcluded = std::numeric_limits<double>::infinity();  // a slot no statistic takes
constexpr std::int64_t kBatch = 256;                 // samples drawn, then evaluated, together
constexpr std::int64_t kSamplesPerThread = 1 << 14;  // fewer are not worth a thread
constexpr std::array<std::string_view, 3> kHarmonicNames{"Fo", "2 Fo", "3 Fo"};

// What turns two uniform numbers into a board's parts.
struct PartDraw {
  double Lp = 0, Cp = 0;
  double lp_fraction = 0, cp_fraction = 0;
  std::uint64_t seed = 0;
  YieldDistribution distribution = YieldDistribution::uniform;
};

PartDraw part_draw(const YieldRequest& r) {
  return {r.network.Lp, r.network.Cp, r.lp_tolerance_percent / kPercent, r.cp_tolerance_percent / kPercent,
          r.seed, r.distribution};
}

// In [-1, 1]: the part's deviation in units of its tolerance.
double deviation(YieldDistribution distribution, std::uint64_t bits) {
  const double u = yield::unit_interval(bits);
  if (distribution == YieldDistribution::uniform) return 2 * u - 1;
  return yield::truncated_normal(u) / yield::kTruncationSigmas;
}

YieldParts draw_parts(const PartDraw& d, std::int64_t index) {
  const auto counter = static_cast<std::uint64_t>(index) * 2;
  const double sl = deviation(d.distribution, yield::splitmix64(d.seed, counter));
  const double sc = deviation(d.distribution, yield::splitmix64(d.seed, counter + 1));
  return {d.Lp * (1 + d.lp_fraction * sl), d.Cp * (1 + d.cp_fraction * sc)};
}

// The outcome evaluate_network itself gives for a board: what it finished.
SampleOutcome checked_sample(double freq, const YieldParts& parts, std::array<bool, 3>& finished,
                             bool& resonance) {
  const NetworkResult r = evaluate_network({freq, parts.Lp, parts.Cp});
  const bool at_values = r.ok() || r.failure.step == EvaluationStep::effective_value;
  const int done = r.ok() ? 3 : (at_values ? r.failure.harmonic - 1 : 0);
  resonance = at_values && r.resonance_shown;
  SampleOutcome out;
  out.Fres = r.Fres;
  for (std::size_t n = 0; n < 3; ++n) {
    finished[n] = static_cast<int>(n) < done;
    out.capacitive[n] = r.harmonics[n].kind == ReactanceKind::Capacitive;
    out.value[n] = r.harmonics[n].value;
  }
  return out;
}

// Running counts of one thread's samples; merged by sums and extremes, so
// the totals do not depend on how the samples were split.
struct Tally {
  std::array<std::int64_t, 3> kept{}, unresolved{}, in_window{};
  std::array<double, 3> min, max;
  std::int64_t resonances = 0;
  double fres_min = kExcluded, fres_max = -kExcluded;

  Tally() {
    min.fill(kExcluded);
    max.fill(-kExcluded);
  }
  void merge(const Tally& t) {
    for (std::size_t n = 0; n < 3; ++n) {
      kept[n] += t.kept[n];
      unresolved[n] += t.unresolved[n];
      in_window[n] += t.in_window[n];
      min[n] = std::min(min[n], t.min[n]);
      max[n] = std::max(max[n], t.max[n]);
    }
    resonances += t.resonances;
    fres_min = std::min(fres_min, t.fres_min);
    fres_max = std::max(fres_max, t.fres_max);
  }
};

struct Columns {
  std::array<std::vector<double>, 3> value;
  std::vector<double> fres;
};

struct RunPlan {
  PartDraw draw;
  FrequencyTerms terms;
  double freq = 0;
  std::array<ReactanceKind, 3> kind{};
  std::array<std::optional<YieldWindow>, 3> windows{};
};

// Samples [begin, end): their columns' slots and their tally.
void run_samples(const RunPlan& plan, std::int64_t begin, std::int64_t end, Columns& columns, Tally& tally) {
  std::array<YieldParts, kBatch> parts;
  std::array<bool, 3> all_finished{true, true, true};
  for (std::int64_t first = begin; first < end; first += kBatch) {
    const std::int64_t count = std::min(kBatch, end - first);
    for (std::int64_t i = 0; i < count; ++i) parts[static_cast<std::size_t>(i)] = draw_parts(plan.draw, first + i);
    for (std::int64_t i = 0; i < count; ++i) {
      const YieldParts& p = parts[static_cast<std::size_t>(i)];
      SampleOutcome s = yield::evaluate_sample(plan.terms, p.Lp, p.Cp);
      std::array<bool, 3> finished = all_finished;
      bool resonance = true;
      if (s.suspect) s = checked_sample(plan.freq, p, finished, resonance);
      const auto slot = static_cast<std::size_t>(first + i);
      columns.fres[slot] = resonance ? s.Fres : kExcluded;
      if (resonance) {
        ++tally.resonances;
        tally.fres_min = std::min(tally.fres_min, s.Fres);
        tally.fres_max = std::max(tally.fres_max, s.Fres);
      }
      for (std::size_t n = 0; n < 3; ++n) {
        const bool cap = s.capacitive[n];
        const bool keeps = finished[n] && cap == (plan.kind[n] == ReactanceKind::Capacitive);
        const double v = s.value[n];
        columns.value[n][slot] = keeps ? v : kExcluded;
        tally.unresolved[n] += finished[n] ? 0 : 1;
        if (!keeps) continue;
        ++tally.kept[n];
        tally.min[n] = std::min(tally.min[n], v);
        tally.max[n] = std::max(tally.max[n], v);
        const std::optional<YieldWindow>& w = plan.windows[n];
        if (w && v >= w->low && v <= w->high) ++tally.in_window[n];
      }
    }
  }
}

unsigned thread_count(unsigned asked, std::int64_t samples) {
  unsigned threads = asked != 0 ? asked : std::max(1u, std::thread::hardware_concurrency());
  const std::int64_t useful = std::max<std::int64_t>(1, samples / kSamplesPerThread);
  return static_cast<unsigned>(std::min<std::int64_t>(threads, useful));
}

// Runs job(0) .. job(jobs - 1) on at most `threads` threads.
template <typename Job>
void run_jobs(unsigned threads, unsigned jobs, const Job& job) {
  threads = std::min(threads, jobs);
  if (threads <= 1) {
    for (unsigned j = 0; j < jobs; ++j) job(j);
    return;
  }
  std::vector<std::thread> pool;
  pool.reserve(threads);
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      for (unsigned j = t; j < jobs; j += threads) job(j);
    });
  }
  for (std::thread& th : pool) th.join();
}

YieldResult refusal(YieldFailure failure, std::string message) {
  YieldResult r;
  r.failure = failure;
  r.message = std::move(message);
  return r;
}

bool positive_finite(double v) { return std::isfinite(v) && v > 0; }

std::string_view unit_of(ReactanceKind kind) { return kind == ReactanceKind::Capacitive ? "pF" : "nH"; }

// The refusal of an invalid request, or none.
std::optional<YieldResult> check_request(const YieldRequest& r, const NetworkResult& nominal) {
  const NetworkInputs& in = r.network;
  if (!positive_finite(in.freq) || !positive_finite(in.Lp) || !positive_finite(in.Cp)) {
    return refusal(YieldFailure::bad_network, "The yield needs a positive frequency, Lp and Cp.");
  }
  if (!nominal.ok()) {
    return refusal(YieldFailure::bad_network, "The nominal network cannot be evaluated, so it has no yield.");
  }
  if (!is_valid_tolerance({r.lp_tolerance_percent, r.cp_tolerance_percent})) {
    return refusal(YieldFailure::bad_tolerance, "A tolerance must be a percentage from 0 to below 100.");
  }
  if (r.samples < 1 || r.samples > kMaxYieldSamples) {
    return refusal(YieldFailure::bad_samples,
                   "The number of samples must be from 1 to " + std::to_string(kMaxYieldSamples) + ".");
  }
  if (r.histogram_bins < 1 || r.histogram_bins > kMaxHistogramBins) {
    return refusal(YieldFailure::bad_histogram,
                   "A histogram must have from 1 to " + std::to_string(kMaxHistogramBins) + " bins.");
  }
  for (std::size_t n = 0; n < 3; ++n) {
    const std::optional<YieldWindow>& w = r.windows[n];
    if (!w) continue;
    const std::string at = "The window at " + std::string(kHarmonicNames[n]);
    if (!std::isfinite(w->low) || !std::isfinite(w->high) || w->low < 0 || w->low > w->high) {
      return refusal(YieldFailure::bad_window, at + " must run from a value at least 0 to one not below it.");
    }
    const ReactanceKind kind = nominal.harmonics[n].kind;
    if (w->kind != kind) {
      return refusal(YieldFailure::wrong_unit, at + " is in " + std::string(unit_of(w->kind)) +
                                                   ", but the network acts there as " +
                                                   (kind == ReactanceKind::Capacitive ? "a capacitor (pF)."
                                                                                      : "an inductor (nH)."));
    }
  }
  return std::nullopt;
}

std::optional<yield::ColumnStatistics> statistics_of(const std::vector<double>& values, std::int64_t count,
                                                     double min, double max, int bins) {
  if (count == 0) return std::nullopt;
  return yield::column_statistics(Column{values, count, min, max}, bins);
}

}  // namespace

std::string_view distribution_name(YieldDistribution distribution) noexcept {
  return distribution == YieldDistribution::uniform ? "uniform" : "normal";
}

std::optional<YieldDistribution> read_distribution(std::string_view text) noexcept {
  const auto same = [&](std::string_view name) {
    return text.size() == name.size() &&
           std::equal(text.begin(), text.end(), name.begin(), [](char a, char b) {
             return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
  };
  if (same("uniform")) return YieldDistribution::uniform;
  if (same("normal")) return YieldDistribution::normal;
  return std::nullopt;
}

YieldParts yield_sample(const YieldRequest& request, std::int64_t index) noexcept {
  return draw_parts(part_draw(request), index);
}

YieldResult run_yield(const YieldRequest& request, unsigned threads) {
  const NetworkResult nominal = evaluate_network(request.network);
  if (std::optional<YieldResult> refused = check_request(request, nominal)) return *refused;

  RunPlan plan;
  plan.draw = part_draw(request);
  plan.freq = request.network.freq;
  plan.terms = yield::frequency_terms(plan.freq);
  plan.windows = request.windows;
  for (std::size_t n = 0; n < 3; ++n) plan.kind[n] = nominal.harmonics[n].kind;

  const std::int64_t samples = request.samples;
  const auto size = static_cast<std::size_t>(samples);
  Columns columns;
  for (std::vector<double>& v : columns.value) v.resize(size);
  columns.fres.resize(size);

  const unsigned workers = thread_count(threads, samples);
  std::vector<Tally> tallies(workers);
  run_jobs(workers, workers, [&](unsigned w) {
    const std::int64_t begin = samples * w / workers;
    const std::int64_t end = samples * (w + 1) / workers;
    run_samples(plan, begin, end, columns, tallies[w]);
  });
  Tally total;
  for (const Tally& t : tallies) total.merge(t);

  // The four columns' statistics, one job each.
  std::array<std::optional<yield::ColumnStatistics>, 4> stats;
  run_jobs(workers, 4, [&](unsigned j) {
    if (j == 3) {
      stats[j] = statistics_of(columns.fres, total.resonances, total.fres_min, total.fres_max,
                               request.histogram_bins);
    } else {
      stats[j] = statistics_of(columns.value[j], total.kept[j], total.min[j], total.max[j],
                               request.histogram_bins);
    }
  });

  YieldResult result;
  result.samples = samples;
  result.seed = request.seed;
  result.distribution = request.distribution;
  if (stats[3]) result.resonance = stats[3]->percentiles;
  for (std::size_t n = 0; n < 3; ++n) {
    HarmonicYield& h = result.harmonics[n];
    h.n = static_cast<int>(n) + 1;
    h.kind = plan.kind[n];
    h.verdict = yield::wilson_fraction(total.kept[n], samples);
    h.unresolved = total.unresolved[n];
    if (stats[n]) {
      h.value = stats[n]->percentiles;
      h.histogram = std::move(stats[n]->histogram);
    }
    if (request.windows[n]) h.window = yield::wilson_fraction(total.in_window[n], samples);
  }
  return result;
}

}  // namespace veltrane
