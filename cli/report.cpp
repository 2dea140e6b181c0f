// SPDX-License-Identifier: MIT
#include "report.h"

#include <cmath>
#include <cstddef>
#include <iterator>
#include <string_view>

#include "parts_report.h"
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
  out += shortest_text(*v);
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

void append_json_text(std::string& out, std::optional<std::string_view> text) {
  if (text) {
    append_json_string(out, *text);
  } else {
    out += "null";
  }
}

void append_json_parts(std::string& out, const JsonNumber& lp, const JsonNumber& cp) {
  out += '{';
  for (const JsonNumber* part : {&lp, &cp}) {
    append_json_member(out, part->name);
    append_json_number(out, part->value);
  }
  out += '}';
}

void append_tolerance_json(std::string& out, const Tolerance& tolerance) {
  append_json_parts(out, {"lp_pct", tolerance.lp_percent}, {"cp_pct", tolerance.cp_percent});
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

constexpr std::size_t kCaptionWidth = 20;
constexpr std::size_t kColumnWidth = 12;

// The members of the ten texts, separated by commas.
void append_text_member_list(std::string& out, const DisplayTexts& texts) {
  for (std::size_t i = 0; i < kDisplayOrder.size(); ++i) {
    append_json_member(out, kDisplayOrder[i].name);
    append_json_text(out, is_produced(texts, i) ? std::optional<std::string_view>(text_at(texts, i))
                                                : std::nullopt);
  }
}

// The members of the ten texts and "error" (null when `error` is), without
// the closing brace.
void append_text_members(std::string& out, const DisplayTexts& texts, std::optional<std::string_view> error) {
  out += '{';
  append_text_member_list(out, texts);
  append_json_member(out, "error");
  append_json_text(out, error);
}

std::optional<std::string_view> error_of(const DisplayTexts& texts) {
  if (texts.complete()) return std::nullopt;
  return texts.message;
}


std::optional<std::string_view> kind_text(const std::optional<ReactanceKind>& kind,
                                          std::string_view (*text)(ReactanceKind) noexcept) {
  if (!kind) return std::nullopt;
  return text(*kind);
}

// The numbers of a harmonic after its value and unit, in their order.
struct HarmonicNumber {
  std::string_view name;
  std::optional<double> HarmonicAnalysis::*value;
};
constexpr HarmonicNumber kHarmonicNumbers[] = {
    {"reactance_ohm", &HarmonicAnalysis::reactance_ohm},
    {"susceptance_ms", &HarmonicAnalysis::susceptance_ms},
    {"ratio_to_resonance", &HarmonicAnalysis::ratio_to_resonance},
    {"resistance_ohm", &HarmonicAnalysis::resistance_ohm},
    {"impedance_ohm", &HarmonicAnalysis::impedance_ohm},
    {"phase_deg", &HarmonicAnalysis::phase_deg},
    {"parallel_resistance_ohm", &HarmonicAnalysis::parallel_resistance_ohm},
};

void append_harmonic(std::string& out, const HarmonicAnalysis& h, bool with_tolerance,
                     const PartsReport* parts = nullptr) {
  out += '{';
  append_json_member(out, "n");
  append_json_number(out, h.n);
  append_json_member(out, "freq_ghz");
  append_json_number(out, h.freq_ghz);
  append_json_member(out, "type");
  append_json_text(out, kind_text(h.kind, kind_name));
  append_json_member(out, "value");
  append_json_number(out, h.value);
  append_json_member(out, "unit");
  append_json_text(out, kind_text(h.kind, kind_unit));
  for (const HarmonicNumber& number : kHarmonicNumbers) {
    append_json_member(out, number.name);
    append_json_number(out, h.*number.value);
  }
  if (with_tolerance) {
    append_json_member(out, "verdict");
    out += verdict_json(h.verdict);
    append_json_member(out, "value_range");
    append_json_range(out, h.value_range);
  }
  if (parts) append_harmonic_part_members(out, *parts, static_cast<std::size_t>(h.n - 1));
  out += '}';
}

}  // namespace

