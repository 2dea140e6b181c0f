// SPDX-License-Identifier: MIT
// Exact percentiles and histograms of many values without keeping them. The
// first boards (the pilot) set a range of fine buckets and, per wanted rank,
// the run of buckets that holds it but with a chance of about 1e-9. The full
// run counts its values per bucket and keeps only those in each run, from
// which the value at the rank is selected; where a run turns out to miss its
// rank, the caller selects from all values.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "veltrane/yield.h"

namespace veltrane::yield {

inline constexpr std::array<std::int64_t, 3> kPercents{5, 50, 95};

// The 0-based rank of the p-th percentile of n values by nearest rank:
// ceil(p n / 100) - 1.
std::int64_t nearest_rank(std::int64_t percent, std::int64_t n) noexcept;

// The 5th, 50th and 95th percentiles of `values` (not empty), which it
// reorders.
YieldPercentiles select_percentiles(std::vector<double>& values);

// How a value finds its slot: one multiply and add, each rounding
// non-decreasing in x, then clamped: above in the double (+inf among them),
// below in the whole number, which takes no branch.
struct SlotScale {
  double scale = 1, offset = 1, last = 2;  // offset = 1 - from scale, last = buckets + 1

  std::size_t slot(double x) const noexcept {
    const auto t = static_cast<std::int64_t>(std::min(x * scale + offset, last));  // one instruction
    return static_cast<std::size_t>(t < 0 ? 0 : t);
  }
};

// Slot 0 holds the values below the range, slots 1 .. buckets its equal
// buckets, slot buckets + 1 the values from its end up, +inf among them.
// Non-decreasing in the value, so a slot holds a contiguous run of the
// sorted values whatever rounding does.
class Slotting {
 public:
  Slotting() = default;
  // The range of the pilot values (in any order), widened by an eighth on
  // each side, never below 0, in `bins` display bins of equal fine buckets.
  Slotting(std::span<const double> pilot, int bins);

  std::size_t slot(double x) const noexcept { return scale_.slot(x); }
  const SlotScale& scale() const noexcept { return scale_; }
  std::size_t slots() const noexcept { return static_cast<std::size_t>(buckets_) + 2; }

  // The display histogram of merged slot counts; `excluded` of the values
  // in the last slot were +inf.
  YieldHistogram histogram(std::span<const std::int64_t> counts, std::int64_t excluded) const;

 private:
  double from_ = 0, to_ = 1, buckets_ = 1;
  SlotScale scale_;
  std::size_t bins_ = 1, per_bin_ = 1;
};

// The slots from `low` to `high` that hold one wanted rank.
struct SlotRun {
  std::size_t low = 0, high = 0;

  bool holds(std::size_t slot) const noexcept { return slot - low <= high - low; }
};

// The runs of the three percentiles from the pilot values (in any order):
// each from the slot of the value at its lowest rank in the sorted values
// to that of the value at its highest, found by counting the values per
// slot, which slot() orders as the values.
std::array<SlotRun, 3> runs_of(std::span<const double> pilot, const Slotting& slotting);

// Writes the slot of each of x[0 .. count - 1] (count a multiple of 4) to
// slot, as SlotScale::slot gives it but for +inf, which it gives a slot
// after the last; returns how many were not +inf.
using SlotsOf = std::size_t (*)(const double* x, std::size_t count, const SlotScale& scale, std::uint32_t* slot);

// The values at the 0-based `ranks` of all values, from their merged slot
// counts and the values each thread kept in the `runs` (+inf among them
// passed over), whose slots `slots_of` finds: each selected from those in
// the slot that holds its rank. A value is empty when that slot lies outside
// its run.
std::array<std::optional<double>, 3> values_at_ranks(const std::array<std::int64_t, 3>& ranks,
                                                     const std::array<SlotRun, 3>& runs, const Slotting& slotting,
                                                     std::span<const std::int64_t> counts,
                                                     std::span<const std::span<const double>> kept, SlotsOf slots_of);

}  // namespace veltrane::yield
