// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrane/analysis.h"
#include "veltrane/calculate.h"

namespace veltrane::cli {

struct PartsReport;

// The numbers behind one calculation: the texts as read, and the analysis
// when all three could be read; with real parts or --z0, what they add.
struct Numbers {
  const InputReading* reading = nullptr;
  const NetworkAnalysis* analysis = nullptr;
  const PartsReport* parts = nullptr;
};

// Appends the texts as one JSON object on one line: the ten fields in display
// order (null when not produced), "error" (null or the message), then "inputs", "resonance_ghz" and "harmonics" (with a tolerance also
// "tolerance", "resonance_range_ghz" and per harmonic "verdict" and
// "value_range"). Numbers are shortest round-trip; anything not computed is
// null.
void append_json(std::string& out, const DisplayTexts& texts, const Numbers& numbers);

// Appends a line that could not be calculated as a JSON object like the
// above: every text and number null, "error" the message.
void append_json_refused(std::string& out, std::string_view message);

// Appends the ten texts separated by tabs on one line; unproduced ones are empty.
void append_tab_separated(std::string& out, const DisplayTexts& texts);

// Appends the texts as an aligned table with the window's captions.
void append_table(std::string& out, const DisplayTexts& texts);

// Appends the lossy network's own lines (lossy_lines_text): nothing without
// losses.
void append_lossy_lines(std::string& out, const NetworkAnalysis& analysis);

// With a tolerance, appends the tolerance as read ("Tolerance: Lp ±5 %, Cp
// ±5 %"), then one line per computed harmonic, "2 Fo   " and its tolerance_text.
void append_tolerance_lines(std::string& out, const NetworkAnalysis& analysis);

// Appends a tab and the tolerance_text of each harmonic, before the line end
// that append_tab_separated wrote.
void append_tolerance_columns(std::string& out, const NetworkAnalysis* analysis);

// Appends a number in its shortest round-trip form, or null for one not
// given or not finite.
void append_json_number(std::string& out, std::optional<double> v);

// Appends a text as a JSON string, or null when there is none.
void append_json_text(std::string& out, std::optional<std::string_view> text);

// Appends [min, max], or null.
void append_json_range(std::string& out, const std::optional<ValueRange>& range);

// Appends the ten texts as a JSON object of their fields in display order,
// each null when not produced.
void append_text_object(std::string& out, const DisplayTexts& texts);

// A named number of a JSON object.
struct JsonNumber {
  std::string_view name;
  std::optional<double> value;
};

// Appends an object of the two parts' numbers: {"lp_nh":3.3,"cp_pf":2.2}.
void append_json_parts(std::string& out, const JsonNumber& lp, const JsonNumber& cp);

// Appends a tolerance as {"lp_pct":…,"cp_pct":…}.
void append_tolerance_json(std::string& out, const Tolerance& tolerance);

// A harmonic's verdict as JSON: "holds", "may flip", or null when not checked.
std::string_view verdict_json(Verdict verdict);

// Appends `text` padded with blanks to `width`, on the left when `right`.
void append_padded(std::string& out, std::string_view text, std::size_t width, bool right);

// A count as a word: "one", "two", "three", ... up to "nine"; digits above.
std::string count_word(std::size_t count);

// Appends `text` with every byte outside printable ASCII replaced by '?'.
void append_printable(std::string& out, std::string_view text);

}  // namespace veltrane::cli
