// SPDX-License-Identifier: MIT
#include "veltrane/network.h"

#include <cmath>
#include <cstddef>

#include "evaluation/network_model.h"

namespace veltrane {
namespace {

// Every operation goes through these so that the first invalid one is named
// with its cause, instead of leaving inf or NaN behind: a divisor is tested
// before dividing, so operands are always finite and a non-finite result is an
// overflow. The evaluation stops at the end of the step that failed.
class Checked {
 public:
  explicit Checked(double freq) : freq_(freq) {}

  bool failed() const { return failure_.operation != InvalidOperation::none; }
  const EvaluationFailure& failure() const { return failure_; }

  void at(EvaluationStep step, int harmonic = 0) {
    step_ = step;
    harmonic_ = harmonic;
  }

  double mul(double a, double b) { return finite(a * b); }
  double sub(double a, double b) { return finite(a - b); }

  // `zero_cause` names what a zero divisor means at this place.
  double div(double a, double b, InvalidOperation zero_cause) {
    if (b == 0) return fail(zero_cause);
    const double q = a / b;
    if (!std::isfinite(q)) {
      return fail(std::fabs(b) < 1 ? InvalidOperation::tiny_divisor : InvalidOperation::overflow);
    }
    return q;
  }

  // A divisor that is a product of non-zero values: zero means freq is 0 or
  // the product underflowed.
  double div_by_product(double a, double b) {
    return div(a, b, freq_ == 0 ? InvalidOperation::zero_frequency : InvalidOperation::underflow);
  }

  // An input the evaluation refuses at the current step.
  void refuse(InvalidOperation op) { fail(op); }

  double sqrt(double a) {
    if (a < 0) return fail(InvalidOperation::square_root_of_negative);
    return std::sqrt(a);
  }

 private:
  double finite(double v) {
    if (!std::isfinite(v)) return fail(InvalidOperation::overflow);
    return v;
  }

  // Keeps the first failure; later operations of the same step then work on
  // the 0 returned here and their results are discarded.
  double fail(InvalidOperation op) {
    if (!failed()) failure_ = {op, step_, harmonic_};
    return 0;
  }

  EvaluationFailure failure_;
  double freq_;
  EvaluationStep step_ = EvaluationStep::none;
  int harmonic_ = 0;
};

// The checked operations as the model's formulas take them. Every divisor in
// the formulas is a product of non-zero values or an input, so a zero one
// means freq is 0 or a product underflowed.
struct CheckedArithmetic {
  Checked& c;
  double mul(double a, double b) const { return c.mul(a, b); }
  double sub(double a, double b) const { return c.sub(a, b); }
  double div(double a, double b) const { return c.div_by_product(a, b); }
  double sqrt(double a) const { return c.sqrt(a); }
};

}  // namespace

NetworkResult evaluate_network(const NetworkInputs& in) noexcept {
  const double freq = in.freq;
  const double Lp = in.Lp;
  const double Cp = in.Cp;
  Checked c(freq);
  const CheckedArithmetic ops{c};

  // Values are computed into locals and the result is built once, from all of
  // them: values a failure leaves uncomputed are still 0.
  double XL = 0, XC = 0, L_fres = 0, C_fres = 0, Fres = 0;
  std::array<double, 3> B{}, R{};
  std::array<HarmonicResult, 3> harmonics{};
  bool resonance_shown = false;
  const auto result = [&] {
    return NetworkResult{XL, XC, L_fres, C_fres, B, R, Fres, resonance_shown, harmonics,
                         c.failure()};
  };

  if (!std::isfinite(freq) || !std::isfinite(Lp) || !std::isfinite(Cp)) {
    return NetworkResult{.failure = {InvalidOperation::non_finite_input, EvaluationStep::reactances, 0}};
  }

  c.at(EvaluationStep::reactances);
  if (freq < 0) c.refuse(InvalidOperation::negative_frequency);
  const double w1 = model::fundamental_omega(freq, ops);
  if (Lp != 0) {
    XL = model::inductive_reactance(Lp, w1, ops);
    L_fres = Lp;
  }
  if (Cp != 0) {
    XC = model::capacitive_reactance(Cp, w1, ops);
    C_fres = Cp;
  }
  if (c.failed()) return result();

  // Without an inductor the network is a short: no susceptance, no resonance,
  // an inductance of 0 at every harmonic.
  if (Lp == 0) {
    c.at(EvaluationStep::resonance);
    if (Cp < 0) c.refuse(InvalidOperation::square_root_of_negative);
    c.at(EvaluationStep::effective_value, 1);
    if (freq == 0) c.refuse(InvalidOperation::zero_frequency);
    if (c.failed()) return result();
    for (HarmonicResult& h : harmonics) h = {ReactanceKind::Inductive, 0.0};
    return result();
  }

  // XC cannot be 0 here: 1000 divided by a finite product is never 0. Without
  // a capacitor only the inductor's branch remains.
  c.at(EvaluationStep::susceptances);
  for (std::size_t n = 0; n < 3; ++n) {
    B[n] = Cp != 0 ? model::susceptance(XC, XL, n, ops)
                   : c.sub(0.0, c.div_by_product(model::kInductiveFactor[n], XL));
  }
  if (c.failed()) return result();

  for (std::size_t n = 0; n < 3; ++n) {
    c.at(EvaluationStep::inverse_susceptances, static_cast<int>(n) + 1);
    R[n] = c.div(1.0, B[n], InvalidOperation::zero_susceptance);
  }
  if (c.failed()) return result();

  if (Cp == 0) {
    // The inductor alone is the inductance it is, at every frequency.
    c.at(EvaluationStep::resonance);
    if (Lp < 0) c.refuse(InvalidOperation::square_root_of_negative);
    if (c.failed()) return result();
    for (HarmonicResult& h : harmonics) h = {ReactanceKind::Inductive, Lp};
    return result();
  }

  // The product of two non-zero values, scaled, then rooted: a zero root can
  // only come from underflow (freq is not 0 here).
  c.at(EvaluationStep::resonance);
  const double resonance = model::resonance(L_fres, C_fres, ops);
  if (c.failed()) return result();
  Fres = resonance;
  resonance_shown = true;

  // With every input positive, a negative value can only be rounding across
  // the resonance: the verdict and the value would contradict each other.
  const bool positive = freq > 0 && Lp > 0 && Cp > 0;
  for (std::size_t n = 0; n < 3; ++n) {
    c.at(EvaluationStep::effective_value, static_cast<int>(n) + 1);
    const double gn = model::harmonic_frequency(freq, n, ops);
    const double wn = model::harmonic_omega(freq, n, ops);
    HarmonicResult h;
    if (gn > Fres) {
      h.kind = ReactanceKind::Capacitive;
      h.value = model::capacitive_value(R[n], wn, ops);
    } else {
      h.kind = ReactanceKind::Inductive;
      h.value = model::inductive_value(R[n], wn, ops);
    }
    if (positive && h.value < 0) c.refuse(InvalidOperation::zero_susceptance);
    if (c.failed()) return result();
    harmonics[n] = h;
  }
  return result();
}

std::optional<double> resonant_frequency(double Lp, double Cp) noexcept {
  if (Lp == 0 || Cp == 0) return std::nullopt;
  const double product = model::kResonanceFactor * (Cp * Lp);
  if (!(product > 0) || !std::isfinite(product)) return std::nullopt;
  const double fres = model::resonance(Lp, Cp);
  if (!std::isfinite(fres)) return std::nullopt;
  return fres;
}

}  // namespace veltrane
