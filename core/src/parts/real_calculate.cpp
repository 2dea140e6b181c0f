// SPDX-License-Identifier: MIT
// The Calculate command and the analysis with the parts as they are.
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "../texts/effective_value.h"
#include "veltrane/parts.h"
#include "veltrane/texts.h"

namespace veltrane {
namespace {

// Brings siemens to millisiemens: 0.02 S reads 20 mS.
constexpr double kMillisiemensPerSiemens = 1000.0;

// The value of a part for the resonant frequency: the ideal one, or a
// measured part's nominal value where it is of the part's own kind.
double resonance_value(double ideal, const MeasuredPart* measured, ReactanceKind kind) {
  if (!measured) return ideal;
  const std::optional<NominalValue> nominal = nominal_value(*measured);
  // A measured part without a nominal value, or with one of the other kind, counts as 0.0 here;
  // the ideal value is not used in its place.
  return nominal && nominal->value.kind == kind ? nominal->value.value : 0.0;
}

// Both the resonance text and the analysis take their value from here, so the two agree. An empty
// result is passed on to the caller.
std::optional<double> real_resonance_ghz(const RealNetworkInputs& net) {
  const double lp = resonance_value(net.inputs.Lp, net.measured_inductor, ReactanceKind::Inductive);
  const double cp = resonance_value(net.inputs.Cp, net.measured_capacitor, ReactanceKind::Capacitive);
  return resonant_frequency(lp, cp);
}

std::string resonance_text(const std::optional<double>& fres) {
  if (!fres) return std::string(kNotShown);
  char buffer[kMaxFormatted];
  return std::string(format_into(buffer, *fres, kTwoDecimals));
}

// The texts from the real harmonics, after the three frequencies.
void put_harmonics(DisplayTexts& t, const RealCalculation& c) {
  t.Fres_txt = resonance_text(real_resonance_ghz(c.network_inputs));
  // Counts the texts filled so far: the caller has set three frequencies, and the resonance makes
  // four even where it reads as not shown. Each harmonic then adds two, so three harmonics end at
  // 10, and a stop at the second leaves 6.
  t.produced = 4;
  // Indexed by harmonic in step with type_texts: both tables have three entries, so the loop must
  // not meet more harmonics than that.
  std::string DisplayTexts::*const value_texts[] = {&DisplayTexts::eff_txt, &DisplayTexts::eff2_txt,
                                                    &DisplayTexts::eff3_txt};
  std::string DisplayTexts::*const type_texts[] = {&DisplayTexts::LC_txt, &DisplayTexts::LC2_txt,
                                                   &DisplayTexts::LC3_txt};
  for (std::size_t n = 0; n < c.network.harmonics.size(); ++n) {
    const std::optional<HarmonicResult>& h = c.network.harmonics[n].effective;
    // A missing effective value and one that yields no text both end up empty, so the one test
    // below catches either.
    const std::string value = h ? effective_value_text(h->kind, h->value) : std::string();
    if (value.empty()) {
      t.failure = CalculateFailure::resonance_at_harmonic;
      t.message = "The real network's susceptance at " + std::string(harmonic_caption(static_cast<int>(n) + 1)) +
                  " is exactly 0, so its effective value has no finite value. Change the frequency or a part "
                  "slightly.";
      return;
    }
    t.*value_texts[n] = value;
    t.*type_texts[n] = std::string(type_text(h->kind));
    t.produced += 2;
  }
}

}  // namespace

// Ideal parts take their texts from the ideal command. Otherwise the ideal command supplies the
// frequencies and the reading, and the resonance and harmonic texts come from the evaluated
// network. A stop on the way returns early with evaluated unset and the cause in the texts.
RealCalculation run_calculate_real(const InputTexts& texts, const RealParts& parts) {
  RealCalculation c;
  c.network_inputs.quality = valid_quality_factors(parts.quality);
  c.network_inputs.parasitics = parts.parasitics;
  c.network_inputs.measured_inductor = parts.measured_inductor;
  c.network_inputs.measured_capacitor = parts.measured_capacitor;
  // Stores the inputs before checking them, so a caller finds what was read even where the network
  // was not evaluated.
  const auto evaluate = [&c](const InputReading& reading) {
    c.network_inputs.inputs = reading.inputs;
    if (!reading.ok() || !std::isfinite(reading.inputs.freq) || !(reading.inputs.freq > 0)) return;
    c.network = evaluate_real_network(c.network_inputs);
    c.evaluated = c.network.ok();
  };
  if (parts.ideal()) {
    c.texts = run_calculate(texts, parts.quality);
    if (c.texts.complete()) evaluate(c.texts.reading);
    return c;
  }
  // The frequencies and the reading as the ideal command gives them.
  DisplayTexts base = run_calculate(texts);
  const InputReading& reading = base.reading;
  const bool frequencies = base.produced >= 3 && reading.ok() && std::isfinite(reading.inputs.freq) &&
                           reading.inputs.freq > 0;
  if (!frequencies) {
    // Run again with the quality factors, so the refusal reads as the ideal command words it for
    // the same request.
    c.texts = run_calculate(texts, parts.quality);
    return c;
  }
  evaluate(reading);
  DisplayTexts& t = c.texts;
  t.fo_txt = base.fo_txt;
  t.fo2_txt = base.fo2_txt;
  t.fo3_txt = base.fo3_txt;
  t.produced = 3;
  // Must stay after evaluate: reading is a reference into base, and this move empties what it
  // refers to.
  t.reading = std::move(base.reading);
  if (!c.evaluated) {
    t.failure = CalculateFailure::real_part_refused;
    t.message = c.network.message;
    return c;
  }
  put_harmonics(t, c);
  return c;
}

// Ideal parts go through the ideal analysis with their Q. For real parts the ideal analysis only
// provides the frame, and each harmonic is then rebuilt from the evaluated network.
NetworkAnalysis analyse_real_calculation(const RealCalculation& c) {
  const RealNetworkInputs& net = c.network_inputs;
  const bool ideal = !net.measured_inductor && !net.measured_capacitor && net.parasitics.none();
  if (ideal) return analyse_network(net.inputs, std::nullopt, net.quality);
  NetworkAnalysis a = analyse_network(net.inputs);
  if (!c.evaluated) {
    // Without an evaluated network only the number and frequency of each harmonic hold, so
    // everything computed from ideal parts is dropped.
    for (HarmonicAnalysis& h : a.harmonics) {
      HarmonicAnalysis bare;
      bare.n = h.n;
      bare.freq_ghz = h.freq_ghz;
      h = bare;
    }
    a.resonance_ghz.reset();
    return a;
  }
  a.resonance_ghz = real_resonance_ghz(net);
  for (std::size_t n = 0; n < a.harmonics.size(); ++n) {
    const RealHarmonic& real = c.network.harmonics[n];
    const Immittance& at = real.immittance;
    HarmonicAnalysis h;
    h.n = real.n;
    h.freq_ghz = real.freq_ghz;
    if (real.effective) {
      h.kind = real.effective->kind;
      h.value = real.effective->value;
    }
    h.reactance_ohm = at.reactance_ohm;
    // Tests the scaled product, not the stored value: 1e306 S is finite, but times 1000 it
    // overflows a double. The field then stays empty.
    if (at.susceptance_s && std::isfinite(*at.susceptance_s * kMillisiemensPerSiemens)) {
      h.susceptance_ms = *at.susceptance_s * kMillisiemensPerSiemens;
    }
    // A resonance of 0, or one so small that the quotient overflows, leaves the ratio empty.
    if (a.resonance_ghz && std::isfinite(real.freq_ghz / *a.resonance_ghz)) {
      h.ratio_to_resonance = real.freq_ghz / *a.resonance_ghz;
    }
    // + 0.0: a resistance of -0 reads 0.
    if (at.resistance_ohm) h.resistance_ohm = *at.resistance_ohm + 0.0;
    h.impedance_ohm = at.impedance_ohm;
    h.phase_deg = at.phase_deg;
    h.parallel_resistance_ohm = at.parallel_resistance_ohm;
    a.harmonics[n] = h;
  }
  return a;
}

}  // namespace veltrane
