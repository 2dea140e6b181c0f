// SPDX-License-Identifier: MIT
#include "veltrane/analysis.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

#include "reading/decimal_to_double.h"
#include "reading/utf8_text.h"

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

// "5", "5%" or " 5 % ": a finite number, nothing else around it.
std::optional<double> read_percent(std::string_view text) {
  text = reading::trim_spaces_and_tabs(text);
  if (!text.empty() && text.back() == '%') text = reading::trim_spaces_and_tabs(text.substr(0, text.size() - 1));
  double value = 0;
  const auto r = decimal_to_double(text.data(), text.data() + text.size(), value);
  if (r.ec != std::errc{} || r.ptr != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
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

std::optional<Tolerance> read_tolerance(std::string_view text) noexcept {
  const std::size_t comma = text.find(',');
  const std::optional<double> lp = read_percent(text.substr(0, comma));
  const std::optional<double> cp =
      comma == std::string_view::npos ? lp : read_percent(text.substr(comma + 1));
  if (!lp || !cp || !is_valid_tolerance({*lp, *cp})) return std::nullopt;
  return Tolerance{*lp, *cp};
}

bool NetworkAnalysis::ok() const noexcept {
  if (quality.lossless()) return nominal.ok();
  return std::all_of(harmonics.begin(), harmonics.end(),
                     [](const HarmonicAnalysis& h) { return h.kind.has_value(); });
}

NetworkAnalysis analyse_network(const NetworkInputs& inputs, std::optional<Tolerance> tolerance,
                                const QualityFactors& given, double line_z0_ohm) noexcept {
  NetworkAnalysis a;
  a.inputs = inputs;
  if (given.inductor && is_valid_quality_factor(*given.inductor)) a.quality.inductor = given.inductor;
  if (given.capacitor && is_valid_quality_factor(*given.capacitor)) {
    a.quality.capacitor = given.capacitor;
  }
  const QualityFactors& q = a.quality;
  const bool lossy = !q.lossless();
  a.nominal = evaluate_network(inputs);
  if (a.nominal.resonance_shown) a.resonance_ghz = a.nominal.Fres;
  std::size_t finished = finished_harmonics(a.nominal);
  if (!lossy) {
    for (std::size_t n = 0; n < 3; ++n) {
      HarmonicAnalysis& h = a.harmonics[n];
      fill_harmonic(h, inputs, a.nominal, n);
      if (n >= finished) continue;
      if (const auto at = immittance_at(inputs, a.nominal, q, static_cast<int>(n) + 1)) {
        fill_impedance(h, *at, false);
      }
    }
  } else {
    const LossyHarmonics lossy_harmonics = with_losses(inputs, a.nominal, q);
    finished = lossy_harmonics.finished;
    if (lossy_harmonics.finished > 0 || a.nominal.failure.operation == InvalidOperation::zero_susceptance) {
      if (const auto fres = resonant_frequency(inputs.Lp, inputs.Cp)) a.resonance_ghz = *fres;
    }
    a.lossy_resonance = lossy_resonance(inputs, q, line_z0_ohm);
    for (std::size_t n = 0; n < 3; ++n) {
      HarmonicAnalysis& h = a.harmonics[n];
      // The lossless record gives the frequency and the ratio to resonance.
      NetworkResult ratio_source = a.nominal;
      if (a.resonance_ghz) {
        ratio_source.Fres = *a.resonance_ghz;
        ratio_source.resonance_shown = true;
      }
      ratio_source.failure = {};
      fill_harmonic(h, inputs, ratio_source, n);
      if (n >= finished) {
        h.kind.reset();
        h.value.reset();
        h.reactance_ohm.reset();
        h.susceptance_ms.reset();
        continue;
      }
      h.kind = lossy_harmonics.harmonics[n].kind;
      h.value = lossy_harmonics.harmonics[n].value;
      fill_impedance(h, *lossy_harmonics.at[n], true);
    }
  }

  if (!tolerance || !is_valid_tolerance(*tolerance)) return a;
  a.tolerance = tolerance;
  if (finished == 0 && !a.resonance_ghz) return a;

  // Fres and every effective value are monotonic in Lp and in Cp (for values
  // of one sign), so the corners of the box hold their extremes.
  const double dl = tolerance->lp_percent / 100.0;
  const double dc = tolerance->cp_percent / 100.0;
  std::array<bool, 3> flips{};
  std::array<std::optional<ValueRange>, 3> ranges{};
  for (const double sl : {-1.0, 1.0}) {
    for (const double sc : {-1.0, 1.0}) {
      const NetworkInputs corner{inputs.freq, inputs.Lp * (1 + sl * dl), inputs.Cp * (1 + sc * dc)};
      const NetworkResult r = evaluate_network(corner);
      const LossyHarmonics corner_losses = lossy ? with_losses(corner, r, q) : LossyHarmonics{};
      if (a.resonance_ghz && r.resonance_shown) {
        widen(a.resonance_range, r.Fres);
      } else if (a.resonance_ghz) {
        // Fres does not depend on the frequency: where the evaluation at freq
        // stopped before it, the same network at 1 GHz gives it.
        const NetworkResult at_1ghz = evaluate_network({1.0, corner.Lp, corner.Cp});
        const int k = r.failure.harmonic;
        if (at_1ghz.resonance_shown) {
          widen(a.resonance_range, at_1ghz.Fres);
        } else if (r.failure.operation == InvalidOperation::zero_susceptance && k >= 1 && k <= 3 &&
                   a.harmonics[static_cast<std::size_t>(k - 1)].freq_ghz) {
          // A harmonic sits exactly at this corner's resonance.
          widen(a.resonance_range, *a.harmonics[static_cast<std::size_t>(k - 1)].freq_ghz);
        }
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
  if (a.resonance_ghz) widen(a.resonance_range, a.nominal.Fres);
  for (std::size_t n = 0; n < finished; ++n) {
    HarmonicAnalysis& h = a.harmonics[n];
    h.verdict = flips[n] ? Verdict::may_flip : Verdict::holds;
    if (!flips[n]) h.value_range = ranges[n];
  }
  return a;
}

}  // namespace veltrane
