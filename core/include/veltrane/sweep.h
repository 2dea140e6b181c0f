// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrane/losses.h"
#include "veltrane/network.h"

namespace veltrane {

// The network at one frequency of a sweep. The members after freq_ghz are
// empty where the evaluation met an invalid operation (exact resonance at
// that frequency); susceptance_ms is also empty for a short (Lp missing).
struct SweepPoint {
  double freq_ghz = 0;
  std::optional<double> susceptance_ms;
  std::optional<double> reactance_ohm;  // X = -1/B; 0 for a short
  std::optional<double> impedance_ohm;  // |Z| = |X|
  std::optional<ReactanceKind> kind;
  std::optional<double> value;  // pF when Capacitive, nH when Inductive
  InvalidOperation failure = InvalidOperation::none;
};

// Largest number of points sweep_network computes.
inline constexpr std::size_t kMaxSweepPoints = 1'000'000;

// True when from and to are finite with 0 < from, and either from == to with
// 1 point or from < to with 2 to kMaxSweepPoints points.
bool is_valid_sweep(double from_ghz, double to_ghz, std::size_t points) noexcept;

// A sweep's frequencies: `points` log-spaced frequencies from from_ghz to
// to_ghz, as sweep_network computes them; the grid of every export.
struct FrequencyGrid {
  double from_ghz = 0;
  double to_ghz = 0;
  std::size_t points = 0;
};

// Reads "FROM:TO:POINTS": FROM and TO as the frequency field reads its text
// (a number with an optional unit, "1GHz", "900MHz", "2.7G"; GHz without
// one), POINTS a whole number. Empty when a part is missing or not of that
// form, or when the three are not a valid sweep (is_valid_sweep).
std::optional<FrequencyGrid> read_frequency_grid(std::string_view text) noexcept;

// What a sweep's ends and points must be, as a refusal says it, with the names
// the caller gives them: "frequencies with 0 < FROM < TO (1.9, 1.9GHz,
// 900MHz) and 2 to 1000000 points, or FROM = TO and 1 point".
std::string frequency_grid_rule(std::string_view from, std::string_view to);

// Evaluates the network (inputs.Lp, inputs.Cp; inputs.freq is not used) at
// `points` log-spaced frequencies from from_ghz to to_ghz, both included
// (only from_ghz for one point). Each point is the fundamental of
// evaluate_network at that frequency. With losses (`quality`) the
// susceptance, the type and the value are those of the lossy network
// (immittance_at), the reactance and |Z| those of its impedance, and only a
// lossy susceptance of exactly 0 is at resonance. Returns no points for an
// invalid sweep or an invalid factor.
std::vector<SweepPoint> sweep_network(const NetworkInputs& inputs, double from_ghz, double to_ghz,
                                      std::size_t points, const QualityFactors& quality = {});

// What the failed points of a sweep have in common, as one sentence per
// cause that counts them ("1 of the frequencies is exactly at resonance",
// "3 of the frequencies are not calculated: exactly one of Lp and Cp is
// negative"), joined by "; " and ending with what happened to their cells.
// Empty when every point was calculated.
std::string sweep_failure_message(const std::vector<SweepPoint>& points);

// The counting sentences of sweep_failure_message alone, without the cells'
// ending; the points exactly at resonance left out unless `with_resonance`.
std::string sweep_failure_counts(const std::vector<SweepPoint>& points, bool with_resonance);

// The i-th of `points` log-spaced frequencies from from_ghz to to_ghz.
double sweep_frequency(double from_ghz, double to_ghz, std::size_t points, std::size_t i) noexcept;

}  // namespace veltrane
