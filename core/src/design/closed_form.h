// SPDX-License-Identifier: MIT
// The part a target needs with the other part given, in closed form: the
// network model's formulas solved for Lp or Cp.
#pragma once

#include <cmath>
#include <cstddef>
#include <optional>

#include "veltrane/design.h"

namespace veltrane::design {

inline bool positive_finite(double v) { return std::isfinite(v) && v > 0; }

// 0, 1, 2 for a target at Fo, 2 Fo, 3 Fo.
inline std::size_t harmonic_index(const DesignTarget& t) {
  return static_cast<std::size_t>(t.n - 1);
}

// The Cp (pF) that meets the target with `lp` nH; empty when no positive Cp does.
std::optional<double> solve_cp(const DesignTarget& t, double freq, double lp);

// The Lp (nH) that meets the target with `cp` pF; empty when no positive Lp does.
std::optional<double> solve_lp(const DesignTarget& t, double freq, double cp);

// LC (nH × pF) of a resonance at `fres` GHz; 0 when that is not a finite number.
double resonance_product(double fres);

// The resonance in GHz as the evaluation computes it; 0 when that is not a
// finite number.
double resonance_of(double lp, double cp);

}  // namespace veltrane::design
