// SPDX-License-Identifier: MIT
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>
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

using yield::BatchOutcome;
using yield::BatchParts;
using yield::SlotRun;
using yield::FrequencyTerms;

constexpr double kPercent = 100;
constexpr double kExcluded = std::numeric_limits<double>::infinity();  // no value: a statistic passes it over
constexpr std::int64_t kSamplesPerThread = 1 << 14;  // fewer are not worth a thread
constexpr std::size_t kQuantities = 4;               // the values at Fo, 2 Fo, 3 Fo, and Fres
constexpr std::size_t kResonance = 3;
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

struct RunPlan {
  PartDraw draw;
  FrequencyTerms terms;
  double freq = 0;
  std::array<bool, 3> capacitive{};  // the nominal verdicts
  std::array<std::optional<YieldWindow>, 3> windows{};
};

// A batch of boards as the statistics take them: per quantity the value of
// each board, or kExcluded (another verdict, or not evaluated).
struct BatchBoards {
  std::size_t count = 0;
  std::array<std::array<double, yield::kBatch>, kQuantities> q{};
  std::array<std::array<unsigned char, yield::kBatch>, 3> finished{};
};

// Board i of `b` as evaluate_network itself gives it: what it finished.
void check_board(const RunPlan& plan, double Lp, double Cp, std::size_t i, BatchBoards& b) {
  const NetworkResult r = evaluate_network({plan.freq, Lp, Cp});
  const bool at_values = r.ok() || r.failure.step == EvaluationStep::effective_value;
  const int done = r.ok() ? 3 : (at_values ? r.failure.harmonic - 1 : 0);
  b.q[kResonance][i] = at_values && r.resonance_shown ? r.Fres : kExcluded;
  for (std::size_t n = 0; n < 3; ++n) {
    const bool finished = static_cast<int>(n) < done;
    const bool same = (r.harmonics[n].kind == ReactanceKind::Capacitive) == plan.capacitive[n];
    b.finished[n][i] = finished;
    b.q[n][i] = finished && same ? r.harmonics[n].value : kExcluded;
  }
}

// Calls visit(batch) for boards [begin, end), a batch at a time.
template <typename Visit>
void for_each_batch(const RunPlan& plan, std::int64_t begin, std::int64_t end, const Visit& visit) {
  BatchParts parts;
  BatchOutcome out;
  BatchBoards boards;
  constexpr auto kBatch = static_cast<std::int64_t>(yield::kBatch);
  for (std::int64_t first = begin; first < end; first += kBatch) {
    const auto count = static_cast<std::size_t>(std::min(kBatch, end - first));
    for (std::size_t i = 0; i < count; ++i) {
      const YieldParts p = draw_parts(plan.draw, first + static_cast<std::int64_t>(i));
      parts.Lp[i] = p.Lp;
      parts.Cp[i] = p.Cp;
    }
    yield::evaluate_batch(plan.terms, parts, count, out);
    boards.count = count;
    boards.q[kResonance] = out.Fres;
    bool any_doubtful = false;
    for (std::size_t n = 0; n < 3; ++n) {
      const unsigned char nominal = plan.capacitive[n] ? 1 : 0;
      for (std::size_t i = 0; i < count; ++i) {
        boards.q[n][i] = out.capacitive[n][i] == nominal ? out.value[n][i] : kExcluded;
        boards.finished[n][i] = 1;
      }
    }
    for (std::size_t i = 0; i < count; ++i) any_doubtful |= out.fine[i] == 0;
    if (any_doubtful) {
      for (std::size_t i = 0; i < count; ++i) {
        if (out.fine[i] == 0) check_board(plan, parts.Lp[i], parts.Cp[i], i, boards);
      }
    }
    visit(boards);
  }
}

// Every value of each quantity of boards [begin, end).
std::array<std::vector<double>, kQuantities> values_of(const RunPlan& plan, std::int64_t begin,
                                                       std::int64_t end) {
  std::array<std::vector<double>, kQuantities> v;
  for (std::vector<double>& column : v) column.reserve(static_cast<std::size_t>(end - begin));
  for_each_batch(plan, begin, end, [&](const BatchBoards& b) {
    for (std::size_t k = 0; k < kQuantities; ++k) {
      for (std::size_t i = 0; i < b.count; ++i) {
        if (b.q[k][i] != kExcluded) v[k].push_back(b.q[k][i]);
      }
    }
  });
  return v;
}

