// SPDX-License-Identifier: MIT
#include "veltrane/network.h"

#include <cmath>
#include <cstddef>

namespace veltrane {
namespace {

constexpr double kTwoPi = kPi * 2;
constexpr double kThird = 1.0 / 3.0;
constexpr std::array<double, 3> kHarmonicOmega{kPi * 2, kPi * 4, kPi * 6};

constexpr double kNoInductanceReactance = 1e-6;
constexpr double kNoInductanceResonance = 1e-7;
constexpr double kNoCapacitanceReactance = 1e6;
constexpr double kNoCapacitanceResonance = 1e-5;

// Every operation goes through these so that the first invalid one is named
// with its cause, instead of leaving inf or NaN behind: a divisor is tested
// before dividing, so operands are always finite and a non-finite result is an
// overflow. The evaluation stops at the end of the step that failed.
class Checked {
 public:
  Checked(NetworkResult& result, double freq) : result_(result), freq_(freq) {}

  bool failed() const { return result_.failure.operation != InvalidOperation::none; }

  void at(EvaluationStep step, int harmonic = 0) {
    step_ = step;
    harmonic_ = harmonic;
  }

  double mul(double a, double b) { return finite(a * b); }
  double sub(double a, double b) { return finite(a - b); }

  // `zero_cause` names what a zero divisor means at this place.
  double div(double a, double b, InvalidOperation zero_cause) {
    if (b == 0) return fail(zero_cause);
    return finite(a / b);
  }

  // A divisor that is a product of non-zero values: zero means freq is 0 or
  // the product underflowed.
  double div_by_product(double a, double b) {
    return div(a, b, freq_ == 0 ? InvalidOperation::zero_frequency : InvalidOperation::underflow);
  }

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
    if (!failed()) result_.failure = {op, step_, harmonic_};
    return 0;
  }

  NetworkResult& result_;
  double freq_;
  EvaluationStep step_ = EvaluationStep::none;
  int harmonic_ = 0;
};

}  // namespace

NetworkResult evaluate_network(const NetworkInputs& in) noexcept {
  NetworkResult r;
  const double freq = in.freq;
  const double Lp = in.Lp;
  const double Cp = in.Cp;
  Checked c(r, freq);

  if (!std::isfinite(freq) || !std::isfinite(Lp) || !std::isfinite(Cp)) {
    r.failure = {InvalidOperation::non_finite_input, EvaluationStep::reactances, 0};
    return r;
  }

  c.at(EvaluationStep::reactances);
  const double w1 = c.mul(freq, kTwoPi);
  if (Lp != 0) {
    r.XL = c.mul(Lp, w1);
    r.L_fres = Lp;
  } else {
    r.XL = kNoInductanceReactance;
    r.L_fres = kNoInductanceResonance;
  }
  if (Cp != 0) {
    r.XC = c.div_by_product(1000.0, c.mul(Cp, w1));
    r.C_fres = Cp;
  } else {
    r.XC = kNoCapacitanceReactance;
    r.C_fres = kNoCapacitanceResonance;
  }
  if (c.failed()) return r;

  // XC cannot be 0 here: 1000 divided by a finite product is never 0.
  c.at(EvaluationStep::susceptances);
  const double XL = r.XL;
  const double XC = r.XC;
  r.susceptance[0] = c.sub(c.div_by_product(1.0, XC), c.div_by_product(1.0, XL));
  r.susceptance[1] = c.sub(c.div_by_product(2.0, XC), c.div_by_product(0.5, XL));
  r.susceptance[2] = c.sub(c.div_by_product(3.0, XC), c.div_by_product(kThird, XL));
  if (c.failed()) return r;

  for (std::size_t n = 0; n < 3; ++n) {
    c.at(EvaluationStep::inverse_susceptances, static_cast<int>(n) + 1);
    r.inverse_susceptance[n] = c.div(1.0, r.susceptance[n], InvalidOperation::zero_susceptance);
  }
  if (c.failed()) return r;

  // The product of two non-zero values, scaled, then rooted: a zero root can
  // only come from underflow.
  c.at(EvaluationStep::resonance);
  const double root = c.sqrt(c.mul(0.001, c.mul(r.C_fres, r.L_fres)));
  r.Fres = c.div(1.0, c.mul(root, kTwoPi), InvalidOperation::underflow);
  if (c.failed()) {
    r.Fres = 0;
    return r;
  }

  r.resonance_shown = Lp != 0 && Cp != 0;

  for (std::size_t n = 0; n < 3; ++n) {
    c.at(EvaluationStep::effective_value, static_cast<int>(n) + 1);
    const double gn = n == 0 ? freq : c.mul(freq, static_cast<double>(n + 1));
    const double wn = c.mul(freq, kHarmonicOmega[n]);
    const double Rn = r.inverse_susceptance[n];
    HarmonicResult& h = r.harmonics[n];
    if (gn > r.Fres) {
      h.kind = ReactanceKind::Capacitive;
      h.value = c.div_by_product(1000.0, c.mul(Rn, wn));
    } else {
      h.kind = ReactanceKind::Inductive;
      h.value = c.div_by_product(-Rn, wn);
    }
    if (c.failed()) {
      h = HarmonicResult{};
      return r;
    }
  }
  return r;
}

}  // namespace veltrane
