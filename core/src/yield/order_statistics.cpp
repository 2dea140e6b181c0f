// SPDX-License-Identifier: MIT
#include "order_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace veltrane::yield {
namespace {

constexpr std::int64_t kHundred = 100;
// How many standard deviations of a pilot rank each bracket spans on either side.
constexpr double kBracketSigmas = 6;
constexpr double kHistogramMargin = 0.125;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace

std::int64_t nearest_rank(std::int64_t percent, std::int64_t n) noexcept {
  return (percent * n + kHundred - 1) / kHundred - 1;
}

YieldPercentiles select_percentiles(std::vector<double>& values) {
  std::array<double, 3> found{};
  const auto n = static_cast<std::int64_t>(values.size());
  for (std::size_t i = 0; i < kPercents.size(); ++i) {
    const auto nth = values.begin() + nearest_rank(kPercents[i], n);
    std::nth_element(values.begin(), nth, values.end());
    found[i] = *nth;
  }
  return {found[0], found[1], found[2]};
}

std::array<Bracket, 3> brackets_of(std::span<const double> sorted) {
  std::array<Bracket, 3> out{};
  const auto m = static_cast<double>(sorted.size());
  const auto last = static_cast<double>(sorted.size()) - 1;
  for (std::size_t i = 0; i < kPercents.size(); ++i) {
    const double q = static_cast<double>(kPercents[i]) / static_cast<double>(kHundred);
    const double spread = kBracketSigmas * std::sqrt(m * q * (1 - q)) + 1;
    const double lo = std::floor(m * q - spread);
    const double hi = std::ceil(m * q + spread);
    out[i].low = lo < 0 ? -kInfinity : sorted[static_cast<std::size_t>(lo)];
    out[i].high = hi > last ? kInfinity : sorted[static_cast<std::size_t>(hi)];
    out[i].share = (std::min(hi, last) - std::max(lo, 0.0)) / m;
  }
  return out;
}

std::optional<double> value_at_rank(std::int64_t rank, const Bracket& bracket, std::span<BracketCount> counts) {
  std::int64_t below = 0, at_low = 0, at_high = 0;
  std::size_t inside = 0;
  for (const BracketCount& c : counts) {
    below += c.below();
    at_low += c.at_low();
    at_high += c.at_high();
    inside += c.inside().size();
  }
  if (rank < below) return std::nullopt;
  rank -= below;
  if (rank < at_low) return bracket.low;
  rank -= at_low;
  if (rank < static_cast<std::int64_t>(inside)) {
    std::vector<double> all;
    all.reserve(inside);
    for (const BracketCount& c : counts) all.insert(all.end(), c.inside().begin(), c.inside().end());
    const auto nth = all.begin() + rank;
    std::nth_element(all.begin(), nth, all.end());
    return *nth;
  }
  rank -= static_cast<std::int64_t>(inside);
  if (rank < at_high) return bracket.high;
  return std::nullopt;
}

HistogramCount::HistogramCount(std::span<const double> sorted, int bins) {
  h_.counts.assign(static_cast<std::size_t>(bins), 0);
  last_ = h_.counts.size() - 1;
  if (sorted.empty()) return;
  const double margin = (sorted.back() - sorted.front()) * kHistogramMargin;
  h_.from = std::max(0.0, sorted.front() - margin);
  h_.to = sorted.back() + margin;
  const double scale = static_cast<double>(bins) / (h_.to - h_.from);
  scale_ = std::isfinite(scale) ? scale : 0;
}

void HistogramCount::merge(const HistogramCount& other) {
  h_.below += other.h_.below;
  h_.above += other.h_.above;
  for (std::size_t b = 0; b < h_.counts.size(); ++b) h_.counts[b] += other.h_.counts[b];
}

}  // namespace veltrane::yield
