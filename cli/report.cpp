// SPDX-License-Identifier: MIT
#include "report.h"

#include <charconv>
#include <cmath>
#include <cstddef>

#include "veltrane/details.h"
#include "veltrane/texts.h"

namespace veltrane::cli {

// Shortest round-trip form; a value that is not finite is null (never
// produced, but JSON has no other spelling for it).
void append_json_number(std::string& out, std::optional<double> v) {
  if (!v || !std::isfinite(*v)) {
    out += "null";
    return;
  }
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, *v);
  out.append(buf, r.ptr);
}

void append_json_range(std::string& out, const std::optional<ValueRange>& range) {
  if (!range) {
    out += "null";
    return;
  }
  out += '[';
  append_json_number(out, range->min);
  out += ',';
  append_json_number(out, range->max);
  out += ']';
}

void append_tolerance_json(std::string& out, const Tolerance& tolerance) {
  out += "{\"lp_pct\":";
  append_json_number(out, tolerance.lp_percent);
  out += ",\"cp_pct\":";
  append_json_number(out, tolerance.cp_percent);
  out += '}';
}

std::string_view verdict_json(Verdict verdict) {
  switch (verdict) {
    case Verdict::holds: return "\"holds\"";
    case Verdict::may_flip: return "\"may flip\"";
    case Verdict::not_checked: break;
  }
  return "null";
}

void append_padded(std::string& out, std::string_view text, std::size_t width, bool right) {
  const std::size_t pad = text.size() < width ? width - text.size() : 0;
  if (right) out.append(pad, ' ');
  out += text;
  if (!right) out.append(pad, ' ');
}

namespace {

bool is_produced(const DisplayTexts& texts, std::size_t index) { return index < texts.produced; }

const std::string& text_at(const DisplayTexts& texts, std::size_t index) {
  return texts.*kDisplayOrder[index].text;
}

// Member names are the program's own identifiers: nothing to escape.
void append_member_name(std::string& out, std::string_view name) {
  out += '"';
  out += name;
  out += "\":";
}

constexpr std::size_t kCaptionWidth = 20;
constexpr std::size_t kColumnWidth = 12;

// The members of the ten texts, separated by commas.
void append_text_member_list(std::string& out, const DisplayTexts& texts) {
  for (std::size_t i = 0; i < kDisplayOrder.size(); ++i) {
    if (i > 0) out += ',';
    append_member_name(out, kDisplayOrder[i].name);
    if (is_produced(texts, i)) {
      append_json_string(out, text_at(texts, i));
    } else {
      out += "null";
    }
  }
}

// The members of the ten texts and "error" (null when `error` is), without
// the closing brace.
void append_text_members(std::string& out, const DisplayTexts& texts, const std::string_view* error) {
  out += '{';
  append_text_member_list(out, texts);
  out += ',';
  append_member_name(out, "error");
  if (error) {
    append_json_string(out, *error);
  } else {
    out += "null";
  }
}

const std::string_view* error_of(const DisplayTexts& texts, const std::string_view& message) {
  return texts.complete() ? nullptr : &message;
}


void append_harmonic(std::string& out, const HarmonicAnalysis& h, bool with_tolerance) {
  out += "{\"n\":";
  out += static_cast<char>('0' + h.n);
  out += ",\"freq_ghz\":";
  append_json_number(out, h.freq_ghz);
  out += ",\"type\":";
  if (h.kind) {
    append_json_string(out, kind_name(*h.kind));
  } else {
    out += "null";
  }
  out += ",\"value\":";
  append_json_number(out, h.value);
  out += ",\"unit\":";
  if (h.kind) {
    append_json_string(out, kind_unit(*h.kind));
  } else {
    out += "null";
  }
  out += ",\"reactance_ohm\":";
  append_json_number(out, h.reactance_ohm);
  out += ",\"susceptance_ms\":";
  append_json_number(out, h.susceptance_ms);
  out += ",\"ratio_to_resonance\":";
  append_json_number(out, h.ratio_to_resonance);
  out += ",\"resistance_ohm\":";
  append_json_number(out, h.resistance_ohm);
  out += ",\"impedance_ohm\":";
  append_json_number(out, h.impedance_ohm);
  out += ",\"phase_deg\":";
  append_json_number(out, h.phase_deg);
  out += ",\"parallel_resistance_ohm\":";
  append_json_number(out, h.parallel_resistance_ohm);
  if (with_tolerance) {
    out += ",\"verdict\":";
    out += verdict_json(h.verdict);
    out += ",\"value_range\":";
    append_json_range(out, h.value_range);
  }
  out += '}';
}

}  // namespace

