// SPDX-License-Identifier: MIT
// The network at many boards, by the operations of evaluate_network in its
// order, without its checks, for the yield's hot loop. The one place that
// restates the model; a board whose numbers could have met one of
// evaluate_network's refusals is not marked `fine`, and the yield evaluates it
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
  bool fine = false;  // every term finite and the w's not 0: else no board is fine
};

// As 0 or 1, so that tests combine with & and without branches.
inline unsigned bit(bool b) noexcept { return b ? 1U : 0U; }
inline unsigned finite(double v) noexcept { return bit(std::fabs(v) <= std::numeric_limits<double>::max()); }
inline unsigned usable_divisor(double v) noexcept { return finite(v) & bit(v != 0); }

inline FrequencyTerms frequency_terms(double freq) noexcept {
  FrequencyTerms t;
  t.w1 = freq * kTwoPi;
  t.fine = usable_divisor(t.w1) != 0;
  for (std::size_t n = 0; n < 3; ++n) {
    t.gn[n] = n == 0 ? freq : freq * static_cast<double>(n + 1);
    t.wn[n] = freq * kHarmonicOmega[n];
    t.fine = t.fine && finite(t.gn[n]) != 0 && usable_divisor(t.wn[n]) != 0;
  }
  return t;
}

// A batch of boards, one slot each.
struct BatchParts {
  std::array<double, kBatch> Lp{}, Cp{};
};

struct BatchOutcome {
  std::array<double, kBatch> XL{}, XC{};
  std::array<double, kBatch> Fres{};
  std::array<std::array<double, kBatch>, 3> value{};
  std::array<std::array<unsigned char, kBatch>, 3> capacitive{};
  std::array<unsigned char, kBatch> fine{};
};

// A divisor as it is, or 1 in place of 0: the quotient is then a number
// that the board's `fine` of 0 discards, and no division by zero is made.
inline double nonzero(double v) noexcept { return v != 0 ? v : 1.0; }

// Boards 0 .. count - 1 of `parts`, all positive. Where `fine` is 1, every
// number is the one evaluate_network(freq, Lp, Cp) gives; where it is 0, one
// of its operations may have been refused. In stages over the whole batch, so
// that the boards' divisions overlap.
inline void evaluate_batch(const FrequencyTerms& t, const BatchParts& parts, std::size_t count,
                           BatchOutcome& out) noexcept {
  for (std::size_t i = 0; i < count; ++i) {
    const double Lp = parts.Lp[i];
    const double Cp = parts.Cp[i];
    const double XL = Lp * t.w1;
    const double Cw = Cp * t.w1;
    const double XC = 1000.0 / nonzero(Cw);
    // The parts are positive, so is the product: fabs changes nothing but
    // spares the root an error path.
    const double root = std::sqrt(std::fabs(0.001 * (Cp * Lp))) * kTwoPi;
    const double Fres = 1.0 / nonzero(root);
    out.XL[i] = nonzero(XL);
    out.XC[i] = XC;
    out.Fres[i] = Fres;
    out.fine[i] = static_cast<unsigned char>(bit(t.fine) & usable_divisor(XL) & usable_divisor(Cw) & finite(XC) &
                                             usable_divisor(root) & finite(Fres));
  }
  for (std::size_t n = 0; n < 3; ++n) {
    for (std::size_t i = 0; i < count; ++i) {
      const double B = kCapacitiveFactor[n] / out.XC[i] - kInductiveFactor[n] / out.XL[i];
      const double R = 1.0 / nonzero(B);
      const bool cap = t.gn[n] > out.Fres[i];
      const double Rw = R * t.wn[n];
      const double capacitance = 1000.0 / nonzero(Rw);
      const double inductance = -R / nonzero(t.wn[n]);
      const double value = cap ? capacitance : inductance;
      const unsigned fine = usable_divisor(B) & finite(R) & usable_divisor(Rw) & finite(value) & bit(value >= 0);
      out.fine[i] = static_cast<unsigned char>(out.fine[i] & fine);
      out.capacitive[n][i] = cap;
      out.value[n][i] = value;
    }
  }
}

}  // namespace veltrane::yield
