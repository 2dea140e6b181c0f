// SPDX-License-Identifier: MIT
// The network at many boards, by the model's formulas in evaluate_network's
// order, without its checks, for the yield's hot loop: two boards at a time.
// A board whose numbers could have met one of evaluate_network's refusals is
// not marked fine, and the yield evaluates it again with evaluate_network
// itself.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "../evaluation/network_model.h"
#include "veltrane/network.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace veltrane::yield {

// Boards evaluated together: the parts drawn, then the network at all of them.
inline constexpr std::size_t kBatch = 256;
// A board's value where it has none: another verdict than the nominal one.
inline constexpr double kExcluded = std::numeric_limits<double>::infinity();

// As 0 or 1, so that tests combine with & and without branches.
inline unsigned bit(bool b) noexcept { return b ? 1U : 0U; }
inline unsigned finite(double v) noexcept { return bit(std::fabs(v) <= std::numeric_limits<double>::max()); }
inline unsigned usable_divisor(double v) noexcept { return finite(v) & bit(v != 0); }

// Two boards at a time in the vector extension GCC and Clang share: each
// lane rounds as the same scalar operation would, so the numbers are those
// of evaluate_network's, and the divisions of two boards overlap.
using Lanes = double __attribute__((vector_size(16)));
using Mask = decltype(Lanes{} < Lanes{});  // per lane all bits set (true) or none
inline constexpr std::size_t kLanes = 2;
static_assert(kBatch % kLanes == 0);

inline Lanes load(const double* at) noexcept {
  Lanes v;
  std::memcpy(&v, at, sizeof v);
  return v;
}
inline void store(double* at, Lanes v) noexcept { std::memcpy(at, &v, sizeof v); }
inline Lanes splat(double v) noexcept { return Lanes{v, v}; }
inline Lanes lanes(double v) noexcept { return splat(v); }
inline Lanes lanes(Lanes v) noexcept { return v; }
inline Mask finite(Lanes v) noexcept { return v - v == 0; }  // NaN for inf and NaN
inline Mask usable_divisor(Lanes v) noexcept { return finite(v) & (v != 0); }
// A divisor as it is, or 1 in place of 0: the quotient is then a number
// that the board's mask discards, and no division by zero is made.
inline Lanes nonzero(Lanes v) noexcept {
  return v + reinterpret_cast<Lanes>(reinterpret_cast<Mask>(splat(1.0)) & (v == 0));
}
inline Lanes select(Mask m, Lanes a, Lanes b) noexcept {
  return reinterpret_cast<Lanes>((reinterpret_cast<Mask>(a) & m) | (reinterpret_cast<Mask>(b) & ~m));
}

// The model's arithmetic on two boards: each operation rounded once per lane,
// a zero divisor replaced by 1. Checks nothing: for runs whose boards
// cannot meet a refusal of these operations (see `tame_run`).
struct LaneArithmetic {
  template <class A, class B>
  static Lanes mul(A a, B b) noexcept {
    return lanes(a) * lanes(b);
  }
  template <class A, class B>
  static Lanes sub(A a, B b) noexcept {
    return lanes(a) - lanes(b);
  }
  template <class A, class B>
  static Lanes div(A a, B b) noexcept {
    return lanes(a) / nonzero(lanes(b));
  }
  // The parts are positive, so is what is rooted: fabs changes nothing but
  // spares the root an error path.
  static Lanes sqrt(Lanes a) noexcept {
#if defined(__SSE2__)
    return reinterpret_cast<Lanes>(_mm_sqrt_pd(reinterpret_cast<__m128d>(a)));
#else
    return Lanes{std::sqrt(std::fabs(a[0])), std::sqrt(std::fabs(a[1]))};
#endif
  }
  void keep_if(Mask) noexcept {}
};

// LaneArithmetic that clears a lane of `fine` where evaluate_network's
// checked arithmetic would refuse the operation: a product, difference or
// quotient that is not finite, a divisor of 0.
struct CheckedLanes : LaneArithmetic {
  Mask fine = Lanes{} == Lanes{};  // every lane

  template <class A, class B>
  Lanes mul(A a, B b) noexcept {
    return finished(lanes(a) * lanes(b));
  }
  template <class A, class B>
  Lanes sub(A a, B b) noexcept {
    return finished(lanes(a) - lanes(b));
  }
  template <class A, class B>
  Lanes div(A a, B b) noexcept {
    fine &= lanes(b) != 0;
    return finished(lanes(a) / nonzero(lanes(b)));
  }
  void keep_if(Mask m) noexcept { fine &= m; }

 private:
  Lanes finished(Lanes v) noexcept {
    fine &= finite(v);
    return v;
  }
};

// A quotient not yet divided, so that one division serves whichever of two
// formulas a board takes.
struct Quotient {
  Lanes dividend;
  Lanes divisor;
};

// `Ops`, with the division left undone.
template <class Ops>
struct DeferredDivision {
  Ops& ops;
  template <class A, class B>
  Lanes mul(A a, B b) noexcept {
    return ops.mul(a, b);
  }
  template <class A, class B>
  Quotient div(A a, B b) noexcept {
    return {lanes(a), lanes(b)};
  }
};

