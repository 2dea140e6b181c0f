// SPDX-License-Identifier: MIT
#include "order_statistics.h"

#include <cmath>
#include <limits>

namespace veltrane::yield {
namespace {

constexpr std::int64_t kHundred = 100;
// How many standard deviations of a pilot rank each run spans on either side.
constexpr double kRunSigmas = 6;
constexpr double kHistogramMargin = 0.125;
constexpr std::size_t kFineBuckets = 4096;  // at least; a whole number per display bin
constexpr std::size_t kSlotsOfMultiple = 4;    // what a SlotsOf count is a multiple of
constexpr std::size_t kSlotsAtOnce = 256;      // values whose slots a SlotsOf finds at a time

bool usable_range(double from, double to, double buckets) {
  return to > from && std::isfinite(buckets / (to - from)) && std::isfinite(to);
}

}  // namespace

std::int64_t nearest_rank(std::int64_t percent, std::int64_t n) noexcept {
  return (percent * n + kHundred - 1) / kHundred - 1;
}

YieldPercentiles select_percentiles(std::vector<double>& values) {
  std::array<double, 3> found{};
  const auto n = static_cast<std::int64_t>(values.size());
  for (std::size_t i = 0; i < kPercents.size(); ++i) {
    const auto nth = values.begin() + static_cast<std::ptrdiff_t>(nearest_rank(kPercents[i], n));
    std::nth_element(values.begin(), nth, values.end());
    found[i] = *nth;
  }
  return {found[0], found[1], found[2]};
}

Slotting::Slotting(std::span<const double> pilot, int bins) {
  bins_ = static_cast<std::size_t>(bins);
  per_bin_ = std::max<std::size_t>(1, kFineBuckets / bins_);
  buckets_ = static_cast<double>(bins_ * per_bin_);
  if (!pilot.empty()) {
    const auto [least_at, largest_at] = std::minmax_element(pilot.begin(), pilot.end());
    const double least = *least_at, largest = *largest_at;
    const double margin = (largest - least) * kHistogramMargin;
    from_ = std::max(0.0, least - margin);
    to_ = largest + margin;
    // One distinct value, or a span too small to divide: from 0 to twice the
    // largest, else to 1.
    if (!usable_range(from_, to_, buckets_)) {
      from_ = 0;
      to_ = largest * 2;
    }
    if (!usable_range(from_, to_, buckets_)) to_ = 1;
  }
  scale_.scale = buckets_ / (to_ - from_);
  scale_.offset = 1 - from_ * scale_.scale;
  scale_.last = buckets_ + 1;
}

YieldHistogram Slotting::histogram(std::span<const std::int64_t> counts, std::int64_t excluded) const {
  YieldHistogram h;
  h.from = from_;
  h.to = to_;
  h.counts.assign(bins_, 0);
  for (std::size_t b = 0; b < bins_ * per_bin_; ++b) h.counts[b / per_bin_] += counts[b + 1];
  h.below = counts.front();
  h.above = counts.back() - excluded;
  return h;
}

namespace {

// The ranks that bound the run of each percentile among m values; below 0
// or above m - 1 where the run reaches the end.
struct RunRanks {
  double lo = 0, hi = 0;
};

std::array<RunRanks, 3> run_ranks(std::size_t count) {
  std::array<RunRanks, 3> ranks{};
  const auto m = static_cast<double>(count);
  for (std::size_t i = 0; i < kPercents.size(); ++i) {
    const double q = static_cast<double>(kPercents[i]) / static_cast<double>(kHundred);
    const double spread = kRunSigmas * std::sqrt(m * q * (1 - q)) + 1;
    ranks[i] = {std::floor(m * q - spread), std::ceil(m * q + spread)};
  }
  return ranks;
}

}  // namespace

std::array<SlotRun, 3> runs_of(std::span<const double> pilot, const Slotting& slotting) {
  std::vector<std::size_t> counts(slotting.slots(), 0);
  for (const double x : pilot) ++counts[slotting.slot(x)];
  // The slot of the value at `rank` (below the count) of the sorted values.
  const auto slot_at = [&](double rank) {
    std::size_t s = 0;
    for (std::size_t below = counts[0]; static_cast<double>(below) <= rank;) below += counts[++s];
    return s;
  };
  std::array<SlotRun, 3> out{};
  const double last = static_cast<double>(pilot.size()) - 1;
  const std::array<RunRanks, 3> ranks = run_ranks(pilot.size());
  for (std::size_t i = 0; i < kPercents.size(); ++i) {
    const double lo = ranks[i].lo, hi = ranks[i].hi;
    out[i].low = lo < 0 ? 0 : slot_at(lo);
    out[i].high = hi > last ? slotting.slots() - 1 : slot_at(hi);
  }
  return out;
}

std::array<std::optional<double>, 3> values_at_ranks(const std::array<std::int64_t, 3>& ranks,
                                                     const std::array<SlotRun, 3>& runs, const Slotting& slotting,
                                                     std::span<const std::int64_t> counts,
                                                     std::span<const std::span<const double>> kept, SlotsOf slots_of) {
  // Per rank: the slot that holds it, and the rank among that slot's values.
  std::array<std::size_t, 3> slot{};
  std::array<std::int64_t, 3> rank_in_slot{};
  std::array<std::vector<double>, 3> in_slot;
  for (std::size_t r = 0; r < 3; ++r) {
    std::int64_t rank = ranks[r];
    std::size_t s = 0;
    while (s < counts.size() && rank >= counts[s]) rank -= counts[s++];
    slot[r] = runs[r].holds(s) ? s : counts.size();  // none: outside its run
    rank_in_slot[r] = rank;
    if (slot[r] < counts.size()) in_slot[r].reserve(static_cast<std::size_t>(counts[slot[r]]));
  }
  const auto take = [&](double x, std::size_t s) {
    for (std::size_t r = 0; r < 3; ++r) {
      if (s == slot[r]) in_slot[r].push_back(x);
    }
  };
  std::array<std::uint32_t, kSlotsAtOnce> slot_of;
  for (const std::span<const double> part : kept) {
    const std::size_t whole = part.size() / kSlotsOfMultiple * kSlotsOfMultiple;
    for (std::size_t first = 0; first < whole; first += kSlotsAtOnce) {
      const std::size_t n = std::min(kSlotsAtOnce, whole - first);
      slots_of(&part[first], n, slotting.scale(), slot_of.data());
      for (std::size_t i = 0; i < n; ++i) {
        if (part[first + i] != std::numeric_limits<double>::infinity()) take(part[first + i], slot_of[i]);
      }
    }
    for (std::size_t i = whole; i < part.size(); ++i) {
      if (part[i] != std::numeric_limits<double>::infinity()) take(part[i], slotting.slot(part[i]));
    }
  }
  std::array<std::optional<double>, 3> out;
  for (std::size_t r = 0; r < 3; ++r) {
    const auto at = static_cast<std::size_t>(rank_in_slot[r]);
    if (slot[r] == counts.size() || at >= in_slot[r].size()) continue;
    const auto nth = in_slot[r].begin() + static_cast<std::ptrdiff_t>(at);
    std::nth_element(in_slot[r].begin(), nth, in_slot[r].end());
    out[r] = *nth;
  }
  return out;
}

}  // namespace veltrane::yield
