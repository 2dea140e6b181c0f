// SPDX-License-Identifier: MIT
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <utility>
#include <span>
#include <string>
#include <mutex>
#include <exception>
#include <system_error>
#include <thread>
#include <type_traits>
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
using yield::kExcluded;  // no value: a statistic passes it over
using yield::kResonance;
using yield::kSinks;

constexpr double kPercent = 100;
constexpr std::int64_t kSamplesPerThread = 1 << 14;  // fewer are not worth a thread
// The boards a thread takes at a time: enough blocks that threads slowed by
// others' work are made up for by the rest.
constexpr std::int64_t kBlockBoards = 1 << 14;
constexpr std::size_t kQuantities = 4;  // the values at Fo, 2 Fo, 3 Fo, and Fres
static_assert(kMaxYieldSamples <= std::numeric_limits<std::uint32_t>::max(), "a thread's count fits a counter");
constexpr std::array<std::string_view, 3> kHarmonicNames{"Fo", "2 Fo", "3 Fo"};

using yield::PartDraw;

PartDraw part_draw(const YieldRequest& r) {
  return {r.network.Lp, r.network.Cp, r.lp_tolerance_percent / kPercent, r.cp_tolerance_percent / kPercent,
          r.seed, r.distribution};
}

// In [-1, 1]: the part's deviation in units of its tolerance.
template <YieldDistribution distribution>
double deviation(std::uint64_t bits) {
  const double u = yield::unit_interval(bits);
  if constexpr (distribution == YieldDistribution::uniform) return yield::uniform_deviation(u);
  return yield::truncated_normal(u) / yield::kTruncationSigmas;
}

// Inlined into the batch's loop, which draws each board.
template <YieldDistribution distribution>
[[gnu::always_inline]] inline YieldParts draw_parts(const PartDraw& d, std::int64_t index) {
  const auto counter = static_cast<std::uint64_t>(index) * 2;
  const double sl = deviation<distribution>(yield::splitmix64(d.seed, counter));
  const double sc = deviation<distribution>(yield::splitmix64(d.seed, counter + 1));
  return {yield::drawn_part(d.Lp, d.lp_fraction, sl), yield::drawn_part(d.Cp, d.cp_fraction, sc)};
}

YieldParts draw_parts(const PartDraw& d, std::int64_t index) {
  return d.distribution == YieldDistribution::uniform ? draw_parts<YieldDistribution::uniform>(d, index)
                                                      : draw_parts<YieldDistribution::normal>(d, index);
}

struct RunPlan {
  PartDraw draw;
  FrequencyTerms terms;
  double freq = 0;
  std::array<bool, 3> capacitive{};  // the nominal verdicts
  std::array<std::optional<YieldWindow>, 3> windows{};
  bool tame = false;  // no board can meet a refusal but a zero susceptance or a negative value
  bool quads = false;  // the processor runs the loops four boards wide
};

// A batch of boards as the statistics take them: per quantity the value of
// each board, or kExcluded (another verdict, or not evaluated), and per
// harmonic the boards whose evaluation stopped before it.
struct BatchBoards {
  std::size_t count = 0;
  BatchOutcome out;
  std::array<std::int64_t, 3> unresolved{};
};

// Board i of `b` as evaluate_network itself gives it: what it finished.
void check_board(const RunPlan& plan, double Lp, double Cp, std::size_t i, BatchBoards& b) {
  const NetworkResult r = evaluate_network({plan.freq, Lp, Cp});
  const bool at_values = r.ok() || r.failure.step == EvaluationStep::effective_value;
  const int done = r.ok() ? 3 : (at_values ? r.failure.harmonic - 1 : 0);
  b.out.q[kResonance][i] = at_values && r.resonance_shown ? r.Fres : kExcluded;
  for (std::size_t n = 0; n < 3; ++n) {
    const bool finished = static_cast<int>(n) < done;
    const bool same = (r.harmonics[n].kind == ReactanceKind::Capacitive) == plan.capacitive[n];
    b.unresolved[n] += finished ? 0 : 1;
    b.out.q[n][i] = finished && same ? r.harmonics[n].value : kExcluded;
  }
}