// Whether every board of a run has its frequency and parts within
// [kTameLow, kTameHigh] (the parts' bounds with a factor 2 to spare): then
// no product, quotient or difference of the model overflows or underflows
// (the smallest operand of Bn's difference is above 1e-63, so a non-zero Bn
// is above 1e-79 and Rn below 1e79), and of evaluate_network's refusals only
// a zero Bn and a negative value remain.
inline constexpr double kTameLow = 1e-30;
inline constexpr double kTameHigh = 1e30;
inline bool tame_run(double freq, double Lp, double lp_fraction, double Cp, double cp_fraction) noexcept {
  const auto within = [](double low, double high) { return low >= kTameLow && high <= kTameHigh; };
  return within(freq, freq) && within(Lp * (1 - lp_fraction) / 2, Lp * (1 + lp_fraction) * 2) &&
         within(Cp * (1 - cp_fraction) / 2, Cp * (1 + cp_fraction) * 2);
}

// What depends on the frequency alone, computed once per run.
struct FrequencyTerms {
  double w1 = 0;
  std::array<double, 3> gn{};  // the harmonic frequencies the verdict compares with Fres
  std::array<double, 3> wn{};
  bool fine = false;  // every term finite and the w's not 0: else no board is fine
};

inline FrequencyTerms frequency_terms(double freq) noexcept {
  FrequencyTerms t;
  t.w1 = model::fundamental_omega(freq);
  t.fine = usable_divisor(t.w1) != 0;
  for (std::size_t n = 0; n < 3; ++n) {
    t.gn[n] = model::harmonic_frequency(freq, n);
    t.wn[n] = model::harmonic_omega(freq, n);
    t.fine = t.fine && finite(t.gn[n]) != 0 && usable_divisor(t.wn[n]) != 0;
  }
  return t;
}

// A batch of boards, one slot each.
struct BatchParts {
  std::array<double, kBatch> Lp{}, Cp{};
};

// Per board the values the statistics take: at Fo, 2 Fo, 3 Fo the effective
// value where the verdict is the nominal one (else kExcluded), and Fres.
// `all_fine` when every number is evaluate_network's; else, by CheckedLanes
// only, `fine` is all bits set where every number is evaluate_network's,
// none where one of its operations may have been refused.
struct BatchOutcome {
  std::array<std::array<double, kBatch>, 4> q{};
  std::array<std::int64_t, kBatch> fine{};
  bool all_fine = true;
};

inline constexpr std::size_t kResonance = 3;  // q's quantity that is Fres

// Boards 0 .. count - 1 of `parts`, all positive (the slot up to the next
// whole pair holds a copy of the last board), against the nominal verdicts
// `capacitive`, by `Ops`: CheckedLanes, which tells each board's `fine`, or
// LaneArithmetic for a tame run, which tells `all_fine` only. In stages over
// the whole batch, so that the boards' divisions overlap.
template <class Ops>
void evaluate_batch(const FrequencyTerms& t, const std::array<bool, 3>& capacitive, const BatchParts& parts,
                    std::size_t count, BatchOutcome& out) noexcept {
  constexpr bool kChecked = !std::is_same_v<Ops, LaneArithmetic>;
  const Lanes w1 = splat(t.w1);
  const Mask run_fine = splat(t.fine ? 1.0 : 0.0) != 0;
  std::array<Lanes, kBatch / kLanes> XL, XC;
  std::array<Mask, kBatch / kLanes> fine;
  Mask refused = ~run_fine;  // lanes where a board was refused
  for (std::size_t i = 0, p = 0; i < count; i += kLanes, ++p) {
    Ops ops;
    ops.keep_if(run_fine);
    const Lanes Lp = load(&parts.Lp[i]);
    const Lanes Cp = load(&parts.Cp[i]);
    XL[p] = model::inductive_reactance(Lp, w1, ops);
    XC[p] = model::capacitive_reactance(Cp, w1, ops);
    store(&out.q[kResonance][i], model::resonance(Lp, Cp, ops));
    if constexpr (kChecked) fine[p] = ops.fine;
  }
  for (std::size_t n = 0; n < 3; ++n) {
    const Lanes gn = splat(t.gn[n]);
    const Lanes wn = splat(t.wn[n]);
    const Mask nominal = splat(capacitive[n] ? 1.0 : 0.0) != 0;
    for (std::size_t i = 0, p = 0; i < count; i += kLanes, ++p) {
      Ops ops;
      if constexpr (kChecked) ops.keep_if(fine[p]);
      const Lanes Fres = load(&out.q[kResonance][i]);
      const Lanes B = model::susceptance(XC[p], XL[p], n, ops);
      const Lanes R = model::inverse_susceptance(B, ops);
      const Mask cap = gn > Fres;
      // The capacitance and the inductance are each one division: the board's
      // dividend and divisor chosen, then divided.
      const Quotient c = model::capacitive_value(R, wn, DeferredDivision<Ops>{ops});
      const Quotient l = model::inductive_value(R, wn, DeferredDivision<Ops>{ops});
      const Lanes value = ops.div(select(cap, c.dividend, l.dividend), select(cap, c.divisor, l.divisor));
      // A zero Bn, and a negative value (rounding across the resonance),
      // evaluate_network refuses whatever the arithmetic.
      const Mask kept = (B != 0) & (value >= 0);
      if constexpr (kChecked) {
        fine[p] = ops.fine & kept;
      } else {
        refused |= ~kept;
      }
      // The masks compared bit by bit: a lane compare of integers is not SSE2.
      store(&out.q[n][i], select(~(cap ^ nominal), value, splat(kExcluded)));
    }
  }
  if constexpr (kChecked) {
    for (std::size_t i = 0, p = 0; i < count; i += kLanes, ++p) {
      refused |= ~fine[p];
      std::memcpy(&out.fine[i], &fine[p], sizeof fine[p]);
    }
  }
  out.all_fine = (refused[0] | refused[1]) == 0;
}

}  // namespace veltrane::yield
