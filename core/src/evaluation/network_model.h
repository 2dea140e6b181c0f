// SPDX-License-Identifier: MIT
// The parallel LC network's model, written once: its constants and formulas.
// Units are GHz, nH, pF, ohm and S. Every operation rounds to double in the
// order written here, never re-associated or fused (the core builds with
// -ffp-contract=off):
//   w1 = freq × (kPi × 2);          wn = freq × (kPi × 2n), kPi × 2n rounded once;
//   XL = Lp × w1;                   XC = 1000 / (Cp × w1);
//   Bn = n / XC − kn / XL,          kn = 1, 0.5 and 1/3 (1/3 rounded first),
//                                   n / XC taken as 0 without a capacitor;
//   Rn = 1 / Bn;
//   Fres = 1 / (sqrt(0.001 × (C × L)) × (kPi × 2));
//   a harmonic above Fres is Capacitive with 1000 / (Rn × wn) pF, otherwise
//   Inductive with −Rn / wn nH.
// The formulas take the arithmetic as a parameter: the evaluation passes one
// that checks every operation, the yield one on several boards at once,
// everything else plain rounding. The part-dependent formulas take any number
// type the arithmetic does, and return what its last operation returns.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>

#include "veltrane/network.h"

namespace veltrane::model {

inline constexpr double kTwoPi = kPi * 2;
// wn / freq of harmonics 1, 2 and 3.
inline constexpr std::array<double, 3> kHarmonicOmega{kPi * 2, kPi * 4, kPi * 6};
// Bn = kCapacitiveFactor[n] / XC − kInductiveFactor[n] / XL.
inline constexpr std::array<double, 3> kCapacitiveFactor{1.0, 2.0, 3.0};
inline constexpr std::array<double, 3> kInductiveFactor{1.0, 0.5, 1.0 / 3.0};
// pF × (rad/ns) in mS: XC = kUnitFactor / (Cp × w1).
inline constexpr double kUnitFactor = 1000.0;
// nH × pF in ns².
inline constexpr double kResonanceFactor = 0.001;

// Operations rounded once each, nothing checked.
struct PlainArithmetic {
  static double mul(double a, double b) noexcept { return a * b; }
  static double div(double a, double b) noexcept { return a / b; }
  static double sub(double a, double b) noexcept { return a - b; }
  static double sqrt(double a) noexcept { return std::sqrt(a); }
};

// w1, in rad/ns.
template <class Arithmetic = PlainArithmetic>
double fundamental_omega(double freq, Arithmetic&& ops = {}) {
  return ops.mul(freq, kTwoPi);
}

// wn of harmonic_index 0, 1, 2 (Fo, 2 Fo, 3 Fo).
template <class Arithmetic = PlainArithmetic>
double harmonic_omega(double freq, std::size_t harmonic_index, Arithmetic&& ops = {}) {
  return ops.mul(freq, kHarmonicOmega[harmonic_index]);
}

// XL in ohm of Lp nH at w1.
template <class Number, class Arithmetic = PlainArithmetic>
auto inductive_reactance(Number Lp, Number w1, Arithmetic&& ops = {}) {
  return ops.mul(Lp, w1);
}

// XC in ohm of Cp pF at w1.
template <class Number, class Arithmetic = PlainArithmetic>
auto capacitive_reactance(Number Cp, Number w1, Arithmetic&& ops = {}) {
  return ops.div(kUnitFactor, ops.mul(Cp, w1));
}

// Bn of harmonic_index 0, 1, 2, both branches present.
template <class Number, class Arithmetic = PlainArithmetic>
auto susceptance(Number XC, Number XL, std::size_t harmonic_index, Arithmetic&& ops = {}) {
  return ops.sub(ops.div(kCapacitiveFactor[harmonic_index], XC),
                 ops.div(kInductiveFactor[harmonic_index], XL));
}

// Fres in GHz of L nH and C pF.
template <class Number, class Arithmetic = PlainArithmetic>
auto resonance(Number L, Number C, Arithmetic&& ops = {}) {
  const auto root = ops.sqrt(ops.mul(kResonanceFactor, ops.mul(C, L)));
  return ops.div(1.0, ops.mul(root, kTwoPi));
}

// The frequency in GHz of harmonic_index 0, 1, 2, which the verdict compares
// with Fres: freq itself, 2 freq, 3 freq.
template <class Arithmetic = PlainArithmetic>
double harmonic_frequency(double freq, std::size_t harmonic_index, Arithmetic&& ops = {}) {
  return harmonic_index == 0 ? freq : ops.mul(freq, static_cast<double>(harmonic_index + 1));
}

// Rn in ohm: the inverse of Bn.
template <class Number, class Arithmetic = PlainArithmetic>
auto inverse_susceptance(Number Bn, Arithmetic&& ops = {}) {
  return ops.div(1.0, Bn);
}

// The capacitance in pF of a harmonic above resonance, from Rn = 1 / Bn and wn.
template <class Number, class Arithmetic = PlainArithmetic>
auto capacitive_value(Number Rn, Number wn, Arithmetic&& ops = {}) {
  return ops.div(kUnitFactor, ops.mul(Rn, wn));
}

// The inductance in nH of a harmonic at or below resonance.
template <class Number, class Arithmetic = PlainArithmetic>
auto inductive_value(Number Rn, Number wn, Arithmetic&& ops = {}) {
  return ops.div(-Rn, wn);
}

}  // namespace veltrane::model