constexpr auto kBatchBoards = static_cast<std::int64_t>(yield::kBatch);

// Boards [first, first + count) drawn into `parts`; the lanes after them
// up to Kernel's width hold copies of the last.
template <class Kernel, YieldDistribution distribution>
void draw_batch(const RunPlan& plan, std::int64_t first, std::size_t count, BatchParts& parts) {
  if constexpr (distribution == YieldDistribution::uniform) {
    Kernel::draw_uniform(plan.draw, first, count, parts);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const YieldParts p = draw_parts<distribution>(plan.draw, first + static_cast<std::int64_t>(i));
    parts.Lp[i] = p.Lp;
    parts.Cp[i] = p.Cp;
  }
  for (std::size_t i = count; i % Kernel::kWidth != 0; ++i) {
    parts.Lp[i] = parts.Lp[count - 1];
    parts.Cp[i] = parts.Cp[count - 1];
  }
}

// The batch's boards as evaluate_network gives them: those the checked
// lanes did not mark fine evaluated again by it. For a tame run, whose
// unchecked lanes found a board they could not evaluate, the checked lanes
// first tell which.
template <class Kernel>
void finish_batch(const RunPlan& plan, const BatchParts& parts, std::size_t count, bool checked, BatchBoards& boards) {
  boards.count = count;
  boards.unresolved = {};
  if (boards.out.all_fine) return;
  if (!checked) Kernel::template evaluate<typename Kernel::Checked>(plan.terms, plan.capacitive, parts, count, boards.out);
  for (std::size_t i = 0; i < count; ++i) {
    if (boards.out.fine[i] == 0) check_board(plan, parts.Lp[i], parts.Cp[i], i, boards);
  }
}

template <class Kernel, class Ops, YieldDistribution distribution, typename Visit>
void batches(const RunPlan& plan, std::int64_t begin, std::int64_t end, const Visit& visit) {
  constexpr bool kChecked = std::is_same_v<Ops, typename Kernel::Checked>;
  BatchParts parts;
  BatchBoards boards;
  for (std::int64_t first = begin; first < end; first += kBatchBoards) {
    const auto count = static_cast<std::size_t>(std::min(kBatchBoards, end - first));
    draw_batch<Kernel, distribution>(plan, first, count, parts);
    Kernel::template evaluate<Ops>(plan.terms, plan.capacitive, parts, count, boards.out);
    finish_batch<Kernel>(plan, parts, count, kChecked, boards);
    visit(Kernel{}, boards);
  }
}

// Calls visit(Kernel{}, batch) for boards [begin, end), a batch at a time,
// by Kernel's loops.
template <class Kernel, typename Visit>
void for_each_batch(const RunPlan& plan, std::int64_t begin, std::int64_t end, const Visit& visit) {
  constexpr auto kUniform = YieldDistribution::uniform;
  constexpr auto kNormal = YieldDistribution::normal;
  using Plain = typename Kernel::Plain;
  using Checked = typename Kernel::Checked;
  const bool uniform = plan.draw.distribution == kUniform;
  if (plan.tame) {
    uniform ? batches<Kernel, Plain, kUniform>(plan, begin, end, visit)
            : batches<Kernel, Plain, kNormal>(plan, begin, end, visit);
  } else {
    uniform ? batches<Kernel, Checked, kUniform>(plan, begin, end, visit)
            : batches<Kernel, Checked, kNormal>(plan, begin, end, visit);
  }
}

// The same by the widest loops this processor runs.
template <typename Visit>
void for_each_batch(const RunPlan& plan, std::int64_t begin, std::int64_t end, const Visit& visit) {
#if VELTRANE_YIELD_QUADS
  if (plan.quads) {
    for_each_batch<yield::quads::Kernel>(plan, begin, end, visit);
    return;
  }
#endif
  for_each_batch<yield::pairs::Kernel>(plan, begin, end, visit);
}

