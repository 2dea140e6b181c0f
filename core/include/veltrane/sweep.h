// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "veltrane/network.h"

namespace veltrane {

// The network at one frequency of a sweep. The members after freq_ghz are
// empty where the evaluation met an invalid operation (exact resonance at
// that frequency); susceptance_ms is also empty for a short (Lp missing).
struct SweepPoint {
  double freq_ghz = 0;
  std::optional<double> susceptance_ms;
  std::optional<double> reactance_ohm;  // X = -1/B; 0 for a short
  std::optional<ReactanceKind> kind;
  std::optional<double> value;  // pF when Capacitive, nH when Inductive
  InvalidOperation failure = InvalidOperation::none;
};

// Largest number of points sweep_network computes.
inline constexpr std::size_t kMaxSweepPoints = 1'000'000;

// True when 0 < from <= to, both finite, and 1 <= points <= kMaxSweepPoints.
bool is_valid_sweep(double from_ghz, double to_ghz, std::size_t points) noexcept;

// Evaluates the network (inputs.Lp, inputs.Cp; inputs.freq is not used) at
// `points` log-spaced frequencies from from_ghz to to_ghz, both included
// (only from_ghz for one point). Each point is the fundamental of
// evaluate_network at that frequency. Returns no points for an invalid sweep.
std::vector<SweepPoint> sweep_network(const NetworkInputs& inputs, double from_ghz, double to_ghz,
                                      std::size_t points);

// The i-th of `points` log-spaced frequencies from from_ghz to to_ghz.
double sweep_frequency(double from_ghz, double to_ghz, std::size_t points, std::size_t i) noexcept;

}  // namespace veltrane
