// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "veltrane/losses.h"
#include "veltrane/network.h"

namespace veltrane {

// Component tolerances: the true Lp lies within ±lp_percent % of the nominal
// value and the true Cp within ±cp_percent %. Each must be finite, at least 0
// and below 100.
struct Tolerance {
  double lp_percent = 0;
  double cp_percent = 0;
};

// True when both percentages are finite, at least 0 and below 100.
bool is_valid_tolerance(const Tolerance& tolerance) noexcept;

// Reads one part's tolerance percentage as a field reads a number, with
// optional blanks and an optional '%' after it: "5", "5 %", "0,5" (0.5, a
// decimal comma), "5,10" (5.1). Empty when the text holds no number, anything
// else, or a percentage that is not from 0 to below 100.
std::optional<double> read_tolerance_percent(std::string_view text) noexcept;

struct ValueRange {
  double min = 0;
  double max = 0;
};

// Whether a harmonic's verdict (Cap or Ind) is the same everywhere in the
// tolerance box.
enum class Verdict { not_checked, holds, may_flip };

// The network at one harmonic. A member is empty when the evaluation stopped
// before computing it.
struct HarmonicAnalysis {
  int n = 1;                               // 1, 2, 3
  std::optional<double> freq_ghz;          // n × freq
  std::optional<ReactanceKind> kind;       // the verdict of the ten texts
  std::optional<double> value;             // pF when Capacitive, nH when Inductive
  std::optional<double> reactance_ohm;     // X = -1/B; 0 for a short
  std::optional<double> susceptance_ms;    // B in mS; empty for a short (unbounded)
  std::optional<double> ratio_to_resonance;  // n × freq / Fres, when the resonance is shown
  // The impedance Z = R + jX of the network there: R is 0 without losses;
  // |Z| and the phase are empty where Z is unbounded (lossless resonance).
  std::optional<double> resistance_ohm;
  std::optional<double> impedance_ohm;
  std::optional<double> phase_deg;
  std::optional<double> parallel_resistance_ohm;  // 1/G: with losses only
  Verdict verdict = Verdict::not_checked;  // with a tolerance only
  std::optional<ValueRange> value_range;   // when the verdict holds
};

struct NetworkAnalysis {
  NetworkInputs inputs;
  NetworkResult nominal;                    // evaluate_network(inputs)
  std::optional<double> resonance_ghz;      // when the resonance is shown
  std::optional<Tolerance> tolerance;       // as given, when valid
  std::optional<ValueRange> resonance_range;  // Fres over the tolerance corners
  std::array<HarmonicAnalysis, 3> harmonics{};
  QualityFactors quality;                   // as given, when valid
  std::optional<LossyResonance> lossy_resonance;  // with losses, both parts positive

  // Whether the harmonics were computed: the ten texts are complete.
  bool ok() const noexcept;
};

// The values of harmonic n (1, 2, 3) of an evaluation of `inputs`, without
// tolerance: what analyse_network reports for it.
HarmonicAnalysis analyse_harmonic(const NetworkInputs& inputs, const NetworkResult& result,
                                  int n) noexcept;

// Analyses the network at freq, 2 freq and 3 freq. Every value comes from
// evaluate_network(inputs), so verdicts, values and failures are those of the
// ten texts. With a valid tolerance the network is also evaluated at the four
// corners of the box (Lp ± a %, Cp ± b %), where the resonant frequency and
// every effective value take their extremes: a harmonic's verdict holds when
// all four corners give the nominal verdict, and then `value_range` spans the
// corners' values; it may flip when a corner gives the other verdict or meets
// resonance. An invalid tolerance is ignored (`tolerance` stays empty).
// With losses (valid factors in `quality`), the kind, value, reactance and
// susceptance of each harmonic, and the corners' verdicts, are those of the
// lossy network, as in run_calculate(texts, quality); the resonance and its
// range stay lossless, and `lossy_resonance` is added, its loaded Q across
// a line of line_z0_ohm. Invalid factors are ignored. Never returns inf or
// NaN.
NetworkAnalysis analyse_network(const NetworkInputs& inputs,
                                std::optional<Tolerance> tolerance = std::nullopt,
                                const QualityFactors& quality = {},
                                double line_z0_ohm = kDefaultReferenceOhm) noexcept;

}  // namespace veltrane
