// SPDX-License-Identifier: MIT
// The texts every front-end shows or writes: effective values, captions, and
// text escaped for JSON and XML.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "veltrane/calculate.h"
#include "veltrane/captions.h"
#include "veltrane/network.h"

namespace veltrane {

// How many bytes of a typed text a message quotes at most.
inline constexpr std::size_t kQuotedTextBytes = 48;

// The effective value as the window shows it: "  1.67 pF" (two decimals for a
// capacitance), "  4.63 nH", "  33.5 nH", "  484. nH" (an inductance takes
// two decimals below 10.1 nH, one below 100.1 nH, none from there on). Empty
// for a value that is not finite.
std::string effective_value_text(ReactanceKind kind, double value);

// A display text without the blanks it begins with, as it reads inside a
// sentence or a label: "1.67 pF" for "  1.67 pF".
std::string_view without_leading_blanks(std::string_view text) noexcept;

// `text` without the spaces and tabs at its start and its end: how an
// option's text is taken (a tolerance, a quality factor, a design target, a
// series name), which, unlike a field, takes no other Unicode blank.
std::string_view trim_spaces_and_tabs(std::string_view text) noexcept;

// The type word of the window: " Cap" or " Ind".
std::string_view type_text(ReactanceKind kind) noexcept;

// The type as data names it: "capacitive" or "inductive".
std::string_view kind_name(ReactanceKind kind) noexcept;

// The unit of an effective value of that type: "pF" or "nH".
std::string_view kind_unit(ReactanceKind kind) noexcept;

// `value` (in the unit `symbol` stands for: "F", "H", "Hz", "Ω") with
// `digits` significant digits, trailing zeros kept, and the SI prefix that
// leaves 1 to 999 before the point, but none below 10^lowest_exponent:
// 0.07373e-12 F from -12 is "0.07373 pF", 12.1e-6 H from -9 is "12.10 µH",
// 1.8679e9 Hz from 3 is "1.868 GHz". Empty for a value that is not finite.
std::string significant_text(double value, std::string_view symbol, int lowest_exponent,
                             int digits = 4);

// The shortest text that reads back as the same double, as std::to_chars
// writes it: "1.9", "1e-05", "1e+16". Empty for a value that is not finite.
std::string shortest_text(double value);

// The number as shortest round-trip digits followed by a blank and `unit`:
// "1.9 GHz", "3.3 nH".
std::string number_with_unit(double value, std::string_view unit);

// The calculation as plain text for the clipboard, one line per item, the
// parts of a line separated by tabs: each input field's caption, its text as
// typed and its value as read with its unit ("Freq (GHz)", "1900 MHz",
// "1.9 GHz"; "not read" for a field that could not be read), then each of
// the ten texts with its label in display order (empty when not produced),
// then, after a refusal, "Message" and the message. Lines end with
// `line_end`.
std::string results_text(const InputTexts& typed, const DisplayTexts& texts,
                         std::string_view line_end = "\n");

// Appends `text` as a JSON string, quotes included: '"' and '\\' escaped,
// control bytes as \u00XX; every other byte as it is.
void append_json_string(std::string& out, std::string_view text);

// Appends a JSON object member's name and its colon ("name":), after a comma
// unless it is the object's first member (`out` ends with '{').
void append_json_member(std::string& out, std::string_view name);

// Appends `text` for XML character data or an attribute value: & < > "
// escaped, control bytes (not allowed in XML 1.0) as blanks.
void append_xml_text(std::string& out, std::string_view text);

}  // namespace veltrane
