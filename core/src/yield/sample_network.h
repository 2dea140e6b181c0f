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

// Two boards at a time in the vector extension GCC and Clang share: each
// lane rounds as the same scalar operation would, so the numbers are those
// of evaluate_network's, and the two divisions overlap.
using Lanes = double __attribute__((vector_size(16)));
using Mask = decltype(Lanes{} < Lanes{});  // per lane all bits set (true) or none
inline constexpr std::size_t kLanes = 2;

inline Lanes load(const double* at) noexcept { return Lanes{at[0], at[1]}; }
inline Lanes splat(double v) noexcept { return Lanes{v, v}; }
inline Mask finite(Lanes v) noexcept { return v - v == 0; }  // NaN for inf and NaN
inline Mask usable_divisor(Lanes v) noexcept { return finite(v) & (v != 0); }
// A divisor as it is, or 1 in place of 0: the quotient is then a number
// that the board's `fine` of 0 discards, and no division by zero is made.
inline Lanes nonzero(Lanes v) noexcept { return v + reinterpret_cast<Lanes>(reinterpret_cast<Mask>(splat(1.0)) & (v == 0)); }
inline Lanes select(Mask m, Lanes a, Lanes b) noexcept {
  return reinterpret_cast<Lanes>((reinterpret_cast<Mask>(a) & m) | (reinterpret_cast<Mask>(b) & ~m));
}

// Boards 0 .. count - 1 of `parts`, all positive (the slots up to the next
// whole pair are evaluated too, and left unread). Where `fine` is 1, every
// number is the one evaluate_network(freq, Lp, Cp) gives; where it is 0, one
// of its operations may have been refused. In stages over the whole batch, so
// that the boards' divisions overlap.
inline void evaluate_batch(const FrequencyTerms& t, const BatchParts& parts, std::size_t count,
                           BatchOutcome& out) noexcept {
  static_assert(kBatch % kLanes == 0);
  const Lanes w1 = splat(t.w1);
  const Mask run_fine = splat(t.fine ? 1.0 : 0.0) != 0;
  for (std::size_t i = 0; i < count; i += kLanes) {
    const Lanes Lp = load(&parts.Lp[i]);
    const Lanes Cp = load(&parts.Cp[i]);
    const Lanes XL = Lp * w1;
    const Lanes Cw = Cp * w1;
    const Lanes XC = splat(1000.0) / nonzero(Cw);
    const Lanes product = splat(0.001) * (Cp * Lp);
    // The parts are positive, so is the product: fabs changes nothing but
    // spares the root an error path.
    const Lanes root = Lanes{std::sqrt(std::fabs(product[0])), std::sqrt(std::fabs(product[1]))} * splat(kTwoPi);
    const Lanes Fres = splat(1.0) / nonzero(root);
    const Mask fine = run_fine & usable_divisor(XL) & usable_divisor(Cw) & finite(XC) & usable_divisor(root) &
                      finite(Fres);
    const Lanes safe_XL = nonzero(XL);
    for (std::size_t j = 0; j < kLanes; ++j) {
      out.XL[i + j] = safe_XL[j];
      out.XC[i + j] = XC[j];
      out.Fres[i + j] = Fres[j];
      out.fine[i + j] = fine[j] != 0 ? 1 : 0;
    }
  }
  for (std::size_t n = 0; n < 3; ++n) {
    const Lanes gn = splat(t.gn[n]);
    const Lanes wn = splat(t.wn[n]);
    const Lanes safe_wn = nonzero(wn);
    for (std::size_t i = 0; i < count; i += kLanes) {
      const Lanes Fres = load(&out.Fres[i]);
      const Lanes B = splat(kCapacitiveFactor[n]) / load(&out.XC[i]) - splat(kInductiveFactor[n]) / load(&out.XL[i]);
      const Lanes R = splat(1.0) / nonzero(B);
      const Mask cap = gn > Fres;
      const Lanes Rw = R * wn;
      const Lanes capacitance = splat(1000.0) / nonzero(Rw);
      const Lanes inductance = -R / safe_wn;
      const Lanes value = select(cap, capacitance, inductance);
      const Mask fine = usable_divisor(B) & finite(R) & usable_divisor(Rw) & finite(value) & (value >= 0);
      for (std::size_t j = 0; j < kLanes; ++j) {
        out.fine[i + j] = static_cast<unsigned char>(out.fine[i + j] & (fine[j] != 0 ? 1 : 0));
        out.capacitive[n][i + j] = cap[j] != 0 ? 1 : 0;
        out.value[n][i + j] = value[j];
      }
    }
  }
}

}  // namespace veltrane::yield
