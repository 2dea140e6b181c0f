// SPDX-License-Identifier: MIT
#include "veltrane/losses.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <system_error>

#include "veltrane/number_text.h"
#include "network_model.h"
#include "veltrane/texts.h"

namespace veltrane {
namespace {

static_assert(kDegreesPerRadian == 180.0 / std::numbers::pi);

constexpr double kSqrtTwo = 1.4142135623730951;
constexpr int kMaxBracketSteps = 200;   // factors of 2 away from the resonance
constexpr int kMaxBisections = 200;

// The share of a part's branch admittance that is susceptance (1/(1 + 1/Q^2))
// and that is conductance (that share divided by Q). Exactly 1 and 0 for a
// lossless part.
struct BranchShares {
  double susceptance = 1;
  double conductance = 0;
};

BranchShares shares(const std::optional<double>& q) {
  if (!q) return {};
  if (*q >= 1) {
    const double s = 1.0 / (1.0 + 1.0 / (*q * *q));  // 1/Q^2 never overflows here
    return {s, s / *q};
  }
  // Q^2 may underflow, 1/Q^2 would overflow: Q^2/(Q^2 + 1) and Q/(Q^2 + 1).
  const double q2 = *q * *q;
  return {q2 / (q2 + 1.0), *q / (q2 + 1.0)};
}

bool finite(double v) { return std::isfinite(v); }

std::optional<double> finite_or_empty(double v) {
  return finite(v) ? std::optional<double>(v) : std::nullopt;
}

bool susceptances_computed(const NetworkResult& r) {
  switch (r.failure.step) {
    case EvaluationStep::none:
    case EvaluationStep::inverse_susceptances:
    case EvaluationStep::resonance:
    case EvaluationStep::effective_value:
      return r.failure.operation != InvalidOperation::non_finite_input;
    case EvaluationStep::reactances:
    case EvaluationStep::susceptances:
      break;
  }
  return false;
}

// sqrt(g^2 + b^2) without overflow or underflow, from basic operations and
// sqrt only: those round the same on every platform, where the C libraries'
// hypot differ in the last bit.
double magnitude_of(double g, double b) {
  const double scale = std::max(std::fabs(g), std::fabs(b));
  if (scale == 0 || !finite(scale)) return scale;
  const double gs = g / scale;
  const double bs = b / scale;
  return scale * std::sqrt(gs * gs + bs * bs);
}

// Z = 1/Y and the values that follow from it, for a finite Y.
Immittance from_admittance(double g, double b) {
  Immittance z;
  z.conductance_s = g;
  z.susceptance_s = b;
  if (g > 0) {
    const double rp = 1.0 / g;
    if (finite(rp)) z.parallel_resistance_ohm = rp;
  }
  const double magnitude = magnitude_of(g, b);
  if (magnitude == 0 || !finite(magnitude)) return z;  // lossless and exactly at resonance
  const double r = (g / magnitude) / magnitude;
  const double x = (-b / magnitude) / magnitude;
  const double abs_z = 1.0 / magnitude;
  if (finite(r) && finite(x) && finite(abs_z)) {
    z.resistance_ohm = r;
    z.reactance_ohm = x;
    z.impedance_ohm = abs_z;
    z.phase_deg = std::atan2(-b, g) * kDegreesPerRadian;
  }
  return z;
}

}  // namespace

bool is_valid_quality_factor(double q) noexcept { return std::isfinite(q) && q > 0; }

QualityFactors valid_quality_factors(const QualityFactors& given) noexcept {
  QualityFactors valid;
  if (given.inductor && is_valid_quality_factor(*given.inductor)) valid.inductor = given.inductor;
  if (given.capacitor && is_valid_quality_factor(*given.capacitor)) valid.capacitor = given.capacitor;
  return valid;
}

std::optional<double> read_quality_factor(std::string_view text) noexcept {
  const ParsedNumber q = parse_number(text, Quantity::plain_number);
  if (q.status != NumberStatus::ok || !is_valid_quality_factor(q.value)) return std::nullopt;
  return q.value;
}

std::optional<Immittance> immittance_at(const NetworkInputs& in, const NetworkResult& r,
                                        const QualityFactors& quality, int n) noexcept {
  if (n < 1 || n > 3) return std::nullopt;
  if ((quality.inductor && !is_valid_quality_factor(*quality.inductor)) ||
      (quality.capacitor && !is_valid_quality_factor(*quality.capacitor))) {
    return std::nullopt;
  }
  if (r.failure.step == EvaluationStep::reactances ||
      r.failure.operation == InvalidOperation::non_finite_input) {
    return std::nullopt;
  }
  if (in.Lp == 0) {
    Immittance z;  // a short, whatever the capacitor's losses
    z.is_short = true;
    z.resistance_ohm = 0.0;
    z.reactance_ohm = 0.0;
    z.impedance_ohm = 0.0;
    return z;
  }
  if (!susceptances_computed(r)) return std::nullopt;
  const auto k = static_cast<std::size_t>(n - 1);
  if (quality.lossless()) return from_admittance(0.0, r.susceptance[k]);

  // The branch admittances at harmonic n: wC = n / XC and 1/(wL) = (1/n) / XL.
  const double y_inductor = model::kInductiveFactor[k] / r.XL;
  const double y_capacitor = in.Cp != 0 ? model::kCapacitiveFactor[k] / r.XC : 0.0;
  const BranchShares inductor = shares(quality.inductor);
  const BranchShares capacitor = shares(quality.capacitor);
  const double b = y_capacitor * capacitor.susceptance - y_inductor * inductor.susceptance;
  const double g = y_capacitor * capacitor.conductance + y_inductor * inductor.conductance;
  if (!finite(b) || !finite(g)) return std::nullopt;
  return from_admittance(g, b);
}

std::optional<HarmonicResult> effective_value_with_losses(const NetworkInputs& in,
                                                          const Immittance& at, int n) noexcept {
  if (n < 1 || n > 3) return std::nullopt;
  if (at.is_short) return HarmonicResult{ReactanceKind::Inductive, 0.0};
  if (!at.susceptance_s || *at.susceptance_s == 0) return std::nullopt;
  const double wn = model::harmonic_omega(in.freq, static_cast<std::size_t>(n - 1));
  const double r = 1.0 / *at.susceptance_s;
  HarmonicResult h;
  if (*at.susceptance_s > 0) {
    h = {ReactanceKind::Capacitive, model::capacitive_value(r, wn)};
  } else {
    h = {ReactanceKind::Inductive, model::inductive_value(r, wn)};
  }
  if (!finite(h.value) || !finite(r)) return std::nullopt;
  return h;
}

namespace {

// |Y + g| of the network at f GHz, with g siemens of conductance added across
// it (0 for the network alone), or empty where it cannot be evaluated.
std::optional<double> admittance_magnitude(const NetworkInputs& in, const QualityFactors& q,
                                           double f, double g = 0) {
  const NetworkInputs at{f, in.Lp, in.Cp};
  const std::optional<Immittance> z = immittance_at(at, evaluate_network(at), q, 1);
  if (!z || !z->conductance_s || !z->susceptance_s) return std::nullopt;
  const double m = magnitude_of(*z->conductance_s + g, *z->susceptance_s);
  return finite(m) ? std::optional<double>(m) : std::nullopt;
}

// The frequency on the side of f0 given by `factor` (1/2 below, 2 above)
// where |Y + g| rises to `target`: bracketed by steps of `factor`, then
// bisected.
std::optional<double> crossing(const NetworkInputs& in, const QualityFactors& q, double f0,
                               double factor, double target, double g) {
  double inside = f0;
  double outside = f0;
  bool bracketed = false;
  for (int step = 0; step < kMaxBracketSteps && !bracketed; ++step) {
    inside = outside;
    outside *= factor;
    const std::optional<double> m = admittance_magnitude(in, q, outside, g);
    if (!m || outside == 0 || !finite(outside)) return std::nullopt;
    bracketed = *m >= target;
  }
  if (!bracketed) return std::nullopt;
  for (int i = 0; i < kMaxBisections; ++i) {
    const double middle = inside + (outside - inside) / 2;
    if (middle == inside || middle == outside) break;
    const std::optional<double> m = admittance_magnitude(in, q, middle, g);
    if (!m) return std::nullopt;
    (*m >= target ? outside : inside) = middle;
  }
  return inside + (outside - inside) / 2;
}

// The slope of |Y + g|^2 over w at f GHz, up to a positive factor. With
// w = 2 pi f, the network's admittance is Y = (a w + b/w) + j(c w - d/w):
// a = C s_C / QC and c = C s_C from the capacitor's branch (C in pF over the
// model's unit factor, for siemens per rad/ns), b = s_L / (QL L) and
// d = s_L / L from the inductor's. The slope is (G + g)(a - b/w^2) + B(c + d/w^2).
double admittance_slope(const NetworkInputs& in, const QualityFactors& q, double f, double g) {
  const BranchShares inductor = shares(q.inductor);
  const BranchShares capacitor = shares(q.capacitor);
  const double c_siemens = in.Cp / model::kUnitFactor;
  const double a = c_siemens * capacitor.conductance;
  const double c = c_siemens * capacitor.susceptance;
  const double b = inductor.conductance / in.Lp;
  const double d = inductor.susceptance / in.Lp;
  const double w = model::fundamental_omega(f);
  const double w2 = w * w;
  const double conductance = a * w + b / w + g;
  const double susceptance = c * w - d / w;
  return conductance * (a - b / w2) + susceptance * (c + d / w2);
}

// Where |Y + g| is least, searched from `start`. |Y + g|^2 is a sum of
// w^2, 1/w^2, w and 1/w with coefficients of at least 0, so it is convex in
// w and its slope rises through 0 once: bracketed by factors of 2, then
// bisected. Empty when no bracket is found.
std::optional<double> least_admittance_frequency(const NetworkInputs& in, const QualityFactors& q,
                                                 double start, double g) {
  const auto rising = [&](double f) { return admittance_slope(in, q, f, g) >= 0; };
  const bool start_rising = rising(start);
  const double factor = start_rising ? 0.5 : 2.0;
  double inside = start;
  double outside = start;
  bool bracketed = false;
  for (int step = 0; step < kMaxBracketSteps && !bracketed; ++step) {
    inside = outside;
    outside *= factor;
    if (outside == 0 || !finite(outside)) return std::nullopt;
    bracketed = rising(outside) != start_rising;
  }
  if (!bracketed) return std::nullopt;
  for (int i = 0; i < kMaxBisections; ++i) {
    const double middle = inside + (outside - inside) / 2;
    if (middle == inside || middle == outside) break;
    (rising(middle) == start_rising ? inside : outside) = middle;
  }
  return inside + (outside - inside) / 2;
}

// The -3 dB band of |Y + g| around its least value at `peak`: its width,
// empty when |Y + g| does not rise by sqrt 2 on both sides.
std::optional<double> band_width(const NetworkInputs& in, const QualityFactors& q, double peak,
                                 double g) {
  const std::optional<double> least = admittance_magnitude(in, q, peak, g);
  if (!least || *least == 0) return std::nullopt;
  const double target = *least * kSqrtTwo;
  const std::optional<double> below = crossing(in, q, peak, 0.5, target, g);
  const std::optional<double> above = crossing(in, q, peak, 2.0, target, g);
  if (!below || !above || !(*above > *below)) return std::nullopt;
  return *above - *below;
}

}  // namespace

std::optional<LossyResonance> lossy_resonance(const NetworkInputs& in, const QualityFactors& q,
                                              double z0_ohm) noexcept {
  if (q.lossless() || !(in.Lp > 0) || !(in.Cp > 0)) return std::nullopt;
  if ((q.inductor && !is_valid_quality_factor(*q.inductor)) ||
      (q.capacitor && !is_valid_quality_factor(*q.capacitor))) {
    return std::nullopt;
  }
  const std::optional<double> fres = resonant_frequency(in.Lp, in.Cp);
  if (!fres) return std::nullopt;
  // A factor so small that its share of susceptance underflows leaves no
  // resonance to find.
  const double capacitor_share = shares(q.capacitor).susceptance;
  const double inductor_share = shares(q.inductor).susceptance;
  if (!(capacitor_share > 0) || !(inductor_share > 0)) return std::nullopt;
  const double share_ratio = inductor_share / capacitor_share;
  // B = wC s_C - s_L / (wL) is 0 where w^2 = s_L / (s_C L C); |Y|^2 is
  // (s_C C)^2 (1 + 1/QC^2) w^2 + (s_L / L)^2 (1 + 1/QL^2) / w^2 + a constant,
  // least where w^4 = s_L / (s_C L^2 C^2), at the square root of that ratio.
  const double f0 = *fres * std::sqrt(share_ratio);
  const double peak = *fres * std::sqrt(std::sqrt(share_ratio));
  const std::optional<double> y0 = admittance_magnitude(in, q, f0);
  const std::optional<double> y_peak = admittance_magnitude(in, q, peak);
  if (!finite(f0) || !finite(peak) || !y0 || *y0 == 0 || !y_peak || *y_peak == 0) {
    return std::nullopt;
  }

  LossyResonance out;
  out.zero_phase_ghz = f0;
  out.impedance_ohm = 1.0 / *y0;
  out.peak_ghz = peak;
  out.peak_impedance_ohm = 1.0 / *y_peak;
  out.bandwidth_ghz = band_width(in, q, peak, 0.0);
  if (out.bandwidth_ghz) out.unloaded_q = finite_or_empty(peak / *out.bandwidth_ghz);
  if (!std::isfinite(z0_ohm) || !(z0_ohm > 0)) return out;
  // Source and load of z0 in parallel with the network: S21 = 2 / (2 + Y z0)
  // peaks where |Y + 2/z0| is least.
  const double line_conductance = 2.0 / z0_ohm;
  if (!finite(line_conductance)) return out;
  out.loaded_peak_ghz = least_admittance_frequency(in, q, peak, line_conductance);
  if (out.loaded_peak_ghz) {
    out.loaded_bandwidth_ghz = band_width(in, q, *out.loaded_peak_ghz, line_conductance);
    if (out.loaded_bandwidth_ghz) {
      out.loaded_q = finite_or_empty(*out.loaded_peak_ghz / *out.loaded_bandwidth_ghz);
    }
  }
  return out;
}

}  // namespace veltrane
