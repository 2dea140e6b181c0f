// SPDX-License-Identifier: MIT
#include "veltrane/analysis.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

#include "veltrane/number_text.h"
#include "veltrane/texts.h"

namespace veltrane {
namespace {

// How many harmonics the evaluation finished (their kind and value are set).
std::size_t finished_harmonics(const NetworkResult& r) {
  if (r.ok()) return 3;
  if (r.failure.step == EvaluationStep::effective_value) {
    return static_cast<std::size_t>(std::max(r.failure.harmonic - 1, 0));
  }
  return 0;
}

void widen(std::optional<ValueRange>& range, double v) {
  if (!range) {
    range = ValueRange{v, v};
  } else {
    range->min = std::min(range->min, v);
    range->max = std::max(range->max, v);
  }
}

// The kinds and values of an evaluation's harmonics with losses, as the ten
// texts give them: the harmonics up to the first that cannot be given.
struct LossyHarmonics {
  std::array<HarmonicResult, 3> harmonics{};
  std::array<std::optional<Immittance>, 3> at{};
  std::size_t finished = 0;
};

LossyHarmonics with_losses(const NetworkInputs& in, const NetworkResult& r,
                           const QualityFactors& q) {
  LossyHarmonics out;
  if (!r.ok() && r.failure.operation != InvalidOperation::zero_susceptance) return out;
  for (std::size_t n = 0; n < 3; ++n) {
    const int harmonic = static_cast<int>(n) + 1;
    out.at[n] = immittance_at(in, r, q, harmonic);
    const std::optional<HarmonicResult> h =
        out.at[n] ? effective_value_with_losses(in, *out.at[n], harmonic) : std::nullopt;
    if (!h) break;
    out.harmonics[n] = *h;
    out.finished = n + 1;
  }
  return out;
}

// The impedance members of harmonic `h` from the network there.
void fill_impedance(HarmonicAnalysis& h, const Immittance& at, bool lossy) {
  h.resistance_ohm = at.resistance_ohm;
  h.impedance_ohm = at.impedance_ohm;
  h.phase_deg = at.phase_deg;
  if (!lossy) return;
  h.parallel_resistance_ohm = at.parallel_resistance_ohm;
  h.reactance_ohm = at.reactance_ohm;
  h.susceptance_ms.reset();
  if (at.susceptance_s && std::isfinite(*at.susceptance_s * 1000.0)) {
    h.susceptance_ms = *at.susceptance_s * 1000.0;
  }
}

// Fills harmonic n (0-based) of an evaluation into `h`, which is fresh; in
// place, since a copy of the whole record costs more than the evaluation.
void fill_harmonic(HarmonicAnalysis& h, const NetworkInputs& in, const NetworkResult& r,
                   std::size_t n) {
  h.n = static_cast<int>(n) + 1;
  if (r.failure.operation == InvalidOperation::non_finite_input) return;
  const double gn = n == 0 ? in.freq : in.freq * static_cast<double>(n + 1);
  if (std::isfinite(gn)) h.freq_ghz = gn;
  if (n >= finished_harmonics(r)) return;

  h.kind = r.harmonics[n].kind;
  h.value = r.harmonics[n].value;
  if (in.Lp == 0) {
    h.reactance_ohm = 0.0;  // a short: no finite susceptance
  } else {
    h.reactance_ohm = -r.inverse_susceptance[n];
    // In mS; beyond the double range for a tiny but non-zero XL.
    const double ms = r.susceptance[n] * 1000.0;
    if (std::isfinite(ms)) h.susceptance_ms = ms;
  }
  if (r.resonance_shown && std::isfinite(gn / r.Fres)) h.ratio_to_resonance = gn / r.Fres;
}

}  // namespace

HarmonicAnalysis analyse_harmonic(const NetworkInputs& in, const NetworkResult& r, int harmonic) noexcept {
  HarmonicAnalysis h;
  if (harmonic >= 1 && harmonic <= 3) fill_harmonic(h, in, r, static_cast<std::size_t>(harmonic - 1));
  return h;
}

bool is_valid_tolerance(const Tolerance& t) noexcept {
  const auto valid = [](double pct) { return std::isfinite(pct) && pct >= 0 && pct < 100; };
  return valid(t.lp_percent) && valid(t.cp_percent);
}

bool NetworkAnalysis::ok() const noexcept {
  if (quality.lossless()) return nominal.ok();
  return std::all_of(harmonics.begin(), harmonics.end(),
                     [](const HarmonicAnalysis& h) { return h.kind.has_value(); });
}

namespace {

// The lossless network's harmonics, as the ten texts give them. Returns how
// many harmonics were finished.
std::size_t analyse_lossless(NetworkAnalysis& a) {
  const std::size_t finished = finished_harmonics(a.nominal);
  for (std::size_t n = 0; n < 3; ++n) {
    HarmonicAnalysis& h = a.harmonics[n];
    fill_harmonic(h, a.inputs, a.nominal, n);
    if (n >= finished) continue;
    if (const auto at = immittance_at(a.inputs, a.nominal, a.quality, static_cast<int>(n) + 1)) {
      fill_impedance(h, *at, false);
    }
  }
  return finished;
}

// The lossy network's harmonics, as run_calculate(texts, quality) gives
// them; the resonance stays the lossless one, and the loaded Q is taken
// across a line of line_z0_ohm. Returns how many harmonics were finished.
std::size_t analyse_lossy(NetworkAnalysis& a, double line_z0_ohm) {
  const LossyHarmonics lossy = with_losses(a.inputs, a.nominal, a.quality);
  if (lossy.finished > 0 || a.nominal.failure.operation == InvalidOperation::zero_susceptance) {
    if (const auto fres = resonant_frequency(a.inputs.Lp, a.inputs.Cp)) a.resonance_ghz = *fres;
  }
  a.lossy_resonance = lossy_resonance(a.inputs, a.quality, line_z0_ohm);
  // The lossless record gives the frequency and the ratio to resonance.
  NetworkResult ratio_source = a.nominal;
  if (a.resonance_ghz) {
    ratio_source.Fres = *a.resonance_ghz;
    ratio_source.resonance_shown = true;
  }
  ratio_source.failure = {};
  for (std::size_t n = 0; n < 3; ++n) {
    HarmonicAnalysis& h = a.harmonics[n];
    fill_harmonic(h, a.inputs, ratio_source, n);
    if (n >= lossy.finished) {
      h.kind.reset();
      h.value.reset();
      h.reactance_ohm.reset();
      h.susceptance_ms.reset();
      continue;
    }
    h.kind = lossy.harmonics[n].kind;
    h.value = lossy.harmonics[n].value;
    fill_impedance(h, *lossy.at[n], true);
  }
  return lossy.finished;
}

// The verdicts and ranges over the four corners of the tolerance box, for
// the `finished` harmonics. Fres and every effective value are monotonic in
// Lp and in Cp (for values of one sign), so the corners hold their extremes.
// Fres depends on Lp and Cp alone, so each corner's is taken even where the
// evaluation at freq stops before it.
void analyse_corners(NetworkAnalysis& a, const Tolerance& tolerance, std::size_t finished) {
  const bool lossy = !a.quality.lossless();
  const double dl = tolerance.lp_percent / 100.0;
  const double dc = tolerance.cp_percent / 100.0;
  std::array<bool, 3> flips{};
  std::array<std::optional<ValueRange>, 3> ranges{};
  for (const double sl : {-1.0, 1.0}) {
    for (const double sc : {-1.0, 1.0}) {
      const NetworkInputs corner{a.inputs.freq, a.inputs.Lp * (1 + sl * dl),
                                 a.inputs.Cp * (1 + sc * dc)};
      const NetworkResult r = evaluate_network(corner);
      const LossyHarmonics corner_losses = lossy ? with_losses(corner, r, a.quality) : LossyHarmonics{};
      if (a.resonance_ghz) {
        if (const auto fres = resonant_frequency(corner.Lp, corner.Cp)) widen(a.resonance_range, *fres);
      }
      const std::size_t done = lossy ? corner_losses.finished : finished_harmonics(r);
      const auto& corner_harmonics = lossy ? corner_losses.harmonics : r.harmonics;
      for (std::size_t n = 0; n < finished; ++n) {
        if (n >= done || corner_harmonics[n].kind != *a.harmonics[n].kind) {
          flips[n] = true;
        } else {
          widen(ranges[n], corner_harmonics[n].value);
        }
      }
    }
  }
  if (a.resonance_ghz) widen(a.resonance_range, *a.resonance_ghz);
  for (std::size_t n = 0; n < finished; ++n) {
    HarmonicAnalysis& h = a.harmonics[n];
    h.verdict = flips[n] ? Verdict::may_flip : Verdict::holds;
    if (!flips[n]) h.value_range = ranges[n];
  }
}

}  // namespace

NetworkAnalysis analyse_network(const NetworkInputs& inputs, std::optional<Tolerance> tolerance,
                                const QualityFactors& given, double line_z0_ohm) noexcept {
  NetworkAnalysis a;
  a.inputs = inputs;
  a.quality = valid_quality_factors(given);
  a.nominal = evaluate_network(inputs);
  if (a.nominal.resonance_shown) a.resonance_ghz = a.nominal.Fres;
  const std::size_t finished = a.quality.lossless() ? analyse_lossless(a) : analyse_lossy(a, line_z0_ohm);
  if (!tolerance || !is_valid_tolerance(*tolerance)) return a;
  a.tolerance = tolerance;
  if (finished == 0 && !a.resonance_ghz) return a;
  analyse_corners(a, *tolerance, finished);
  return a;
}

}  // namespace veltrane
