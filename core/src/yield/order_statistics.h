// SPDX-License-Identifier: MIT
// Exact percentiles and a histogram of many values in two passes, without
// sorting them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "veltrane/yield.h"

namespace veltrane::yield {

// The values taken into account: `count` finite ones from `min` to `max`; any
// other slot of the column holds +inf and is passed over.
struct Column {
  std::span<const double> values;
  std::int64_t count = 0;
  double min = 0;
  double max = 0;
};

struct ColumnStatistics {
  YieldPercentiles percentiles;
  YieldHistogram histogram;
};

// The 5th, 50th and 95th percentiles (nearest rank) and a histogram of `bins`
// equal bins from min to max. The column must have count >= 1.
ColumnStatistics column_statistics(const Column& column, int bins);

}  // namespace veltrane::yield
