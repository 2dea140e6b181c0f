// SPDX-License-Identifier: MIT
// The network at many boards, by the operations of evaluate_network in its
// order, without its checks, for the yield's hot loop. The one place that
// restates the model; a board whose numbers could have met one of
// evaluate_network's refusals is marked `suspect`, and the yield evaluates it
// again with evaluate_network itself.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "veltrane/network.h"

namespace veltrane::yield {

inline constexpr double kTwoPi = kPi * 2;
inline constexpr double kThird = 1.0 / 3.0;
inline constexpr std::array<double, 3> kHarmonicOmega{kPi * 2, kPi * 4, kPi * 6};
inline constexpr std::array<double, 3> kCapacitiveFactor{1.0, 2.0, 3.0};
inline constexpr std::array<double, 3> kInductiveFactor{1.0, 0.5, kThird};

// Boards evaluated together: the parts drawn, then the network at all of them.
inline constexpr std::size_t kBatch = 256;

// What depends on the frequency alone, computed once per run.
struct FrequencyTerms {
  double w1 = 0;
  std::array<double, 3> gn{};  // the harmonic frequencies the verdict compares with Fres
  std::array<double, 3> wn{};
};

inline FrequencyTerms frequency_terms(double freq) noexcept {
  FrequencyTerms t;
  t.w1 = freq * kTwoPi;
  for (std::size_t n = 0; n < 3; ++n) {
    t.gn[n] = n == 0 ? freq : freq * static_cast<double>(n + 1);
    t.wn[n] = freq * kHarmonicOmega[n];
  }
  return t;
}

// A batch of boards, one slot each.
struct BatchParts {
  std::array<double, kBatch> Lp{}, Cp{};
};

struct BatchOutcome {
  std::array<double, kBatch> Fres{};
  std::array<std::array<double, kBatch>, 3> value{};
  std::array<std::array<unsigned char, kBatch>, 3> capacitive{};
  std::array<unsigned char, kBatch> suspect{};
};

inline bool finite(double v) noexcept { return std::fabs(v) <= std::numeric_limits<double>::max(); }
inline bool usable_divisor(double v) noexcept { return finite(v) & (v != 0); }

// Boards 0 .. count - 1 of `parts`, all positive. Where `suspect` is 0, every
// number is the one evaluate_network(freq, Lp, Cp) gives.
inline void evaluate_batch(const FrequencyTerms& t, const BatchParts& parts, std::size_t count,
                           BatchOutcome& out) noexcept {
  for (std::size_t i = 0; i < count; ++i) {
    const double Lp = parts.Lp[i];
    const double Cp = parts.Cp[i];
    const double XL = Lp * t.w1;
    const double XC = 1000.0 / (Cp * t.w1);
    bool fine = usable_divisor(XL) & finite(XC);
    const double product = 0.001 * (Cp * Lp);
    // The parts are positive, so is the product: fabs changes nothing but
    // tells the compiler that the root needs no error path.
    const double Fres = 1.0 / (std::sqrt(std::fabs(product)) * kTwoPi);
    fine &= usable_divisor(product) & finite(Fres);
    out.Fres[i] = Fres;
    for (std::size_t n = 0; n < 3; ++n) {
      const double B = kCapacitiveFactor[n] / XC - kInductiveFactor[n] / XL;
      const double R = 1.0 / B;
      const bool cap = t.gn[n] > Fres;
      const double Rw = R * t.wn[n];
      const double capacitance = 1000.0 / Rw;
      const double inductance = -R / t.wn[n];
      const double value = cap ? capacitance : inductance;
      fine &= usable_divisor(B) & finite(R) & usable_divisor(Rw) & finite(value) & (value >= 0);
      out.capacitive[n][i] = cap;
      out.value[n][i] = value;
    }
    out.suspect[i] = !fine;
  }
}

}  // namespace veltrane::yield
