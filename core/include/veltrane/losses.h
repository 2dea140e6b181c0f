// SPDX-License-Identifier: MIT
// Real parts: an inductor and a capacitor with a quality factor each, constant
// over frequency. The inductor is L in series with R_L = wL / QL, the
// capacitor C in series with ESR = 1 / (wC QC). A factor not given means a
// lossless part.
#pragma once

#include <optional>
#include <string_view>

#include "veltrane/network.h"

namespace veltrane {

struct QualityFactors {
  std::optional<double> inductor;   // QL
  std::optional<double> capacitor;  // QC

  bool lossless() const noexcept { return !inductor && !capacitor; }
};

// True for a positive, finite quality factor.
bool is_valid_quality_factor(double q) noexcept;

// The factors of `given` that are valid; an invalid one is dropped (the part
// is then taken as lossless).
QualityFactors valid_quality_factors(const QualityFactors& given) noexcept;

// Reads a quality factor as typed: a positive, finite number with optional
// blanks around it ("40", " 2.5e2 "). Empty for anything else.
std::optional<double> read_quality_factor(std::string_view text) noexcept;

// The network at one frequency, as admittance Y = G + jB and impedance
// Z = 1/Y = R + jX. Members that have no finite value are empty: for a short
// (Lp missing) Y is unbounded and Z is 0; for a lossless network exactly at
// resonance Y is 0 and Z unbounded.
struct Immittance {
  bool is_short = false;
  std::optional<double> conductance_s;            // G
  std::optional<double> susceptance_s;            // B
  std::optional<double> resistance_ohm;           // R
  std::optional<double> reactance_ohm;            // X
  std::optional<double> impedance_ohm;            // |Z|
  std::optional<double> phase_deg;                // the phase of Z, -90 to 90
  std::optional<double> parallel_resistance_ohm;  // Rp = 1/G; empty when G is 0
};

// The network of `result` (evaluate_network(inputs)) at harmonic n (1, 2, 3)
// of inputs.freq, with the losses of `quality`. Without losses the
// susceptance is the evaluation's own Bn, bit for bit. Empty when the
// evaluation stopped before its susceptances or a factor is not valid.
std::optional<Immittance> immittance_at(const NetworkInputs& inputs, const NetworkResult& result,
                                        const QualityFactors& quality, int n) noexcept;

// The effective value at harmonic n from the lossy susceptance: Capacitive
// with B/w in pF where B > 0, Inductive with -1/(wB) in nH where B < 0; an
// inductance of 0 for a short. Empty where B is exactly 0 (resonance) or the
// value is not finite.
std::optional<HarmonicResult> effective_value_with_losses(const NetworkInputs& inputs,
                                                          const Immittance& at, int n) noexcept;

// The reference impedance of the line the loaded Q is taken across, and of
// the exports, unless the caller gives another.
inline constexpr double kDefaultReferenceOhm = 50;

// What the losses make of the resonance. The phase of Z crosses zero near
// the lossless resonance; |Z| peaks close to it but not there (with low
// factors far from it). The -3 dB bandwidth is the width between the
// frequencies around the peak where |Z| falls to its peak divided by sqrt 2,
// and the unloaded Q the peak frequency divided by it: the network's own, as
// no line loads it. The loaded Q is that of the shunt element across a line
// of z0 (source and load of z0 in parallel with the network, the two-port
// Touchstone configuration): the -3 dB points of |S21| = |2 / (2 + Y z0)|
// around its peak, where |Y + 2/z0| is least, and the peak frequency of
// |S21| divided by their distance.
struct LossyResonance {
  double zero_phase_ghz = 0;
  double impedance_ohm = 0;       // |Z| at zero phase
  double peak_ghz = 0;            // where |Z| is largest
  double peak_impedance_ohm = 0;  // |Z| there
  std::optional<double> bandwidth_ghz;  // empty when |Z| does not fall that far on both sides
  std::optional<double> unloaded_q;
  std::optional<double> loaded_peak_ghz;       // where |S21| is largest
  std::optional<double> loaded_bandwidth_ghz;  // empty when |S21| does not fall that far
  std::optional<double> loaded_q;
};

// The resonance of the lossy network, loaded by a line of z0_ohm. Empty
// without losses, without both parts, for parts of opposite or negative
// sign, or invalid factors; the loaded members are empty for a z0_ohm that
// is not finite and above 0.
std::optional<LossyResonance> lossy_resonance(const NetworkInputs& inputs,
                                              const QualityFactors& quality,
                                              double z0_ohm = kDefaultReferenceOhm) noexcept;

}  // namespace veltrane