namespace {

// The members after "error": the inputs, the resonance and the harmonics,
// then the closing brace and the line end.
void append_number_members(std::string& out, const Numbers& numbers) {
  const InputReading* reading = numbers.reading;
  const NetworkAnalysis* analysis = numbers.analysis;
  const auto input = [&](Quantity quantity) {
    const std::size_t i = input_index(quantity);
    return reading && reading->was_read(i) ? std::optional<double>(reading->inputs.*kInputFields[i].member)
                                           : std::nullopt;
  };
  out += ",\"inputs\":{\"freq_ghz\":";
  append_json_number(out, input(Quantity::frequency));
  out += ",\"lp_nh\":";
  append_json_number(out, input(Quantity::inductance));
  out += ",\"cp_pf\":";
  append_json_number(out, input(Quantity::capacitance));
  out += "},\"resonance_ghz\":";
  append_json_number(out, analysis ? analysis->resonance_ghz : std::nullopt);
  // The resonance of the lossy network; null without losses.
  const LossyResonance* lossy =
      analysis && analysis->lossy_resonance ? &*analysis->lossy_resonance : nullptr;
  out += ",\"zero_phase_ghz\":";
  append_json_number(out, lossy ? std::optional<double>(lossy->zero_phase_ghz) : std::nullopt);
  out += ",\"loaded_q\":";
  append_json_number(out, lossy ? lossy->loaded_q : std::nullopt);
  out += ",\"bandwidth_ghz\":";
  append_json_number(out, lossy ? lossy->bandwidth_ghz : std::nullopt);
  const bool with_tolerance = analysis && analysis->tolerance;
  if (with_tolerance) {
    out += ",\"tolerance\":";
    append_tolerance_json(out, *analysis->tolerance);
    out += ",\"resonance_range_ghz\":";
    append_json_range(out, analysis->resonance_range);
  }
  out += ",\"harmonics\":[";
  for (std::size_t n = 0; n < 3; ++n) {
    if (n > 0) out += ',';
    if (analysis) {
      append_harmonic(out, analysis->harmonics[n], with_tolerance);
      continue;
    }
    // Not analysed: only the frequency, when it was read.
    HarmonicAnalysis h;
    h.n = static_cast<int>(n) + 1;
    if (input(Quantity::frequency)) {
      const double gn = reading->inputs.freq * static_cast<double>(n + 1);
      if (std::isfinite(gn)) h.freq_ghz = gn;
    }
    append_harmonic(out, h, false);
  }
  out += "]}\n";
}

}  // namespace

void append_text_object(std::string& out, const DisplayTexts& texts) {
  out += '{';
  append_text_member_list(out, texts);
  out += '}';
}

void append_json(std::string& out, const DisplayTexts& texts, const Numbers& numbers) {
  const std::string_view message = texts.message;
  append_text_members(out, texts, error_of(texts, message));
  append_number_members(out, numbers);
}

void append_json_refused(std::string& out, std::string_view message) {
  append_text_members(out, DisplayTexts{}, &message);
  append_number_members(out, Numbers{});
}

void append_tolerance_lines(std::string& out, const NetworkAnalysis& a) {
  for (std::size_t n = 0; n < kHarmonicCaptions.size(); ++n) {
    const std::string text = tolerance_text(a, n);
    if (text.empty()) continue;
    append_padded(out, kHarmonicCaptions[n], 7, false);
    out += text;
    out += '\n';
  }
}

void append_tolerance_columns(std::string& out, const NetworkAnalysis* a) {
  if (!out.empty() && out.back() == '\n') out.pop_back();
  for (std::size_t n = 0; n < 3; ++n) {
    out += '\t';
    if (a) out += tolerance_text(*a, n);
  }
  out += '\n';
}

void append_tab_separated(std::string& out, const DisplayTexts& texts) {
  for (std::size_t i = 0; i < kDisplayOrder.size(); ++i) {
    if (i > 0) out += '\t';
    if (is_produced(texts, i)) out += text_at(texts, i);
  }
  out += '\n';
}

void append_table(std::string& out, const DisplayTexts& texts) {
  // Rows of the window's grid: field indices in display order.
  struct Row {
    std::string_view caption;
    std::size_t fields[3];
  };
  constexpr Row kRows[] = {
      {caption_words(kHarmonicsCaption), {0, 1, 2}},
      {caption_words(kEffectiveValueCaption), {4, 6, 8}},
      {caption_words(kTypeCaption), {5, 7, 9}},
  };
  append_padded(out, "", kCaptionWidth, false);
  for (std::string_view head : kHarmonicCaptions) append_padded(out, head, kColumnWidth, true);
  out += '\n';
  for (const Row& row : kRows) {
    append_padded(out, row.caption, kCaptionWidth, false);
    for (const std::size_t field : row.fields) {
      append_padded(out, is_produced(texts, field) ? text_at(texts, field) : "", kColumnWidth,
                    true);
    }
    out += '\n';
  }
  append_padded(out, kResonanceCaption, kCaptionWidth, false);
  append_padded(out, is_produced(texts, 3) ? text_at(texts, 3) : "", kColumnWidth, true);
  out += '\n';
}

void append_printable(std::string& out, std::string_view text) {
  for (const char ch : text) out += (ch >= ' ' && ch <= '~') ? ch : '?';
}

}  // namespace veltrane::cli
