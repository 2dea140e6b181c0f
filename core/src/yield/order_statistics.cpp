// SPDX-License-Identifier: MIT
#include "order_statistics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace veltrane::yield {
namespace {

// The values are first counted into this many buckets of equal width; only
// those in the buckets of the wanted ranks are then copied and selected from.
constexpr std::size_t kBuckets = 4096;
constexpr std::array<std::int64_t, 3> kPercents{5, 50, 95};
constexpr std::int64_t kHundred = 100;

// floor((x - min) * scale), at most last: non-decreasing in x, so a bucket
// holds a contiguous run of the sorted values, whatever rounding does.
class Bucketing {
 public:
  Bucketing(double min, double max, std::size_t buckets) : min_(min), last_(buckets - 1) {
    const double scale = static_cast<double>(buckets) / (max - min);
    scale_ = std::isfinite(scale) ? scale : 0;  // one distinct value, or a span too small to divide
  }
  std::size_t operator()(double x) const {
    return std::min(last_, static_cast<std::size_t>((x - min_) * scale_));
  }

 private:
  double min_;
  double scale_ = 0;
  std::size_t last_;
};

// The 0-based rank of the p-th percentile by nearest rank: ceil(p n / 100) - 1.
std::int64_t nearest_rank(std::int64_t percent, std::int64_t n) {
  return (percent * n + kHundred - 1) / kHundred - 1;
}

}  // namespace

ColumnStatistics column_statistics(const Column& column, int bins) {
  const Bucketing fine(column.min, column.max, kBuckets);
  const auto display_bins = static_cast<std::size_t>(bins);
  const Bucketing coarse(column.min, column.max, display_bins);
  std::vector<std::int64_t> counts(kBuckets, 0);
  ColumnStatistics out;
  out.histogram = {column.min, column.max, std::vector<std::int64_t>(display_bins, 0)};
  for (const double x : column.values) {
    if (x > column.max) continue;
    ++counts[fine(x)];
    ++out.histogram.counts[coarse(x)];
  }

  // Per wanted rank: its bucket, and the rank within it.
  std::array<std::size_t, 3> bucket{};
  std::array<std::int64_t, 3> rank_in_bucket{};
  for (std::size_t i = 0; i < kPercents.size(); ++i) {
    std::int64_t rank = nearest_rank(kPercents[i], column.count);
    std::size_t b = 0;
    while (rank >= counts[b]) rank -= counts[b++];
    bucket[i] = b;
    rank_in_bucket[i] = rank;
  }

  std::array<std::vector<double>, 3> members;
  for (std::size_t i = 0; i < members.size(); ++i) members[i].reserve(static_cast<std::size_t>(counts[bucket[i]]));
  for (const double x : column.values) {
    if (x > column.max) continue;
    const std::size_t b = fine(x);
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (b == bucket[i]) members[i].push_back(x);
    }
  }
  std::array<double, 3> found{};
  for (std::size_t i = 0; i < members.size(); ++i) {
    const auto nth = members[i].begin() + rank_in_bucket[i];
    std::nth_element(members[i].begin(), nth, members[i].end());
    found[i] = *nth;
  }
  out.percentiles = {found[0], found[1], found[2]};
  return out;
}

}  // namespace veltrane::yield