// Every value of each quantity of boards [begin, end).
std::array<std::vector<double>, kQuantities> values_of(const RunPlan& plan, std::int64_t begin,
                                                       std::int64_t end) {
  std::array<std::vector<double>, kQuantities> v;
  for (std::vector<double>& column : v) column.reserve(static_cast<std::size_t>(end - begin));
  for_each_batch(plan, begin, end, [&](auto, const BatchBoards& b) {
    for (std::size_t k = 0; k < kQuantities; ++k) {
      for (std::size_t i = 0; i < b.count; ++i) {
        if (b.out.q[k][i] != kExcluded) v[k].push_back(b.out.q[k][i]);
      }
    }
  });
  return v;
}

// What the pilot sets before the full run, per quantity.
struct Pilot {
  std::array<std::vector<double>, kQuantities> values;  // in the boards' order
  std::array<yield::Slotting, kQuantities> slotting;
  std::array<std::array<SlotRun, 3>, kQuantities> runs{};
  std::array<std::vector<unsigned char>, kQuantities> kept_slot;  // per slot 1 when in a run
  std::array<double, kQuantities> kept_share{};                    // of the pilot's boards in the runs
};

// The values one thread kept in the runs, written at the end each time and
// kept only when in one, so that no branch depends on the values.
struct KeptValues {
  std::unique_ptr<double[]> values;
  std::size_t room = 0;
  std::size_t used = 0;

  void make_room(std::size_t more) {
    if (used + more <= room) return;
    const std::size_t larger = std::max(room * 2, used + more);
    std::unique_ptr<double[]> moved(new double[larger]);
    std::copy(values.get(), values.get() + used, moved.get());
    values = std::move(moved);
    room = larger;
  }
};

// Running counts of one thread's boards; merged by sums, so the totals do not
// depend on how the boards were split.
struct Tally {
  std::array<std::int64_t, kQuantities> count{};  // boards with a value
  std::array<std::int64_t, 3> unresolved{}, in_window{};
  std::array<std::vector<std::int64_t>, kQuantities> slots;
  // A thread's counts per slot, and beyond the last slot kSinks - 1 more
  // that share its count: boards without a value (+inf) go to one of the
  // kSinks by their place in the batch, so that a run of them is no chain
  // of increments of one count. A thread counts at most kMaxYieldSamples.
  std::array<std::vector<std::uint32_t>, kQuantities> counters;
  std::array<KeptValues, kQuantities> kept{};  // the values in any of the three runs
};

// The merged tally (`boards` 0), or a thread's, with room for the values it
// is expected to keep of `boards`.
Tally fresh_tally(const Pilot& pilot, std::int64_t boards = 0) {
  constexpr double kSpare = 1.25;
  Tally t;
  for (std::size_t k = 0; k < kQuantities; ++k) {
    if (boards == 0) {
      t.slots[k].assign(pilot.slotting[k].slots(), 0);
    } else {
      t.counters[k].assign(pilot.slotting[k].slots() + kSinks - 1, 0);
    }
    const double expected = pilot.kept_share[k] * static_cast<double>(boards) * kSpare;
    t.kept[k].make_room(static_cast<std::size_t>(expected) + yield::kBatch);
  }
  return t;
}

// One pass over a quantity's values: each counted in its slot (a board
// without a value in one of the kSinks after the last by its place in the
// batch), and written at the end of the kept ones, which take it when its
// slot is in a run.
template <class Kernel, bool keep>
void count_quantity(const double* q, std::size_t count, const yield::Slotting& slotting,
                    const unsigned char* kept_slot, std::uint32_t* slots, KeptValues& kept, std::int64_t& with_value) {
  std::array<std::uint32_t, yield::kBatch> slot_of;
  with_value += static_cast<std::int64_t>(Kernel::slots(q, count, slotting.scale(), slot_of.data()));
  if constexpr (keep) kept.make_room(count);
  double* out = kept.values.get();
  std::size_t used = kept.used;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t s = slot_of[i];
    ++slots[s];
    if constexpr (keep) {
      out[used] = q[i];
      used += kept_slot[s];
    }
  }
  kept.used = used;
}

