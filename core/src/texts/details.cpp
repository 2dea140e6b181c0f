// SPDX-License-Identifier: MIT
#include "veltrane/details.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "veltrane/number_text.h"
#include "veltrane/texts.h"
#include "number_chars.h"

namespace veltrane {
namespace {

constexpr int kDigits = 4;
constexpr std::string_view kOhm = "\xCE\xA9";
constexpr double kNano = 1e-9;
constexpr double kPico = 1e-12;
constexpr double kGiga = 1e9;
constexpr double kMilli = 1e-3;

// A value as the window shows it, leading blanks dropped, without its unit.
std::string window_value(double v, ReactanceKind kind) {
  std::string s(without_leading_blanks(effective_value_text(kind, v)));
  return s.substr(0, s.rfind(' '));
}

std::string two_decimals(double v) {
  return std::string(without_leading_blanks(format_number(v, kPatternTwoDecimals)));
}

// `v` with four significant digits and no unit: "1.017".
std::string plain_significant(double v) {
  std::string s = significant_text(v, "", 0);
  if (!s.empty()) s.pop_back();  // the blank before the (empty) unit
  return s;
}

// Room for any finite double in fixed notation with two decimals.
constexpr std::size_t kFixedTextSize = 320;

std::string margin_text(double ratio) {
  const double percent = (ratio - 1.0) * 100.0;
  if (!std::isfinite(percent)) return {};
  char buffer[kFixedTextSize];
  const auto end = write_fixed(buffer, buffer + sizeof buffer, percent, 2).ptr;
  std::string_view digits(buffer, static_cast<std::size_t>(end - buffer));
  if (digits == "-0.00") digits.remove_prefix(1);
  const std::string_view sign = digits.front() == '-' || digits == "0.00" ? "" : "+";
  std::string s(sign);
  s += digits;
  s += " %";
  return s;
}

}  // namespace

std::string tolerance_text(const NetworkAnalysis& a, std::size_t n) {
  if (n >= a.harmonics.size()) return {};
  const HarmonicAnalysis& h = a.harmonics[n];
  if (!h.kind || h.verdict == Verdict::not_checked) return {};
  if (h.verdict == Verdict::holds) {
    std::string s = h.kind == ReactanceKind::Capacitive ? "Cap holds" : "Ind holds";
    if (h.value_range) {
      s += "  (" + window_value(h.value_range->min, *h.kind) + " to " +
           window_value(h.value_range->max, *h.kind) + ' ' + std::string(kind_unit(*h.kind)) + ')';
    }
    return s;
  }
  std::string s = "may flip";
  if (a.resonance_range) {
    s += " (resonance " + two_decimals(a.resonance_range->min) + " to " +
         two_decimals(a.resonance_range->max) + " GHz)";
  }
  return s;
}

std::vector<LossyLine> lossy_lines(const NetworkAnalysis& a) {
  // With the resonance: where the calculation stopped before it (a frequency
  // of 0) the lines would stand without the texts they belong to.
  if (!a.lossy_resonance || !a.resonance_ghz) return {};
  const LossyResonance& r = *a.lossy_resonance;
  const std::string none(kNoBandwidth);
  return {
      {kLossyLineCaptions[0], significant_text(r.zero_phase_ghz * kGiga, "Hz", 3, kDigits)},
      {kLossyLineCaptions[1], significant_text(r.peak_ghz * kGiga, "Hz", 3, kDigits) + ", " +
                                  significant_text(r.peak_impedance_ohm, kOhm, -3, kDigits)},
      {kLossyLineCaptions[2], r.unloaded_q ? plain_significant(*r.unloaded_q) : none},
      {kLossyLineCaptions[3],
       r.bandwidth_ghz ? significant_text(*r.bandwidth_ghz * kGiga, "Hz", 3, kDigits) : none},
  };
}

std::string lossy_lines_text(const NetworkAnalysis& a, std::string_view line_end) {
  std::string out;
  for (const LossyLine& line : lossy_lines(a)) {
    out += line.caption;
    out += ": ";
    out += line.value;
    out += line_end;
  }
  return out;
}

Details details_texts(const NetworkAnalysis& a) {
  Details d;
  if (a.resonance_ghz) d.resonance = significant_text(*a.resonance_ghz * kGiga, "Hz", 3, kDigits);
  for (std::size_t n = 0; n < a.harmonics.size(); ++n) {
    const HarmonicAnalysis& h = a.harmonics[n];
    HarmonicDetails& out = d.harmonics[n];
    if (h.kind && h.value) {
      out.effective_value =
          h.kind == ReactanceKind::Capacitive
              ? significant_text(*h.value * kPico, "F", -12, kDigits)
              : significant_text(*h.value * kNano, "H", -9, kDigits);
    }
    if (h.reactance_ohm) out.reactance = significant_text(*h.reactance_ohm, kOhm, -3, kDigits);
    if (h.susceptance_ms) {
      out.susceptance = significant_text(*h.susceptance_ms * kMilli, "S", -6, kDigits);
    }
    if (h.ratio_to_resonance) {
      out.ratio_to_resonance = plain_significant(*h.ratio_to_resonance);
      out.margin = margin_text(*h.ratio_to_resonance);
    }
    out.verdict = tolerance_text(a, n);
  }
  d.lossy = lossy_lines(a);
  return d;
}

}  // namespace veltrane
