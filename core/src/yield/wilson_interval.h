// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "veltrane/yield.h"

namespace veltrane::yield {

inline constexpr double kZ95 = 1.959963984540054;  // the standard normal's 97.5th percentile

// count of n (n >= 1) with its 95 % Wilson score interval.
inline YieldFraction wilson_fraction(std::int64_t count, std::int64_t n) noexcept {
  const auto nn = static_cast<double>(n);
  const double p = static_cast<double>(count) / nn;
  const double z2 = kZ95 * kZ95;
  const double denominator = 1 + z2 / nn;
  const double centre = (p + z2 / (2 * nn)) / denominator;
  const double half = kZ95 * std::sqrt(p * (1 - p) / nn + z2 / (4 * nn * nn)) / denominator;
  return {count, p, std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

}  // namespace veltrane::yield