// The boards whose evaluation stopped before each harmonic, and those
// inside its window.
void count_verdicts(const RunPlan& plan, const BatchBoards& b, Tally& t) {
  for (std::size_t n = 0; n < 3; ++n) {
    t.unresolved[n] += b.unresolved[n];
    if (!plan.windows[n]) continue;
    const YieldWindow& w = *plan.windows[n];
    std::int64_t inside = 0;
    for (std::size_t i = 0; i < b.count; ++i) {
      inside += yield::bit(b.out.q[n][i] >= w.low) & yield::bit(b.out.q[n][i] <= w.high);
    }
    t.in_window[n] += inside;
  }
}

template <class Kernel>
void count_batch(const RunPlan& plan, const Pilot& pilot, bool keep, const BatchBoards& b, Tally& t) {
  count_verdicts(plan, b, t);
  for (std::size_t k = 0; k < kQuantities; ++k) {
    const auto count = keep ? count_quantity<Kernel, true> : count_quantity<Kernel, false>;
    count(b.out.q[k].data(), b.count, pilot.slotting[k], pilot.kept_slot[k].data(), t.counters[k].data(), t.kept[k],
          t.count[k]);
  }
}

// Takes back the counts of a quantity's values that count_quantity (or the
// loops) added.
template <class Kernel>
void uncount_quantity(const double* q, std::size_t count, const yield::Slotting& slotting, std::uint32_t* slots) {
  std::array<std::uint32_t, yield::kBatch> slot_of;
  Kernel::slots(q, count, slotting.scale(), slot_of.data());
  for (std::size_t i = 0; i < count; ++i) --slots[slot_of[i]];
}

// Counts boards [begin, end) of a tame run with a pilot in `t`, each value
// as the loops evaluate it; a batch they could not evaluate whole is
// counted again as evaluate_network has it.
template <class Kernel, YieldDistribution distribution>
void tally_tame_boards(const RunPlan& plan, const Pilot& pilot, std::int64_t begin, std::int64_t end, Tally& t) {
  BatchParts parts;
  BatchBoards boards;
  std::array<yield::QuantityTally, kQuantities> counts;
  for (std::size_t k = 0; k < kQuantities; ++k) {
    counts[k].scale = pilot.slotting[k].scale();
    counts[k].kept_slot = pilot.kept_slot[k].data();
    counts[k].slots = t.counters[k].data();
  }
  for (std::int64_t first = begin; first < end; first += kBatchBoards) {
    const auto count = static_cast<std::size_t>(std::min(kBatchBoards, end - first));
    draw_batch<Kernel, distribution>(plan, first, count, parts);
    for (std::size_t k = 0; k < kQuantities; ++k) {
      t.kept[k].make_room(yield::kBatch);
      counts[k].kept = t.kept[k].values.get();
      counts[k].used = t.kept[k].used;
      counts[k].with_value = 0;
    }
    Kernel::evaluate_counted(plan.terms, plan.capacitive, parts, count, boards.out, counts);
    if (boards.out.all_fine) {
      for (std::size_t k = 0; k < kQuantities; ++k) {
        t.kept[k].used = counts[k].used;
        t.count[k] += counts[k].with_value;
      }
      boards.count = count;
      boards.unresolved = {};
      count_verdicts(plan, boards, t);
      continue;
    }
    for (std::size_t k = 0; k < kQuantities; ++k) {
      uncount_quantity<Kernel>(boards.out.q[k].data(), count, pilot.slotting[k], t.counters[k].data());
    }
    finish_batch<Kernel>(plan, parts, count, false, boards);
    count_batch<Kernel>(plan, pilot, true, boards, t);
  }
}

