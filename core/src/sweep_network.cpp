// SPDX-License-Identifier: MIT
#include "veltrane/sweep.h"

#include <cmath>

#include "veltrane/analysis.h"

namespace veltrane {

bool is_valid_sweep(double from_ghz, double to_ghz, std::size_t points) noexcept {
  return std::isfinite(from_ghz) && std::isfinite(to_ghz) && from_ghz > 0 && to_ghz >= from_ghz &&
         points >= 1 && points <= kMaxSweepPoints;
}

double sweep_frequency(double from_ghz, double to_ghz, std::size_t points, std::size_t i) noexcept {
  if (i == 0 || points < 2) return from_ghz;
  if (i + 1 >= points) return to_ghz;
  // A power of the whole ratio, so that points on exact powers come out
  // exact (1:16:5 gives 1, 2, 4, 8, 16).
  const double t = static_cast<double>(i) / static_cast<double>(points - 1);
  return from_ghz * std::pow(to_ghz / from_ghz, t);
}

std::vector<SweepPoint> sweep_network(const NetworkInputs& inputs, double from_ghz, double to_ghz,
                                      std::size_t points) {
  std::vector<SweepPoint> out;
  if (!is_valid_sweep(from_ghz, to_ghz, points)) return out;
  out.reserve(points);
  for (std::size_t i = 0; i < points; ++i) {
    const double f = sweep_frequency(from_ghz, to_ghz, points, i);
    const NetworkInputs at{f, inputs.Lp, inputs.Cp};
    const NetworkResult r = evaluate_network(at);
    const HarmonicAnalysis h = analyse_harmonic(at, r, 1);
    SweepPoint p;
    p.freq_ghz = f;
    p.failure = r.failure.operation;
    p.susceptance_ms = h.susceptance_ms;
    p.reactance_ohm = h.reactance_ohm;
    p.kind = h.kind;
    p.value = h.value;
    out.push_back(p);
  }
  return out;
}

}  // namespace veltrane
