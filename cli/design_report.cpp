// SPDX-License-Identifier: MIT
#include "design_report.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "report.h"
#include "veltrane/calculate.h"
#include "veltrane/details.h"
#include "veltrane/texts.h"

namespace veltrane::cli {
namespace {

constexpr std::size_t kCaptionWidth = 12;
constexpr std::size_t kPartWidth = 10;
constexpr std::size_t kResonanceWidth = 12;
constexpr std::size_t kErrorWidth = 12;
constexpr std::size_t kHarmonicWidth = 16;

// The effective value and type word of harmonic n as the window shows them:
// "1.50 pF Cap"; empty when not produced.
std::string harmonic_cell(const DisplayTexts& texts, std::size_t n) {
  const std::size_t eff = 4 + 2 * n;
  if (texts.produced <= eff + 1) return {};
  return std::string(without_leading_blanks(texts.*kDisplayOrder[eff].text)) +
         texts.*kDisplayOrder[eff + 1].text;
}

void append_exact(std::string& out, const DesignResult& r) {
  append_padded(out, "Exact", kCaptionWidth, false);
  out += exact_text(r) + '\n';
}

void append_candidate_row(std::string& out, const DesignCandidate& c) {
  out += "  ";
  append_padded(out, c.lp_text, kPartWidth, true);
  append_padded(out, c.cp_text, kPartWidth, true);
  append_padded(out, without_leading_blanks(c.texts.Fres_txt), kResonanceWidth, true);
  append_padded(out, error_text(c.error_percent), kErrorWidth, true);
  for (std::size_t n = 0; n < kHarmonicCaptions.size(); ++n) append_padded(out, harmonic_cell(c.texts, n), kHarmonicWidth, true);
  out += '\n';
  if (!c.analysis) return;
  std::string verdicts;
  for (std::size_t n = 0; n < kHarmonicCaptions.size(); ++n) {
    const std::string text = tolerance_text(*c.analysis, n);
    if (text.empty()) continue;
    if (!verdicts.empty()) verdicts += "; ";
    verdicts += std::string(harmonic_caption(static_cast<int>(n) + 1)) + " " + text;
  }
  if (!verdicts.empty()) out += "      " + verdicts + '\n';
}

void append_candidate_json(std::string& out, const DesignCandidate& c, ESeries series) {
  out += '{';
  append_json_member(out, "lp_nh");
  append_json_number(out, c.inputs.Lp);
  append_json_member(out, "cp_pf");
  append_json_number(out, c.inputs.Cp);
  append_json_member(out, "series");
  append_json_string(out, series_name(series));
  append_json_member(out, "resonance_ghz");
  append_json_number(out, c.resonance_ghz);
  append_json_member(out, "error_percent");
  append_json_number(out, c.error_percent);
  append_json_member(out, "texts");
  append_text_object(out, c.texts);
  append_json_member(out, "error");
  append_json_text(out, c.texts.complete() ? std::nullopt : std::optional<std::string_view>(c.texts.message));
  if (c.analysis) {
    append_json_member(out, "resonance_range_ghz");
    append_json_range(out, c.analysis->resonance_range);
    append_json_member(out, "verdicts");
    out += '[';
    for (std::size_t n = 0; n < c.analysis->harmonics.size(); ++n) {
      const HarmonicAnalysis& h = c.analysis->harmonics[n];
      if (n > 0) out += ',';
      out += '{';
      append_json_member(out, "n");
      append_json_number(out, h.n);
      append_json_member(out, "verdict");
      out += verdict_json(h.verdict);
      append_json_member(out, "value_range");
      append_json_range(out, h.value_range);
      out += '}';
    }
    out += ']';
  }
  out += '}';
}

}  // namespace

void append_design_table(std::string& out, const DesignReport& report) {
  const DesignResult& r = *report.result;
  append_padded(out, "Target", kCaptionWidth, false);
  out += target_text(report.target) + '\n';
  if (report.tolerance) {
    append_padded(out, "Tolerance", kCaptionWidth, false);
    out += tolerance_as_read(*report.tolerance) + '\n';
  }
  if (r.failure == DesignFailure::unreachable) return;  // the message says why
  append_exact(out, r);
  append_padded(out, "Candidates", kCaptionWidth, false);
  if (r.candidates.empty()) {
    out += "none\n";
    return;
  }
  out += std::string(series_name(report.series)) + " values, best first\n";
  out += "  ";
  append_padded(out, kInputFields[input_index(Quantity::inductance)].caption, kPartWidth, true);
  append_padded(out, kInputFields[input_index(Quantity::capacitance)].caption, kPartWidth, true);
  append_padded(out, "Fres (GHz)", kResonanceWidth, true);
  append_padded(out, "Error", kErrorWidth, true);
  for (int n = 1; n <= 3; ++n) append_padded(out, harmonic_caption(n), kHarmonicWidth, true);
  out += '\n';
  for (const DesignCandidate& c : r.candidates) append_candidate_row(out, c);
}

void append_design_json(std::string& out, const DesignReport& report) {
  const DesignTarget& t = report.target;
  const DesignResult& r = *report.result;
  const bool harmonic = t.kind == TargetKind::harmonic;
  out += '{';
  append_json_member(out, "target");
  out += '{';
  append_json_member(out, "kind");
  append_json_string(out, harmonic ? "harmonic" : "resonance");
  append_json_member(out, "n");
  append_json_number(out, harmonic ? std::optional<double>(t.n) : std::nullopt);
  append_json_member(out, "type");
  append_json_text(out, harmonic ? std::optional<std::string_view>(kind_name(t.type)) : std::nullopt);
  append_json_member(out, "value");
  append_json_number(out, t.value);
  append_json_member(out, "unit");
  append_json_string(out, target_unit(t));
  out += '}';
  append_json_member(out, "series");
  append_json_string(out, series_name(report.series));
  if (report.tolerance) {
    append_json_member(out, "tolerance");
    append_tolerance_json(out, *report.tolerance);
  }
  append_json_member(out, "exact");
  append_json_parts(out, {"lp_nh", r.exact_Lp}, {"cp_pf", r.exact_Cp});
  append_json_member(out, "candidates");
  out += '[';
  for (std::size_t i = 0; i < r.candidates.size(); ++i) {
    if (i > 0) out += ',';
    append_candidate_json(out, r.candidates[i], report.series);
  }
  out += ']';
  append_json_member(out, "error");
  append_json_text(out, r.ok() ? std::nullopt : std::optional<std::string_view>(r.message));
  out += "}\n";
}

}  // namespace veltrane::cli
