// SPDX-License-Identifier: MIT
// How close a network comes to a target, and the pairs of standard values
// that come closest.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "veltrane/design.h"

namespace veltrane::design {

// What a network does, measured as the target measures it.
struct Achieved {
  bool evaluated = false;      // the target's measure could be computed
  bool acts_as_asked = false;  // evaluated, and of the type asked at the harmonic
  double value = 0;            // Fres in GHz, or the effective value
  double resonance = 0;
  double rank = 0;             // how far from the target: smaller is closer
};

Achieved achieved(const DesignTarget& t, const NetworkInputs& in);

// Whether `part` lies in `range`, to nine digits at its ends; false when empty.
bool within(const std::optional<double>& part, PartRange range);

struct RankedPair {
  double rank = 0;
  double lp = 0;
  double cp = 0;
  Achieved achieved;
};

// Closer first; ties go to the smaller Lp, then the smaller Cp.
bool better(const RankedPair& a, const RankedPair& b);

// The best `limit` pairs of `series` values in the ranges, best first (see
// ranking.cpp for which pairs are weighed).
std::vector<RankedPair> rank_pairs(const DesignTarget& t, double freq, PartRange lp_range,
                                   PartRange cp_range, ESeries series, std::size_t limit);

}  // namespace veltrane::design