namespace {

// The members after "error": the inputs, the resonance and the harmonics,
// then the closing brace and the line end.
void append_number_members(std::string& out, const Numbers& numbers) {
  const InputReading* reading = numbers.reading;
  const NetworkAnalysis* analysis = numbers.analysis;
  const auto input = [&](std::size_t i) {
    return reading && reading->was_read(i) ? std::optional<double>(reading->inputs.*kInputFields[i].member)
                                           : std::nullopt;
  };
  append_json_member(out, "inputs");
  out += '{';
  for (std::size_t i = 0; i < kInputFields.size(); ++i) {
    append_json_member(out, kInputFields[i].data_name);
    append_json_number(out, input(i));
  }
  out += '}';
  append_json_member(out, "resonance_ghz");
  append_json_number(out, analysis ? analysis->resonance_ghz : std::nullopt);
  // The resonance of the lossy network; null without losses.
  const LossyResonance* lossy =
      analysis && analysis->lossy_resonance ? &*analysis->lossy_resonance : nullptr;
  const auto lossy_number = [lossy](double LossyResonance::*member) {
    return lossy ? std::optional<double>(lossy->*member) : std::nullopt;
  };
  const auto lossy_optional = [lossy](std::optional<double> LossyResonance::*member) {
    return lossy ? lossy->*member : std::nullopt;
  };
  append_json_member(out, "zero_phase_ghz");
  append_json_number(out, lossy_number(&LossyResonance::zero_phase_ghz));
  append_json_member(out, "peak_ghz");
  append_json_number(out, lossy_number(&LossyResonance::peak_ghz));
  append_json_member(out, "unloaded_q");
  append_json_number(out, lossy_optional(&LossyResonance::unloaded_q));
  append_json_member(out, "bandwidth_ghz");
  append_json_number(out, lossy_optional(&LossyResonance::bandwidth_ghz));
  append_json_member(out, "loaded_q");
  append_json_number(out, lossy_optional(&LossyResonance::loaded_q));
  append_json_member(out, "loaded_bandwidth_ghz");
  append_json_number(out, lossy_optional(&LossyResonance::loaded_bandwidth_ghz));
  const bool with_tolerance = analysis && analysis->tolerance;
  if (with_tolerance) {
    append_json_member(out, "tolerance");
    append_tolerance_json(out, *analysis->tolerance);
    append_json_member(out, "resonance_range_ghz");
    append_json_range(out, analysis->resonance_range);
  }
  if (numbers.parts) append_parts_members(out, *numbers.parts);
  append_json_member(out, "harmonics");
  out += '[';
  for (std::size_t n = 0; n < kHarmonicCaptions.size(); ++n) {
    if (n > 0) out += ',';
    if (analysis) {
      append_harmonic(out, analysis->harmonics[n], with_tolerance, numbers.parts);
      continue;
    }
    // Not analysed: only the frequency, when it was read.
    HarmonicAnalysis h;
    h.n = static_cast<int>(n) + 1;
    if (input(input_index(Quantity::frequency))) {
      const double gn = reading->inputs.freq * static_cast<double>(n + 1);
      if (std::isfinite(gn)) h.freq_ghz = gn;
    }
    append_harmonic(out, h, false, numbers.parts);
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
  append_text_members(out, texts, error_of(texts));
  append_number_members(out, numbers);
}

void append_json_refused(std::string& out, std::string_view message) {
  append_text_members(out, DisplayTexts{}, message);
  append_number_members(out, Numbers{});
}

void append_lossy_lines(std::string& out, const NetworkAnalysis& a) { out += lossy_lines_text(a); }

void append_tolerance_lines(std::string& out, const NetworkAnalysis& a) {
  if (!a.tolerance) return;
  out += "Tolerance: " + tolerance_as_read(*a.tolerance) + '\n';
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
  for (std::size_t n = 0; n < kHarmonicCaptions.size(); ++n) {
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

std::string count_word(std::size_t count) {
  constexpr std::string_view kWords[] = {"no", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
  static_assert(std::size(kWords) > kInputFields.size(), "a word for the count of input fields");
  return count < std::size(kWords) ? std::string(kWords[count]) : std::to_string(count);
}

void append_printable(std::string& out, std::string_view text) {
  for (const char ch : text) out += (ch >= ' ' && ch <= '~') ? ch : '?';
}

}  // namespace veltrane::cli
