// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <optional>

namespace veltrane {

// The value of pi used everywhere: the seven-decimal number, not full precision.
inline constexpr double kPi = 3.1415926;

// Degrees in a radian, for angles shown or drawn. A unit conversion outside
// the network model, so it takes pi to full precision (180 / pi).
inline constexpr double kDegreesPerRadian = 57.29577951308232;

// What the user entered. Units: GHz, nH, pF. Exactly 0 means "not given".
struct NetworkInputs {
  double freq = 0;
  double Lp = 0;
  double Cp = 0;
};

enum class ReactanceKind { Capacitive, Inductive };

// The network at one harmonic: pF when Capacitive, nH when Inductive.
struct HarmonicResult {
  ReactanceKind kind = ReactanceKind::Inductive;
  double value = 0;
};

// The invalid operation an evaluation met, already named by its cause.
enum class InvalidOperation {
  none,
  non_finite_input,         // an input is infinite or NaN
  zero_frequency,           // a divisor is 0 because freq is 0
  negative_frequency,       // freq is below 0
  zero_susceptance,         // Bn is exactly 0: resonance at that harmonic
  square_root_of_negative,  // exactly one of Lp and Cp is negative
  underflow,                // a product of non-zero values rounded to 0 and was divided by
  tiny_divisor,             // a quotient overflows because its divisor is tiny
  overflow,                 // a result is not finite although its operands are
};

// Where in the evaluation the invalid operation arose.
enum class EvaluationStep {
  none,
  reactances,            // w1, XL, XC
  susceptances,          // B1..B3
  inverse_susceptances,  // R1..R3
  resonance,             // Fres
  effective_value,       // the value of one harmonic
};

struct EvaluationFailure {
  InvalidOperation operation = InvalidOperation::none;
  EvaluationStep step = EvaluationStep::none;
  int harmonic = 0;  // 1..3 for the harmonic steps, else 0
};

struct NetworkResult {
  double XL = 0;
  double XC = 0;
  // The parts the resonance formula takes: Lp and Cp as entered, and 0 for
  // a missing part. Without either part there is no resonance, so no
  // stand-in value for a missing part ever enters a result.
  double L_fres = 0;
  double C_fres = 0;
  std::array<double, 3> susceptance{};
  std::array<double, 3> inverse_susceptance{};
  double Fres = 0;
  bool resonance_shown = false;
  std::array<HarmonicResult, 3> harmonics{};
  EvaluationFailure failure{};

  bool ok() const noexcept { return failure.operation == InvalidOperation::none; }
};

// Evaluates the parallel LC network at freq, 2 freq and 3 freq by the
// network model's formulas, every operation rounded to double in the order
// the model gives (core/src/evaluation/network_model.h), never re-associated
// or fused. A harmonic above Fres is Capacitive, otherwise Inductive.
// A missing part is absent: with Cp 0 the
// network is the inductor alone (every harmonic Inductive with value Lp, XC,
// C_fres and Fres 0); with Lp 0 it is a short (every harmonic Inductive with
// value 0; XL, L_fres, the susceptances, their inverses and Fres 0). With freq,
// Lp and Cp all positive no effective value is negative: where rounding near
// resonance would make one so, that harmonic fails as zero_susceptance. Never returns inf or NaN: when an
// operation would be invalid, evaluation stops there, `failure` names the cause
// and the step, and the values not yet computed stay 0.
NetworkResult evaluate_network(const NetworkInputs& inputs) noexcept;

// The resonant frequency in GHz of Lp and Cp, by the same operations as
// evaluate_network's Fres. Empty when either is 0 or the result is not a
// finite positive number (opposite signs, underflow, overflow).
std::optional<double> resonant_frequency(double Lp, double Cp) noexcept;

}  // namespace veltrane