// What the pilot sets before the full run, per quantity.
struct Pilot {
  std::array<std::vector<double>, kQuantities> sorted;
  std::array<yield::Slotting, kQuantities> slotting;
  std::array<std::array<SlotRun, 3>, kQuantities> runs{};
};

// The values one thread kept in the runs, written at the end each time and
// kept only when in one, so that no branch depends on the values.
struct KeptValues {
  std::vector<double> values;
  std::size_t used = 0;

  void make_room(std::size_t more) {
    if (used + more > values.size()) values.resize(values.size() * 2 + more);
  }
};

// Running counts of one thread's boards; merged by sums, so the totals do not
// depend on how the boards were split.
struct Tally {
  std::array<std::int64_t, kQuantities> count{};  // boards with a value
  std::array<std::int64_t, 3> unresolved{}, in_window{};
  std::array<std::vector<std::int64_t>, kQuantities> slots;
  std::array<KeptValues, kQuantities> kept{};  // the values in any of the three runs
};

Tally fresh_tally(const Pilot& pilot) {
  Tally t;
  for (std::size_t k = 0; k < kQuantities; ++k) t.slots[k].assign(pilot.slotting[k].slots(), 0);
  return t;
}

void count_batch(const RunPlan& plan, const Pilot& pilot, bool keep, const BatchBoards& b, Tally& t) {
  for (std::size_t n = 0; n < 3; ++n) {
    std::int64_t unresolved = 0, inside = 0;
    const YieldWindow w = plan.windows[n].value_or(YieldWindow{ReactanceKind::Capacitive, 1, 0});
    for (std::size_t i = 0; i < b.count; ++i) {
      unresolved += b.finished[n][i] == 0;
      inside += yield::bit(b.q[n][i] >= w.low) & yield::bit(b.q[n][i] <= w.high);
    }
    t.unresolved[n] += unresolved;
    t.in_window[n] += inside;
  }
  for (std::size_t k = 0; k < kQuantities; ++k) {
    const yield::Slotting& slotting = pilot.slotting[k];
    std::int64_t* slots = t.slots[k].data();
    std::int64_t count = 0;
    std::array<std::size_t, yield::kBatch> slot;
    for (std::size_t i = 0; i < b.count; ++i) {
      count += b.q[k][i] != kExcluded;
      slot[i] = slotting.slot(b.q[k][i]);
    }
    for (std::size_t i = 0; i < b.count; ++i) ++slots[slot[i]];
    t.count[k] += count;
    if (!keep) continue;
    KeptValues& kept = t.kept[k];
    kept.make_room(b.count);
    const std::array<SlotRun, 3>& runs = pilot.runs[k];
    double* out = kept.values.data();
    std::size_t used = kept.used;
    for (std::size_t i = 0; i < b.count; ++i) {
      out[used] = b.q[k][i];
      used += yield::bit(runs[0].holds(slot[i])) | yield::bit(runs[1].holds(slot[i])) |
              yield::bit(runs[2].holds(slot[i]));
    }
    kept.used = used;
  }
}

