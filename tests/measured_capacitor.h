// SPDX-License-Identifier: MIT
// A maker's one-port file of a chip capacitor made from the closed form:
// 10 pF with 0.4 nH in series (its own resonance at 2.516 GHz), S11 of
// Z = j(wL - 1/(wC)) on 50 ohms at 100 MHz to 3 GHz in steps of 100 MHz.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace veltrane::test {

inline std::string measured_capacitor_s1p() {
  constexpr double kPi = 3.14159265358979323846;
  constexpr double kEsl = 0.4e-9, kC = 10e-12, kZ0 = 50;
  constexpr int kPoints = 30;
  std::string text = "! 10 pF with 0.4 nH in series\n# HZ S RI R 50\n";
  constexpr long long kStepHz = 100000000;
  for (long long k = 1; k <= kPoints; ++k) {
    const double hz = static_cast<double>(k * kStepHz);
    const double w = 2 * kPi * hz;
    const double x = w * kEsl - 1 / (w * kC);
    const double d = kZ0 * kZ0 + x * x;
    char line[96];
    std::snprintf(line, sizeof line, "%lld %.17g %.17g\n", k * kStepHz, (x * x - kZ0 * kZ0) / d, 2 * kZ0 * x / d);
    text += line;
  }
  return text;
}

}  // namespace veltrane::test