// Counts boards [begin, end) in `t`, by the widest loops this processor runs.
void tally_boards(const RunPlan& plan, const Pilot& pilot, bool bracketed, std::int64_t begin, std::int64_t end,
                  Tally& t) {
  if (!plan.tame || !bracketed) {
    for_each_batch(plan, begin, end, [&](auto kernel, const BatchBoards& b) {
      count_batch<decltype(kernel)>(plan, pilot, bracketed, b, t);
    });
    return;
  }
  constexpr auto kUniform = YieldDistribution::uniform;
  constexpr auto kNormal = YieldDistribution::normal;
  const bool uniform = plan.draw.distribution == kUniform;
#if VELTRANE_YIELD_QUADS
  if (plan.quads) {
    using Quads = yield::quads::Kernel;
    uniform ? tally_tame_boards<Quads, kUniform>(plan, pilot, begin, end, t)
            : tally_tame_boards<Quads, kNormal>(plan, pilot, begin, end, t);
    return;
  }
#endif
  using Pairs = yield::pairs::Kernel;
  uniform ? tally_tame_boards<Pairs, kUniform>(plan, pilot, begin, end, t)
          : tally_tame_boards<Pairs, kNormal>(plan, pilot, begin, end, t);
}

unsigned thread_count(unsigned asked, std::int64_t samples) {
  const unsigned threads = asked != 0 ? asked : std::max(1u, std::thread::hardware_concurrency());
  const std::int64_t useful = std::max<std::int64_t>(1, samples / kSamplesPerThread);
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  if (threads > 0 && useful > 0) return 1;  // a WebAssembly build without threads
#endif
  return static_cast<unsigned>(std::min<std::int64_t>(threads, useful));
}

// Runs job(worker, 0) .. job(worker, jobs - 1) on at most `threads` threads,
// each taking the next job when it has done one; `worker` is the thread's
// number, below `threads`. Where a thread cannot be started, the others do
// its share; the first exception of a job (std::bad_alloc) stops the rest and
// is thrown here once every thread has ended.
template <typename Job>
void share_jobs(unsigned threads, std::int64_t jobs, const Job& job) {
  std::atomic<std::int64_t> next{0};
  std::mutex failure_lock;
  std::exception_ptr failure;
  const auto work = [&](unsigned worker) {
    try {
      for (std::int64_t j = next++; j < jobs; j = next++) job(worker, j);
    } catch (...) {
      next = jobs;
      const std::lock_guard<std::mutex> lock(failure_lock);
      if (!failure) failure = std::current_exception();
    }
  };
  std::vector<std::thread> pool;
  if (threads > 1) {
    pool.reserve(threads - 1);
    try {
      for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work, t);
    } catch (const std::system_error&) {
      // No more threads to be had: fewer take the jobs.
    }
  }
  work(0);
  for (std::thread& th : pool) th.join();
  if (failure) std::rethrow_exception(failure);
}