unsigned thread_count(unsigned asked, std::int64_t samples) {
  const unsigned threads = asked != 0 ? asked : std::max(1u, std::thread::hardware_concurrency());
  const std::int64_t useful = std::max<std::int64_t>(1, samples / kSamplesPerThread);
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  if (threads > 0 && useful > 0) return 1;  // a WebAssembly build without threads
#endif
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
  for (std::size_t n = 0; n < 3; ++n) plan.capacitive[n] = nominal.harmonics[n].kind == ReactanceKind::Capacitive;

  const std::int64_t samples = request.samples;
  const std::int64_t pilot_boards = std::min(samples, kPilotBoards);
  const bool bracketed = samples > pilot_boards;  // else the pilot holds every value
  const unsigned workers = thread_count(threads, samples);
  constexpr auto kQuantityJobs = static_cast<unsigned>(kQuantities);
  Pilot pilot;
  pilot.sorted = values_of(plan, 0, pilot_boards);
  run_jobs(workers, kQuantityJobs, [&](unsigned k) {
    std::sort(pilot.sorted[k].begin(), pilot.sorted[k].end());
    pilot.slotting[k] = yield::Slotting(pilot.sorted[k], request.histogram_bins);
    if (!pilot.sorted[k].empty()) pilot.runs[k] = yield::runs_of(pilot.sorted[k], pilot.slotting[k]);
  });

  const auto range = [&](unsigned w) {
    return std::pair{samples * w / workers, samples * (w + 1) / workers};
  };
  std::vector<Tally> tallies;
  for (unsigned w = 0; w < workers; ++w) tallies.push_back(fresh_tally(pilot));
  run_jobs(workers, workers, [&](unsigned w) {
    const auto [begin, end] = range(w);
    for_each_batch(plan, begin, end, [&](const BatchBoards& b) { count_batch(plan, pilot, bracketed, b, tallies[w]); });
  });
  Tally total = fresh_tally(pilot);
  for (const Tally& t : tallies) {
    for (std::size_t k = 0; k < kQuantities; ++k) {
      total.count[k] += t.count[k];
      for (std::size_t s = 0; s < total.slots[k].size(); ++s) total.slots[k][s] += t.slots[k][s];
    }
    for (std::size_t n = 0; n < 3; ++n) {
      total.unresolved[n] += t.unresolved[n];
      total.in_window[n] += t.in_window[n];
    }
  }

  // The percentiles: from the runs, or where one misses its rank (or the
  // pilot had no value to set it by), from every value.
  std::array<std::optional<YieldPercentiles>, kQuantities> percentiles;
  std::array<bool, kQuantities> missed{};
  run_jobs(workers, kQuantityJobs, [&](unsigned k) {
    const std::int64_t n = total.count[k];
    if (n == 0) return;
    if (!bracketed) {
      percentiles[k] = yield::select_percentiles(pilot.sorted[k]);
      return;
    }
    missed[k] = pilot.sorted[k].empty();
    if (missed[k]) return;
    std::vector<std::span<const double>> kept;
    for (const Tally& t : tallies) kept.emplace_back(t.kept[k].values.data(), t.kept[k].used);
    std::array<std::int64_t, 3> ranks{};
    for (std::size_t p = 0; p < 3; ++p) ranks[p] = yield::nearest_rank(yield::kPercents[p], n);
    const std::array<std::optional<double>, 3> found =
        yield::values_at_ranks(ranks, pilot.runs[k], pilot.slotting[k], total.slots[k], kept);
    missed[k] = !found[0] || !found[1] || !found[2];
    if (!missed[k]) percentiles[k] = YieldPercentiles{*found[0], *found[1], *found[2]};
  });
  if (std::find(missed.begin(), missed.end(), true) != missed.end()) {
    std::vector<std::array<std::vector<double>, kQuantities>> parts(workers);
    run_jobs(workers, workers, [&](unsigned w) {
      const auto [begin, end] = range(w);
      parts[w] = values_of(plan, begin, end);
    });
    for (std::size_t k = 0; k < kQuantities; ++k) {
      if (!missed[k]) continue;
      std::vector<double> all;
      for (auto& part : parts) all.insert(all.end(), part[k].begin(), part[k].end());
      percentiles[k] = yield::select_percentiles(all);
    }
  }
  const auto histogram = [&](std::size_t k) {
    return pilot.slotting[k].histogram(total.slots[k], samples - total.count[k]);
  };

  YieldResult result;
  result.samples = samples;
  result.seed = request.seed;
  result.distribution = request.distribution;
  result.resonance = percentiles[kResonance];
  result.resonance_histogram = histogram(kResonance);
  for (std::size_t n = 0; n < 3; ++n) {
    HarmonicYield& h = result.harmonics[n];
    h.n = static_cast<int>(n) + 1;
    h.kind = nominal.harmonics[n].kind;
    h.verdict = yield::wilson_fraction(total.count[n], samples);
    h.unresolved = total.unresolved[n];
    h.value = percentiles[n];
    h.histogram = histogram(n);
    if (request.windows[n]) h.window = yield::wilson_fraction(total.in_window[n], samples);
  }
  return result;
}

}  // namespace veltrane
