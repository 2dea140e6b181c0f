// SPDX-License-Identifier: MIT
// Exact percentiles of many values without keeping them: a first run of
// boards (the pilot) brackets each wanted rank between two of its values;
// the full run then counts the values below each bracket and keeps only
// those inside it, from which the value at the rank is selected. Where a
// bracket turns out to miss its rank, the caller selects from all values.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>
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

// Values from `low` to `high`; the ends may be infinite.
struct Bracket {
  double low = 0;
  double high = 0;
  double share = 1;  // of the pilot values strictly inside
};

// The brackets of the three percentiles from the sorted pilot values, wide
// enough to hold the percentiles of the full run but with a chance of about
// 1e-9.
std::array<Bracket, 3> brackets_of(std::span<const double> sorted_pilot);

// One thread's count of its values around one bracket, without branches on
// the values: a value is written at the end of `inside` each time and kept
// only when it lies strictly between the ends.
class BracketCount {
 public:
  BracketCount() = default;
  explicit BracketCount(std::size_t expected) : inside_(expected + 1) {}

  void add(double x, const Bracket& b) {
    below_ += x < b.low;
    at_low_ += x == b.low;
    at_high_ += x == b.high;
    if (used_ + 1 >= inside_.size()) inside_.resize(inside_.size() * 2 + 2);
    inside_[used_] = x;
    used_ += (b.low < x) & (x < b.high);
  }

  std::int64_t below() const { return below_; }
  std::int64_t at_low() const { return at_low_; }
  std::int64_t at_high() const { return at_high_; }
  std::span<const double> inside() const { return {inside_.data(), used_}; }

 private:
  std::int64_t below_ = 0, at_low_ = 0, at_high_ = 0;
  std::vector<double> inside_ = std::vector<double>(1);
  std::size_t used_ = 0;
};

// The value at 0-based `rank` from every thread's count of one bracket;
// empty when the rank lies outside the bracket.
std::optional<double> value_at_rank(std::int64_t rank, const Bracket& bracket,
                                    std::span<BracketCount> counts);

// A histogram being counted.
class HistogramCount {
 public:
  HistogramCount() = default;
  // The range of the sorted pilot values, widened by an eighth on each side
  // and never below 0; from 0 to 0 when there are none.
  HistogramCount(std::span<const double> sorted_pilot, int bins);

  // Counts x into `below`, `above`, or its bin: non-decreasing in x; with
  // one distinct value in the range, into the first bin.
  void add(double x) noexcept {
    if (x < h_.from) {
      ++h_.below;
    } else if (x > h_.to) {
      ++h_.above;
    } else {
      ++h_.counts[std::min(last_, static_cast<std::size_t>((x - h_.from) * scale_))];
    }
  }
  void merge(const HistogramCount& other);
  YieldHistogram take() { return std::move(h_); }

 private:
  YieldHistogram h_;
  double scale_ = 0;
  std::size_t last_ = 0;
};

}  // namespace veltrane::yield