// Runs job(0) .. job(jobs - 1) on at most `threads` threads.
template <typename Job>
void run_jobs(unsigned threads, unsigned jobs, const Job& job) {
  share_jobs(std::min(threads, jobs), jobs, [&](unsigned, std::int64_t j) { job(static_cast<unsigned>(j)); });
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
  plan.quads = yield::quads_available();
  plan.tame = yield::tame_run(plan.freq, plan.draw.Lp, plan.draw.lp_fraction, plan.draw.Cp, plan.draw.cp_fraction);
  for (std::size_t n = 0; n < 3; ++n) plan.capacitive[n] = nominal.harmonics[n].kind == ReactanceKind::Capacitive;

  const std::int64_t samples = request.samples;
  const std::int64_t pilot_boards = std::min(samples, kPilotBoards);
  const bool bracketed = samples > pilot_boards;  // else the pilot holds every value
  const unsigned workers = thread_count(threads, samples);
  constexpr auto kQuantityJobs = static_cast<unsigned>(kQuantities);
  Pilot pilot;
  pilot.values = values_of(plan, 0, pilot_boards);
  // A quantity's pilot values are taken on as many threads as their count is
  // worth: a thread started for a few thousand costs more than it saves.
  run_jobs(thread_count(threads, pilot_boards), kQuantityJobs, [&](unsigned k) {
    pilot.slotting[k] = yield::Slotting(pilot.values[k], request.histogram_bins);
    if (pilot.values[k].empty()) return;
    pilot.runs[k] = yield::runs_of(pilot.values[k], pilot.slotting[k]);
    std::vector<unsigned char>& kept_slot = pilot.kept_slot[k];
    kept_slot.assign(pilot.slotting[k].slots() + kSinks - 1, 0);  // no sink is in a run
    for (std::size_t s = 0; s < kept_slot.size(); ++s) {
      for (const SlotRun& run : pilot.runs[k]) {
        if (run.holds(s)) kept_slot[s] = 1;
      }
    }
    std::size_t kept = 0;
    for (const double x : pilot.values[k]) kept += kept_slot[pilot.slotting[k].slot(x)];
    pilot.kept_share[k] = static_cast<double>(kept) / static_cast<double>(pilot_boards);
  });
  for (std::vector<unsigned char>& kept_slot : pilot.kept_slot) {
    if (kept_slot.empty()) kept_slot.assign(yield::Slotting().slots() + kSinks - 1, 0);
  }

  const auto range = [&](unsigned w) {
    return std::pair{samples * w / workers, samples * (w + 1) / workers};
  };
  std::vector<Tally> tallies(workers);
  const std::int64_t blocks = (samples + kBlockBoards - 1) / kBlockBoards;
  share_jobs(workers, blocks, [&](unsigned w, std::int64_t block) {
    Tally& tally = tallies[w];
    if (tally.counters[0].empty()) tally = fresh_tally(pilot, std::max<std::int64_t>(1, bracketed ? samples / workers : 1));
    const std::int64_t begin = block * kBlockBoards;
    const std::int64_t end = std::min(samples, begin + kBlockBoards);
    tally_boards(plan, pilot, bracketed, begin, end, tally);
  });
  Tally total = fresh_tally(pilot);
  for (const Tally& t : tallies) {
    if (t.counters[0].empty()) continue;  // a thread that found no block left
    for (std::size_t k = 0; k < kQuantities; ++k) {
      total.count[k] += t.count[k];
      const std::size_t slots = total.slots[k].size();
      for (std::size_t s = 0; s < slots; ++s) total.slots[k][s] += t.counters[k][s];
      for (std::size_t s = slots; s < t.counters[k].size(); ++s) total.slots[k][slots - 1] += t.counters[k][s];
    }
    for (std::size_t n = 0; n < 3; ++n) {
      total.unresolved[n] += t.unresolved[n];
      total.in_window[n] += t.in_window[n];
    }
  }

  // The percentiles: from the runs, or where one misses its rank (or the
  // pilot had no value to set it by), from every value.
  std::array<std::optional<YieldPercentiles>, kQuantities> percentiles;
  yield::SlotsOf slots_of = &yield::pairs::Kernel::slots;
#if VELTRANE_YIELD_QUADS
  if (plan.quads) slots_of = &yield::quads::Kernel::slots;
#endif
  std::array<bool, kQuantities> missed{};
  std::int64_t most_kept = pilot_boards;  // the values a quantity's percentiles are selected from
  for (std::size_t k = 0; k < kQuantities && bracketed; ++k) {
    std::int64_t kept = 0;
    for (const Tally& t : tallies) kept += static_cast<std::int64_t>(t.kept[k].used);
    most_kept = std::max(most_kept, kept);
  }
  run_jobs(thread_count(threads, most_kept), kQuantityJobs, [&](unsigned k) {
    const std::int64_t n = total.count[k];
    if (n == 0) return;
    if (!bracketed) {
      percentiles[k] = yield::select_percentiles(pilot.values[k]);
      return;
    }
    missed[k] = pilot.values[k].empty();
    if (missed[k]) return;
    std::vector<std::span<const double>> kept;
    for (const Tally& t : tallies) kept.emplace_back(t.kept[k].values.get(), t.kept[k].used);
    std::array<std::int64_t, 3> ranks{};
    for (std::size_t p = 0; p < 3; ++p) ranks[p] = yield::nearest_rank(yield::kPercents[p], n);
    const std::array<std::optional<double>, 3> found =
        yield::values_at_ranks(ranks, pilot.runs[k], pilot.slotting[k], total.slots[k], kept, slots_of);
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
    h.window_given = request.windows[n];
  }
  return result;
}

}  // namespace veltrane
