// SPDX-License-Identifier: MIT
#include <cmath>
#include <complex>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "../evaluation/network_model.h"
#include "frequency_text.h"
#include "veltrane/parts.h"
#include "veltrane/texts.h"

namespace veltrane {
namespace {

using Complex = std::complex<double>;

// nH x rad/ns is ohm; pF x rad/ns is mS.
constexpr double kPicofaradNanohenryScale = model::kUnitFactor;

bool finite(double v) { return std::isfinite(v); }
// A complex value is finite when both parts are, so an infinity or NaN left in one part by a
// division by zero is caught.
bool finite(Complex z) { return finite(z.real()) && finite(z.imag()); }

std::string_view part_word(PartRole part) {
  return part == PartRole::inductor ? "inductor" : "capacitor";
}

// Z = 1/Y and what follows from it, as the losses give them.
Immittance immittance_of(Complex y) {
  Immittance z;
  z.conductance_s = y.real();
  z.susceptance_s = y.imag();
  // Parallel resistance exists only for a positive conductance. The reciprocal is tested as well,
  // because a tiny conductance can overflow to infinity.
  if (y.real() > 0 && finite(1.0 / y.real())) z.parallel_resistance_ohm = 1.0 / y.real();
  // Zero admittance is an ideal open, so the impedance fields are left untouched rather than
  // filled from a division by zero.
  if (y == Complex{}) return z;
  const Complex impedance = 1.0 / y;
  const double magnitude = std::abs(impedance);
  // The impedance fields are set together or not at all. For y = 0.01 - 0.01j S, 1/y is 50 + 50j
  // ohm: magnitude 70.7 ohm, phase 45 degrees, while the parallel resistance above is 100 ohm.
  if (finite(impedance) && finite(magnitude)) {
    z.resistance_ohm = impedance.real();
    z.reactance_ohm = impedance.imag();
    z.impedance_ohm = magnitude;
    z.phase_deg = std::arg(impedance) * kDegreesPerRadian;
  }
  return z;
}

bool given(const std::optional<double>& v) { return v.has_value(); }
// An absent value passes, since leaving an input out is allowed; a NaN or infinity that is present
// fails.
bool non_negative(const std::optional<double>& v) { return !v || (finite(*v) && *v >= 0); }
bool positive(const std::optional<double>& v) { return !v || (finite(*v) && *v > 0); }

// Why the inputs make no network, or empty.
std::string refusal(const RealNetworkInputs& net) {
  const NetworkInputs& in = net.inputs;
  const InductorParasitics& l = net.parasitics.inductor;
  const CapacitorParasitics& c = net.parasitics.capacitor;
  // An explicit 0 counts as given, so it still conflicts with a measured part and still needs a
  // nonzero Lp.
  const bool l_parasitics = given(l.cpar_pf) || given(l.rs_ohm) || given(l.srf_ghz);
  const bool c_parasitics = given(c.esl_nh) || given(c.esr_ohm) || given(c.srf_ghz);
  // Comparing as !(freq > 0) refuses 0 and negatives. This comes first because the branches divide
  // by the angular frequency.
  if (!finite(in.freq) || !(in.freq > 0)) return "the frequency must be above 0";
  if (net.measured_inductor && (in.Lp != 0 || net.quality.inductor || l_parasitics)) {
    return "the inductor is measured (" + net.measured_inductor->name +
           "): its Lp, QL and parasitics are not given";
  }
  if (net.measured_capacitor && (in.Cp != 0 || net.quality.capacitor || c_parasitics)) {
    return "the capacitor is measured (" + net.measured_capacitor->name +
           "): its Cp, QC and parasitics are not given";
  }
  if ((net.quality.inductor && !is_valid_quality_factor(*net.quality.inductor)) ||
      (net.quality.capacitor && !is_valid_quality_factor(*net.quality.capacitor))) {
    return "a quality factor must be a positive, finite number";
  }
  // Rs and QL both set the series loss, and Cpar and SRF both set the parallel capacitance. The
  // branch functions would silently let one win, so a double statement is refused.
  if (given(l.rs_ohm) && net.quality.inductor) return "the inductor has both an Rs and a QL: give one of them";
  if (given(c.esr_ohm) && net.quality.capacitor) return "the capacitor has both an ESR and a QC: give one of them";
  if (given(l.cpar_pf) && given(l.srf_ghz)) return "the inductor has both a Cpar and an SRF: give one of them";
  if (given(c.esl_nh) && given(c.srf_ghz)) return "the capacitor has both an ESL and an SRF: give one of them";
  if (!non_negative(l.cpar_pf) || !non_negative(l.rs_ohm) || !positive(l.srf_ghz)) {
    return "the inductor's Cpar and Rs must be finite and 0 or more, its SRF above 0";
  }
  if (!non_negative(c.esl_nh) || !non_negative(c.esr_ohm) || !positive(c.srf_ghz)) {
    return "the capacitor's ESL and ESR must be finite and 0 or more, its SRF above 0";
  }
  // The sign checks on Lp and Cp apply only once a parasitic or a measured part is present; a
  // network of ideal parts skips them.
  const bool real_parts = l_parasitics || c_parasitics || net.measured_inductor || net.measured_capacitor;
  if (real_parts && (!finite(in.Lp) || in.Lp < 0)) return "with real parts, Lp must be 0 or more";
  if (real_parts && (!finite(in.Cp) || in.Cp < 0)) return "with real parts, Cp must be 0 or more";
  // Lp of 0 means no inductor in evaluate_at, so its parasitics would be dropped unseen, and
  // deriving Cpar from an SRF would divide by zero.
  if (l_parasitics && in.Lp == 0) return "the inductor's parasitics need an Lp above 0";
  if (c_parasitics && in.Cp == 0) return "the capacitor's parasitics need a Cp above 0";
  return {};
}

// A part's branch at one frequency: its admittance, its own reactance and
// resonance.
struct Branch {
  Complex admittance;
  PartAtHarmonic at;
};

// w in rad/ns; values in nH, pF, ohm, GHz.
Branch inductor_branch(const RealNetworkInputs& net, double w) {
  const double lp = net.inputs.Lp;
  const InductorParasitics& p = net.parasitics.inductor;
  const double xl = w * lp;
  double rs = p.rs_ohm.value_or(0);
  // A quality factor fixes the ratio, not the resistance, so Rs is derived anew at each frequency.
  // With 10 nH and QL 50, Rs is 1.257 ohm at 1 GHz and 3.77 ohm at 3 GHz.
  if (net.quality.inductor) rs = xl / *net.quality.inductor;
  const double cpar = parasitic_cpar_pf(p, lp);
  Branch b;
  // Rs and Lp are in series, with Cpar across both. Admittances add in parallel, and the unit
  // factor brings w x pF from mS to siemens.
  b.admittance = 1.0 / Complex{rs, xl} + Complex{0, w * cpar / kPicofaradNanohenryScale};
  // The reactance is that of the whole branch, Cpar included, so it turns negative once the
  // capacitance dominates.
  b.at.reactance_ohm = (1.0 / b.admittance).imag();
  // A stated SRF is reported as given; otherwise it is computed from Lp and Cpar, and without a
  // Cpar there is none.
  b.at.srf_ghz = p.srf_ghz ? p.srf_ghz : (cpar > 0 ? resonant_frequency(lp, cpar) : std::nullopt);
  return b;
}

Branch capacitor_branch(const RealNetworkInputs& net, double w) {
  const double cp = net.inputs.Cp;
  const CapacitorParasitics& p = net.parasitics.capacitor;
  const double xc = kPicofaradNanohenryScale / (w * cp);
  double esr = p.esr_ohm.value_or(0);
  // QC is taken against the reactance of Cp alone, without ESL, so ESR falls as the frequency
  // rises.
  if (net.quality.capacitor) esr = xc / *net.quality.capacitor;
  const double esl = parasitic_esl_nh(p, cp);
  Branch b;
  // ESR, ESL and Cp are in series, so their reactances add with Cp's negative: below resonance the
  // sum is negative, above it positive.
  b.at.reactance_ohm = w * esl - xc;
  b.admittance = 1.0 / Complex{esr, b.at.reactance_ohm};
  b.at.srf_ghz = p.srf_ghz ? p.srf_ghz : (esl > 0 ? resonant_frequency(esl, cp) : std::nullopt);
  return b;
}

std::optional<Branch> measured_branch(const MeasuredPart& part, double f, std::string_view what,
                                     std::string& message) {
  const ImpedanceAt z = impedance_at(part, f, what);
  // The failure text travels in message; the empty result by itself would look like a part that is
  // absent.
  if (!z.ok()) {
    message = z.message;
    return std::nullopt;
  }
  Branch b;
  b.admittance = 1.0 / z.impedance_ohm;
  b.at.reactance_ohm = z.impedance_ohm.imag();
  b.at.srf_ghz = measured_resonance_ghz(part);
  return b;
}

// The real network at harmonic n of net.inputs.freq, into `h`; false with
// `message` (naming the frequency as `what`) where it cannot be evaluated.
bool evaluate_at(const RealNetworkInputs& net, int n, std::string_view what, RealHarmonic& h,
                 std::string& message) {
  const NetworkInputs& in = net.inputs;
  h.n = n;
  h.freq_ghz = in.freq * n;
  // Angular frequency of the harmonic, 2 pi n f: 1 GHz at n = 2 gives 12.57 rad/ns.
  const double w = in.freq * (kPi * (2.0 * n));
  std::optional<Branch> l;
  std::optional<Branch> c;
  if (net.measured_inductor) {
    l = measured_branch(*net.measured_inductor, h.freq_ghz, what, message);
  } else if (in.Lp != 0) {
    l = inductor_branch(net, w);
  }
  // An empty l can mean no inductor or a failed measurement, and only the message tells them
  // apart. It must therefore be empty when this function is called.
  if (!message.empty()) return false;
  if (net.measured_capacitor) {
    c = measured_branch(*net.measured_capacitor, h.freq_ghz, what, message);
  } else if (in.Cp != 0) {
    c = capacitor_branch(net, w);
  }
  if (!message.empty()) return false;
  // Each part's own data is recorded before the parts are combined, so a capacitor is still
  // reported when the missing inductor shorts the network.
  if (l) h.inductor = l->at;
  if (c) h.capacitor = c->at;
  if (!l) {
    h.immittance.is_short = true;  // no inductor: the short of the ideal network
    h.immittance.resistance_ohm = 0.0;
    h.immittance.reactance_ohm = 0.0;
    h.immittance.impedance_ohm = 0.0;
  } else {
    // The two branches are in parallel; a missing capacitor adds nothing.
    const Complex y = l->admittance + (c ? c->admittance : Complex{});
    // A lossless series resonance or a measured impedance of 0 makes a branch admittance
    // non-finite, which ends in this message instead of NaN results.
    if (!finite(y)) {
      message = "the network's admittance at " + std::string(what) + " is not finite";
      return false;
    }
    h.immittance = immittance_of(y);
  }
  h.effective = effective_value_with_losses(in, h.immittance, n);
  return true;
}

void note_resonance(RealHarmonic& h, PartRole role, std::optional<PartAtHarmonic>& part) {
  // Standing exactly at the resonance counts as above it. With an SRF of 5 GHz and a fundamental
  // of 2 GHz, the harmonics at 2 and 4 GHz pass and the one at 6 GHz is marked.
  if (!part || !part->srf_ghz || !(h.freq_ghz >= *part->srf_ghz)) return;
  part->above_own_resonance = true;
  h.notes.push_back(above_resonance_note(role, *part->srf_ghz, h.n));
}

// The network of ideal parts with their losses: the evaluation as it is.
RealNetworkResult ideal_network(const RealNetworkInputs& net) {
  RealNetworkResult out;
  const NetworkInputs& in = net.inputs;
  const NetworkResult r = evaluate_network(in);
  for (int n = 1; n <= 3; ++n) {
    RealHarmonic& h = out.harmonics[static_cast<std::size_t>(n - 1)];
    h.n = n;
    h.freq_ghz = in.freq * n;
    const std::optional<Immittance> at = immittance_at(in, r, net.quality, n);
    if (!at) {
      out.message = "the network cannot be evaluated at " + std::string(harmonic_caption(n));
      return out;
    }
    h.immittance = *at;
    h.effective = effective_value_with_losses(in, *at, n);
    // The reactances of the fundamental are scaled: XL grows with n, XC shrinks with n and is
    // negative. XL 30 and XC 60 ohm become 90 and -20 ohm at n = 3. Ideal parts have no resonance
    // of their own.
    if (in.Lp != 0) h.inductor = PartAtHarmonic{r.XL * n, std::nullopt, false};
    if (in.Cp != 0) h.capacitor = PartAtHarmonic{-r.XC / n, std::nullopt, false};
  }
  return out;
}

}  // namespace

// An SRF takes precedence over a stated ESL. At resonance w^2 L C is 1, so L = 1 / (w^2 C): 1 pF
// resonating at 5 GHz gives about 1.013 nH. With an SRF, cp_pf must not be 0.
double parasitic_esl_nh(const CapacitorParasitics& p, double cp_pf) noexcept {
  if (!p.srf_ghz) return p.esl_nh.value_or(0);
  const double ws = model::fundamental_omega(*p.srf_ghz);
  return kPicofaradNanohenryScale / (ws * ws * cp_pf);
}

// The same relation solved for the capacitance: 10 nH resonating at 5 GHz gives about 0.101 pF.
// With an SRF, lp_nh must not be 0.
double parasitic_cpar_pf(const InductorParasitics& p, double lp_nh) noexcept {
  if (!p.srf_ghz) return p.cpar_pf.value_or(0);
  const double ws = model::fundamental_omega(*p.srf_ghz);
  return kPicofaradNanohenryScale / (ws * ws * lp_nh);
}

std::string above_resonance_note(PartRole part, double srf_ghz, int n) {
  return "the " + std::string(part_word(part)) + " is above its own resonance (" +
         frequency_text(srf_ghz) + ") at " + std::string(harmonic_caption(n));
}

// Works on a copy whose frequency is replaced before refusal runs, so the frequency stored in the
// network is neither checked nor used. Only n = 1 is evaluated, and no resonance notes are added.
RealPoint evaluate_real_point(const RealNetworkInputs& network, double f_ghz, std::string_view what) {
  RealNetworkInputs at = network;
  at.inputs.freq = f_ghz;
  RealPoint out;
  out.message = refusal(at);
  if (!out.ok()) return out;
  if (at.parasitics.none() && !at.measured_inductor && !at.measured_capacitor) {
    const NetworkResult r = evaluate_network(at.inputs);
    const std::optional<Immittance> y = immittance_at(at.inputs, r, at.quality, 1);
    if (!y) {
      out.message = "the network cannot be evaluated at " + std::string(what);
      return out;
    }
    out.harmonic.n = 1;
    out.harmonic.freq_ghz = f_ghz;
    out.harmonic.immittance = *y;
    out.harmonic.effective = effective_value_with_losses(at.inputs, *y, 1);
    return out;
  }
  // The returned bool can be ignored because a failure also leaves its text in out.message; the
  // harmonic may then be partly filled.
  evaluate_at(at, 1, what, out.harmonic, out.message);
  return out;
}

// Checks the inputs once, then takes one of two routes: ideal parts go through the ideal
// evaluation, anything with parasitics or a measured part through evaluate_at for harmonics 1 to
// 3.
RealNetworkResult evaluate_real_network(const RealNetworkInputs& net) {
  RealNetworkResult out;
  out.message = refusal(net);
  if (!out.ok()) return out;
  if (net.parasitics.none() && !net.measured_inductor && !net.measured_capacitor) {
    return ideal_network(net);
  }
  for (int n = 1; n <= 3; ++n) {
    RealHarmonic& h = out.harmonics[static_cast<std::size_t>(n - 1)];
    // The first harmonic that fails ends the run. Earlier harmonics keep their values, so the
    // message has to be looked at before the results.
    if (!evaluate_at(net, n, harmonic_caption(n), h, out.message)) return out;
    note_resonance(h, PartRole::inductor, h.inductor);
    note_resonance(h, PartRole::capacitor, h.capacitor);
  }
  return out;
}

}  // namespace veltrane
