// SPDX-License-Identifier: MIT
// The network at one board, by the operations of evaluate_network in its
// order, without its checks, for the yield's hot loop. The one place that
// restates the model; a sample whose numbers could have met one of
// evaluate_network's refusals is marked `suspect`, and the yield evaluates it
// again with evaluate_network itself.
#pragma once

#include <array>
#include <cmath>

#include "veltrane/network.h"

namespace veltrane::yield {

inline constexpr double kTwoPi = kPi * 2;
inline constexpr double kThird = 1.0 / 3.0;
inline constexpr std::array<double, 3> kHarmonicOmega{kPi * 2, kPi * 4, kPi * 6};
inline constexpr std::array<double, 3> kCapacitiveFactor{1.0, 2.0, 3.0};
inline constexpr std::array<double, 3> kInductiveFactor{1.0, 0.5, kThird};

// What depends on the frequency alone, computed once per run.
struct FrequencyTerms {
  double w1 = 0;
  std::array<double, 3> gn{};  // the harmonic frequencies the verdict compares with Fres
  std::array<double, 3> wn{};
};

inline FrequencyTerms frequency_terms(double freq) noexcept {
  FrequencyTerms t;
  t.w1 = freq * kTwoPi;
  for (int n = 0; n < 3; ++n) {
    t.gn[static_cast<unsigned>(n)] = n == 0 ? freq : freq * static_cast<double>(n + 1);
    t.wn[static_cast<unsigned>(n)] = freq * kHarmonicOmega[static_cast<unsigned>(n)];
  }
  return t;
}

struct SampleOutcome {
  double Fres = 0;
  std::array<double, 3> value{};
  std::array<bool, 3> capacitive{};
  bool suspect = false;
};

inline bool usable_divisor(double v) noexcept { return std::isfinite(v) && v != 0; }

// Lp and Cp positive. Where `suspect` is false, every number is the one
// evaluate_network(freq, Lp, Cp) gives.
inline SampleOutcome evaluate_sample(const FrequencyTerms& t, double Lp, double Cp) noexcept {
  SampleOutcome out;
  const double XL = Lp * t.w1;
  const double XC = 1000.0 / (Cp * t.w1);
  bool fine = usable_divisor(XL) && std::isfinite(XC);
  std::array<double, 3> R{};
  for (unsigned n = 0; n < 3; ++n) {
    const double B = kCapacitiveFactor[n] / XC - kInductiveFactor[n] / XL;
    R[n] = 1.0 / B;
    fine = fine && usable_divisor(B) && std::isfinite(R[n]);
  }
  const double product = 0.001 * (Cp * Lp);
  out.Fres = 1.0 / (std::sqrt(product) * kTwoPi);
  fine = fine && usable_divisor(product) && std::isfinite(out.Fres);
  for (unsigned n = 0; n < 3; ++n) {
    const bool cap = t.gn[n] > out.Fres;
    const double Rw = R[n] * t.wn[n];
    const double value = cap ? 1000.0 / Rw : -R[n] / t.wn[n];
    out.capacitive[n] = cap;
    out.value[n] = value;
    fine = fine && usable_divisor(Rw) && usable_divisor(t.wn[n]) && std::isfinite(value) && value >= 0;
  }
  out.suspect = !fine;
  return out;
}

}  // namespace veltrane::yield
