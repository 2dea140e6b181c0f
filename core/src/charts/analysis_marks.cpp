// SPDX-License-Identifier: MIT
#include "analysis_marks.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "chart_numbers.h"
#include "veltrane/texts.h"

namespace veltrane::charts {
namespace {

constexpr double kFrequencyMargin = 2;

}  // namespace

bool is_drawable(const NetworkAnalysis& a) {
  const double freq = a.inputs.freq;
  const InvalidOperation failure = a.nominal.failure.operation;
  return std::isfinite(freq) && freq > 0 &&
         (failure == InvalidOperation::none || failure == InvalidOperation::zero_susceptance);
}

bool at_resonance(const NetworkAnalysis& a, const HarmonicAnalysis& h) {
  return !h.kind && a.nominal.failure.operation == InvalidOperation::zero_susceptance &&
         a.nominal.failure.harmonic == h.n;
}

std::optional<std::pair<double, double>> frequency_range(const NetworkAnalysis& a) {
  const double freq = a.inputs.freq;
  double f_lo = freq, f_hi = freq * 3;
  if (a.resonance_ghz) {
    f_lo = std::min(f_lo, *a.resonance_ghz);
    f_hi = std::max(f_hi, *a.resonance_ghz);
  }
  if (a.resonance_range) {
    f_lo = std::min(f_lo, a.resonance_range->min);
    f_hi = std::max(f_hi, a.resonance_range->max);
  }
  if (a.lossy_resonance) {
    for (const double f : {a.lossy_resonance->zero_phase_ghz, a.lossy_resonance->peak_ghz}) {
      f_lo = std::min(f_lo, f);
      f_hi = std::max(f_hi, f);
    }
  }
  f_lo /= kFrequencyMargin;
  f_hi *= kFrequencyMargin;
  if (!(f_lo > 0) || !std::isfinite(f_hi)) return std::nullopt;
  return std::pair{f_lo, f_hi};
}

std::string marker_label(const HarmonicAnalysis& h, const ChartOptions& options, bool at_resonance) {
  std::string s(harmonic_caption(h.n));
  const auto i = static_cast<std::size_t>(h.n - 1);
  if (at_resonance) return s + " at resonance";
  const std::string_view value = without_leading_blanks(options.effective_texts[i]);
  const std::string_view type = without_leading_blanks(options.type_texts[i]);
  if (!value.empty()) {
    s += ' ';
    s += value;
  }
  if (!type.empty()) {
    s += ' ';
    s += type;
  }
  if (h.verdict == Verdict::may_flip) s += ", may flip";
  return s;
}

std::string resonance_label(double fres_ghz, const ChartOptions& options) {
  const std::string precise = si_text(fres_ghz * 1e9, "Hz");
  std::string label = "Fres ";
  if (options.resonance_text.empty()) return label + precise;
  label += std::string(without_leading_blanks(options.resonance_text)) + " GHz";
  if (label != "Fres " + precise) label += " (" + precise + ")";
  return label;
}

std::string zero_phase_label(double zero_phase_ghz) {
  return "zero phase " + significant_text(zero_phase_ghz * 1e9, "Hz", 3);
}

std::string network_text(const NetworkInputs& in, const QualityFactors& quality) {
  std::string text = "Lp " + shortest(in.Lp) + " nH, Cp " + shortest(in.Cp) + " pF, Fo " + shortest(in.freq) + " GHz";
  if (quality.inductor) text += ", QL " + shortest(*quality.inductor);
  if (quality.capacitor) text += ", QC " + shortest(*quality.capacitor);
  return text;
}

std::string real_network_text(const RealNetworkInputs& net) {
  const NetworkInputs& in = net.inputs;
  std::string text = net.measured_inductor ? "Lp " + net.measured_inductor->name : "Lp " + shortest(in.Lp) + " nH";
  text += net.measured_capacitor ? ", Cp " + net.measured_capacitor->name : ", Cp " + shortest(in.Cp) + " pF";
  text += ", Fo " + shortest(in.freq) + " GHz";
  const auto add = [&text](std::string_view name, const std::optional<double>& v, std::string_view unit) {
    if (v) text += ", " + std::string(name) + " " + shortest(*v) + " " + std::string(unit);
  };
  add("ESL", net.parasitics.capacitor.esl_nh, "nH");
  add("ESR", net.parasitics.capacitor.esr_ohm, "Ω");
  add("Cp SRF", net.parasitics.capacitor.srf_ghz, "GHz");
  add("Cpar", net.parasitics.inductor.cpar_pf, "pF");
  add("Rs", net.parasitics.inductor.rs_ohm, "Ω");
  add("Lp SRF", net.parasitics.inductor.srf_ghz, "GHz");
  if (net.quality.inductor) text += ", QL " + shortest(*net.quality.inductor);
  if (net.quality.capacitor) text += ", QC " + shortest(*net.quality.capacitor);
  return text;
}

}  // namespace veltrane::charts
