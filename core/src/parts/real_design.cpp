// SPDX-License-Identifier: MIT
// The design with the parasitic model: the ideal part that, with the other
// part's and its own parasitics, meets the target.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "../evaluation/network_model.h"
#include "veltrane/parts.h"
#include "veltrane/texts.h"

namespace veltrane {
namespace {

// pF x rad/ns is mS: a susceptance in S is w C / 1000.
constexpr double kPicofaradScale = model::kUnitFactor;
constexpr double kAgreement = 1e-6;           // the closed form against the evaluation
// The real resonance is sought within these ratios of the ideal one, the
// widest first, narrower where a part's own resonance lies in the way.
constexpr double kResonanceSearch[] = {4.0, 2.0, 1.25};
constexpr int kBisections = 200;

bool positive_finite(double v) { return std::isfinite(v) && v > 0; }

double omega(double f_ghz) { return model::fundamental_omega(f_ghz); }

// The susceptance (S) at w that makes the target: 0 for a resonance.
double target_susceptance(const DesignTarget& t, double w) {
  if (t.kind == TargetKind::resonance) return 0;
  return t.type == ReactanceKind::Capacitive ? w * t.value / kPicofaradScale : -1.0 / (w * t.value);
}

// The frequency the target is at.
double target_ghz(const DesignTarget& t, double freq) {
  return t.kind == TargetKind::resonance ? t.value : freq * t.n;
}

double inductor_susceptance(const InductorParasitics& p, double lp, double w) {
  return -1.0 / (w * lp) + w * parasitic_cpar_pf(p, lp) / kPicofaradScale;
}

// Unbounded (a short) exactly at the capacitor's own resonance: infinite,
// which no part then solves for.
double capacitor_susceptance(const CapacitorParasitics& p, double cp, double w) {
  const double x = w * parasitic_esl_nh(p, cp) - kPicofaradScale / (w * cp);
  return x == 0 ? INFINITY : -1.0 / x;
}

// The capacitor whose branch has susceptance b at w.
std::optional<double> solve_capacitor(const CapacitorParasitics& p, double b, double w) {
  if (b == 0 || !std::isfinite(b)) return std::nullopt;
  double cp = 0;
  if (p.srf_ghz) {
    const double ws = omega(*p.srf_ghz);
    cp = kPicofaradScale * b * (1.0 / w - w / (ws * ws));
  } else {
    cp = kPicofaradScale / (w * (w * p.esl_nh.value_or(0) + 1.0 / b));
  }
  return positive_finite(cp) ? std::optional<double>(cp) : std::nullopt;
}

// The inductor whose branch has susceptance b at w.
std::optional<double> solve_inductor(const InductorParasitics& p, double b, double w) {
  if (b == 0 || !std::isfinite(b)) return std::nullopt;
  double lp = 0;
  if (p.srf_ghz) {
    const double ws = omega(*p.srf_ghz);
    lp = (w / (ws * ws) - 1.0 / w) / b;
  } else {
    lp = 1.0 / (w * (w * p.cpar_pf.value_or(0) / kPicofaradScale - b));
  }
  return positive_finite(lp) ? std::optional<double>(lp) : std::nullopt;
}

RealNetworkInputs network_of(const Parasitics& parasitics, double freq, double lp, double cp) {
  RealNetworkInputs net;
  net.inputs = {freq, lp, cp};
  net.parasitics = parasitics;
  return net;
}

// Where the real network's susceptance crosses 0 near `around`, from
// inductive (below) to capacitive (above); empty where it does not there.
std::optional<double> real_resonance(const RealNetworkInputs& net, double around) {
  const auto b_at = [&net](double f) -> std::optional<double> {
    const RealPoint p = evaluate_real_point(net, f, "the resonance");
    if (!p.ok() || !p.harmonic.immittance.susceptance_s) return std::nullopt;
    return *p.harmonic.immittance.susceptance_s;
  };
  double lo = 0, hi = 0;
  for (const double ratio : kResonanceSearch) {
    lo = around / ratio;
    hi = around * ratio;
    const std::optional<double> b_lo = b_at(lo), b_hi = b_at(hi);
    if (b_lo && b_hi && *b_lo < 0 && *b_hi > 0) break;
    lo = hi = 0;
  }
  if (!(lo > 0)) return std::nullopt;
  for (int i = 0; i < kBisections && lo < hi; ++i) {
    const double mid = std::sqrt(lo * hi);
    if (!(mid > lo && mid < hi)) break;
    const std::optional<double> b = b_at(mid);
    if (!b) return std::nullopt;
    (*b < 0 ? lo : hi) = mid;
  }
  return std::sqrt(lo * hi);
}

// What the network achieves for the target: the real resonance, or the
// effective value at the target's harmonic when it acts as the type asked.
std::optional<double> achieved(const DesignTarget& t, const RealNetworkInputs& net) {
  if (t.kind == TargetKind::resonance) return real_resonance(net, t.value);
  const RealPoint p = evaluate_real_point(net, net.inputs.freq * t.n, "the target's harmonic");
  if (!p.ok() || !p.harmonic.effective || p.harmonic.effective->kind != t.type) return std::nullopt;
  return p.harmonic.effective->value;
}

DesignResult refused(DesignFailure failure, std::string message) {
  DesignResult r;
  r.failure = failure;
  r.message = std::move(message);
  return r;
}

DesignCandidate candidate(const DesignTarget& t, const InputTexts& texts, const Parasitics& parasitics,
                          double freq, double lp, double cp, double value) {
  DesignCandidate c;
  c.inputs = {freq, lp, cp};
  const RealNetworkInputs net = network_of(parasitics, freq, lp, cp);
  c.resonance_ghz = real_resonance(net, resonant_frequency(lp, cp).value_or(freq)).value_or(0);
  c.achieved = value;
  c.error_percent = (value / t.value - 1) * 100;
  c.lp_text = part_text(lp);
  c.cp_text = part_text(cp);
  InputTexts candidate_texts = texts;
  candidate_texts[input_index(Quantity::inductance)] = c.lp_text;
  candidate_texts[input_index(Quantity::capacitance)] = c.cp_text;
  RealParts parts;
  parts.parasitics = parasitics;
  c.texts = run_calculate_real(candidate_texts, parts).texts;
  return c;
}

}  // namespace

DesignResult design_with_parasitics(const DesignTarget& t, const InputTexts& texts, const Parasitics& parasitics,
                                    ESeries series) {
  const DesignResult ideal = design_from_texts(t, texts, series);
  if (ideal.failure == DesignFailure::bad_input || ideal.failure == DesignFailure::nothing_to_find) return ideal;
  const bool find_lp = trim_spaces_and_tabs(texts[input_index(Quantity::inductance)]) == "?";
  const bool find_cp = trim_spaces_and_tabs(texts[input_index(Quantity::capacitance)]) == "?";
  if (find_lp && find_cp) {
    return refused(DesignFailure::bad_input,
                   "With parasitics the design finds one part: give Lp or Cp, and ? for the other.");
  }
  if (parasitics.capacitor.esr_ohm || parasitics.inductor.rs_ohm) {
    return refused(DesignFailure::bad_input,
                   "The design with parasitics takes the ESL, Cpar and SRFs; leave out --esr and --rs.");
  }
  InputTexts given = texts;
  given[input_index(find_cp ? Quantity::capacitance : Quantity::inductance)] = "";
  const NetworkInputs in = read_inputs(given).inputs;
  const double w = omega(target_ghz(t, in.freq));
  const double b_known = find_cp ? inductor_susceptance(parasitics.inductor, in.Lp, w)
                                 : capacitor_susceptance(parasitics.capacitor, in.Cp, w);
  const double b_needed = target_susceptance(t, w) - b_known;
  const std::optional<double> exact = find_cp ? solve_capacitor(parasitics.capacitor, b_needed, w)
                                              : solve_inductor(parasitics.inductor, b_needed, w);
  const double lp = find_cp ? in.Lp : exact.value_or(0);
  const double cp = find_cp ? exact.value_or(0) : in.Cp;
  const std::optional<double> check = exact ? achieved(t, network_of(parasitics, in.freq, lp, cp)) : std::nullopt;
  if (!check || !(std::fabs(*check / t.value - 1) < kAgreement)) {
    return refused(DesignFailure::unreachable, std::string("No positive ") + (find_cp ? "Cp" : "Lp") +
                                                   " meets the target with these parasitics.");
  }
  DesignResult result;
  result.exact_Lp = lp;
  result.exact_Cp = cp;
  const StandardNeighbours n = standard_neighbours(series, *exact);
  for (const std::optional<double>& standard : {n.below, n.above}) {
    if (!standard) continue;
    const double c_lp = find_cp ? lp : *standard, c_cp = find_cp ? *standard : cp;
    const std::optional<double> value = achieved(t, network_of(parasitics, in.freq, c_lp, c_cp));
    if (value) result.candidates.push_back(candidate(t, texts, parasitics, in.freq, c_lp, c_cp, *value));
  }
  std::sort(result.candidates.begin(), result.candidates.end(), [](const DesignCandidate& a, const DesignCandidate& b) {
    return std::fabs(a.error_percent) < std::fabs(b.error_percent);
  });
  if (result.candidates.empty()) {
    result.failure = DesignFailure::no_candidates;
    result.message = "No standard value beside the exact part meets the target as asked.";
  }
  return result;
}

}  // namespace veltrane
