// SPDX-License-Identifier: MIT
// Random numbers as a function of a seed and a counter, so that a sample is
// the same whichever thread draws it, and the standard normal's inverse
// distribution function by plain arithmetic, so that it is the same on every
// platform's library.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "lane_widths.h"

namespace veltrane::yield {

inline constexpr std::uint64_t kGoldenGamma = 0x9E3779B97F4A7C15;

// SplitMix64's state before its (counter + 1)-th output, started from
// `seed`; of each lane where Counter is a vector of them. The next
// counter's state is this one plus kGoldenGamma.
template <class Counter>
Counter splitmix64_state(std::uint64_t seed, Counter counter) noexcept {
  return seed + (counter + 1) * kGoldenGamma;
}

// SplitMix64's output from its state.
template <class Bits>
Bits splitmix64_output(Bits z) noexcept {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
  return z ^ (z >> 31);
}

// The (counter + 1)-th output of SplitMix64 started from `seed`.
inline std::uint64_t splitmix64(std::uint64_t seed, std::uint64_t counter) noexcept {
  return splitmix64_output(splitmix64_state(seed, counter));
}

inline constexpr double kTwoToMinus53 = 1.0 / 9007199254740992.0;
inline constexpr int kUnusedBits = 11;  // of 64, for a double's 53

// The top 53 bits as a double in [0, 1).
inline double unit_interval(std::uint64_t bits) noexcept {
  return static_cast<double>(bits >> kUnusedBits) * kTwoToMinus53;
}

// In [-1, 1): a part's deviation, in units of its tolerance, drawn
// uniformly from u in [0, 1); of each lane where Number is a vector.
template <class Number>
Number uniform_deviation(Number u) noexcept {
  return 2.0 * u - 1.0;
}

// The value of a part of `nominal` with tolerance `fraction` (of 1) at
// `deviation` in units of its tolerance.
template <class Number>
Number drawn_part(double nominal, double fraction, Number deviation) noexcept {
  return nominal * (1.0 + fraction * deviation);
}

// Acklam's rational approximation of the standard normal's inverse
// distribution function, relative error below 1.15e-9, for p in (0, 1).
inline double inverse_normal(double p) noexcept {
  constexpr std::array<double, 6> a{-3.969683028665376e+01, 2.209460984245205e+02, -2.759285104469687e+02,
                                    1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
  constexpr std::array<double, 5> b{-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                                    6.680131188771972e+01,  -1.328068155288572e+01};
  constexpr std::array<double, 6> c{-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                                    -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
  constexpr std::array<double, 4> d{7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                                    3.754408661907416e+00};
  constexpr double kLowTail = 0.02425;
  const auto tail = [&](double q) {
    return (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
           ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
  };
  if (p < kLowTail) return tail(std::sqrt(-2 * std::log(p)));
  if (p > 1 - kLowTail) return -tail(std::sqrt(-2 * std::log(1 - p)));
  const double q = p - 0.5;
  const double r = q * q;
  return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
         (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
}

inline constexpr double kTruncationSigmas = 3;
inline constexpr double kBelowMinusThreeSigma = 0.0013498980316300946;  // Φ(−3)

// A standard normal truncated at ±3 from u in [0, 1): the inverse
// distribution function on the truncated range, clamped against its
// approximation error.
inline double truncated_normal(double u) noexcept {
  const double p = kBelowMinusThreeSigma + u * (1 - 2 * kBelowMinusThreeSigma);
  const double z = inverse_normal(p);
  return std::fmin(std::fmax(z, -kTruncationSigmas), kTruncationSigmas);
}

}  // namespace veltrane::yield
