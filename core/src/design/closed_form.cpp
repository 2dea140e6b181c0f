// SPDX-License-Identifier: MIT
#include "closed_form.h"

#include "../evaluation/network_model.h"

namespace veltrane::design {
namespace {

using model::kCapacitiveFactor;
using model::kInductiveFactor;
using model::kResonanceFactor;
using model::kTwoPi;
using model::kUnitFactor;

// Divides while every operand and quotient stays finite; after the first
// that does not, `ok` is false and the result is to be dropped.
class Quotients {
 public:
  double operator()(double a, double b) {
    if (b == 0 || !std::isfinite(a) || !std::isfinite(b)) return fail();
    const double q = a / b;
    return std::isfinite(q) ? q : fail();
  }
  bool ok() const { return ok_; }
  std::optional<double> positive(double v) const {
    if (!ok_ || !positive_finite(v)) return std::nullopt;
    return v;
  }

 private:
  double fail() {
    ok_ = false;
    return 0;
  }
  bool ok_ = true;
};

// The susceptance, in S, that makes harmonic n's effective value the target:
// the model's capacitive value 1000 / (Rn × wn) or inductive −Rn / wn, solved
// for 1 / Rn.
double target_susceptance(const DesignTarget& t, double freq, Quotients& div) {
  const double wn = model::harmonic_omega(freq, harmonic_index(t));
  if (t.type == ReactanceKind::Capacitive) return t.value * wn / kUnitFactor;
  return -div(1.0, t.value * wn);
}

// The model's resonance solved for LC.
double resonance_product(double fres, Quotients& div) {
  const double root = div(1.0, fres * kTwoPi);
  return root * root / kResonanceFactor;
}

}  // namespace

double resonance_product(double fres) {
  Quotients div;
  const double product = resonance_product(fres, div);
  return div.ok() && std::isfinite(product) ? product : 0;
}

std::optional<double> solve_cp(const DesignTarget& t, double freq, double lp) {
  Quotients div;
  if (t.kind == TargetKind::resonance) return div.positive(div(resonance_product(t.value, div), lp));
  const std::size_t i = harmonic_index(t);
  const double w1 = model::fundamental_omega(freq);
  const double capacitive_branch = target_susceptance(t, freq, div) + div(kInductiveFactor[i], lp * w1);
  if (!(capacitive_branch > 0)) return std::nullopt;
  const double XC = div(kCapacitiveFactor[i], capacitive_branch);
  return div.positive(div(kUnitFactor, XC * w1));
}

std::optional<double> solve_lp(const DesignTarget& t, double freq, double cp) {
  Quotients div;
  if (t.kind == TargetKind::resonance) return div.positive(div(resonance_product(t.value, div), cp));
  const std::size_t i = harmonic_index(t);
  const double w1 = model::fundamental_omega(freq);
  const double XC = div(kUnitFactor, cp * w1);
  const double inductive_branch = div(kCapacitiveFactor[i], XC) - target_susceptance(t, freq, div);
  if (!(inductive_branch > 0)) return std::nullopt;
  const double XL = div(kInductiveFactor[i], inductive_branch);
  return div.positive(div(XL, w1));
}

// The model's arithmetic with its divisions checked by `quotients`.
struct CheckedArithmetic : model::PlainArithmetic {
  Quotients& quotients;
  double div(double a, double b) const { return quotients(a, b); }
};

double resonance_of(double lp, double cp) {
  Quotients div;
  const double fres = model::resonance(lp, cp, CheckedArithmetic{{}, div});
  return div.ok() && std::isfinite(fres) ? fres : 0;
}

}  // namespace veltrane::design
