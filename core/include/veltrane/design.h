// SPDX-License-Identifier: MIT
// From the behaviour wanted to the parts: a target (a resonance, or a type and
// effective value at one harmonic), the missing part in closed form, and the
// standard values of the IEC 60063 E series that come closest.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "veltrane/analysis.h"
#include "veltrane/calculate.h"
#include "veltrane/network.h"

namespace veltrane {

enum class ESeries { E6, E12, E24, E48, E96, E192 };

inline constexpr std::array<ESeries, 6> kAllSeries{ESeries::E6,  ESeries::E12, ESeries::E24,
                                                   ESeries::E48, ESeries::E96, ESeries::E192};

// "E6" ... "E192".
std::string_view series_name(ESeries series) noexcept;

// The series named by `text` ("E24", "e24", blanks around allowed); empty for
// any other text.
std::optional<ESeries> read_series(std::string_view text) noexcept;

// What a series name must be, as a refusal says it.
inline constexpr std::string_view kSeriesRule = "give E6, E12, E24, E48, E96 or E192";

// One decade of the series as IEC 60063 lists it, in units of its last
// significant digit: E24 is {10, 11, 12, ..., 91} (1.0 to 9.1), E192 is
// {100, 101, 102, ..., 988} (1.00 to 9.88).
std::span<const int> series_decade(ESeries series) noexcept;

// How many significant digits the series' values have: 2 up to E24, 3 from E48.
int series_digits(ESeries series) noexcept;

// A range of part values, both ends included: nH for an inductor, pF for a
// capacitor.
struct PartRange {
  double min = 0;
  double max = 0;
};

// Every decade from 0.1 pF to 1 uF, and from 0.1 nH to 1 mH.
inline constexpr PartRange kStandardRange{0.1, 1e6};

// The standard values of the series in `range`, ascending: each decade's
// values times its power of ten, correctly rounded ("4.7" is the double
// nearest 4.7). Empty for a range that is empty or not positive.
std::vector<double> standard_values(ESeries series, PartRange range = kStandardRange);

// The standard values just below and just above `value` in `range`; a value
// that is itself a standard value (to nine significant digits) is both.
// Either is empty beyond the ends of the range.
struct StandardNeighbours {
  std::optional<double> below;
  std::optional<double> above;
};
StandardNeighbours standard_neighbours(ESeries series, double value,
                                       PartRange range = kStandardRange);

enum class TargetKind { resonance, harmonic };

// What the network should do: resonate at `value` GHz, or act at harmonic `n`
// as a capacitor of `value` pF (type Capacitive) or an inductor of `value` nH.
struct DesignTarget {
  TargetKind kind = TargetKind::resonance;
  int n = 0;  // 1, 2, 3 for a harmonic; 0 for a resonance
  ReactanceKind type = ReactanceKind::Capacitive;  // a harmonic's only
  double value = 0;
};

// The unit of the target's value: "GHz", "pF" or "nH".
std::string_view target_unit(const DesignTarget& target) noexcept;

// A target, or why the text is not one (`message`, one line in the style of
// the input messages).
struct TargetReading {
  DesignTarget target;
  std::string message;  // empty when the text was read

  bool ok() const noexcept { return message.empty(); }
};

// Reads a target: "fres=VALUE", VALUE read as the frequency field reads its
// text ("fres=2.4", "fres=2400MHz"), or "fo=VALUE", "2fo=VALUE", "3fo=VALUE",
// VALUE an effective value read as the Lp or Cp field reads its text, whose
// unit says the type wanted ("2fo=1.5pF" a capacitor, "fo=12nH" an
// inductor). Names are read in any case, blanks around the text are
// ignored. A bare number (or a prefix alone, "1.5p") is refused, as is a
// value that is not positive. Never throws.
TargetReading read_target(std::string_view text) noexcept;

// The text that typed in a part's field reads back as `value` exactly: the
// shortest round-trip decimal form in fixed notation ("5.6", "1000000").
// Empty for a value that is not finite.
std::string part_text(double value);

enum class DesignFailure {
  none,
  bad_input,        // the frequency or a given part cannot be read, or is not positive
  nothing_to_find,  // neither Lp nor Cp is to be found
  unreachable,      // no positive part meets the target
  no_candidates,    // no pair of standard values in the range acts as the target asks, or
                    // the exact part lies outside the range
};

struct DesignRequest {
  DesignTarget target;
  double freq = 0;            // GHz
  std::optional<double> Lp;   // nH; empty: to be found
  std::optional<double> Cp;   // pF; empty: to be found
  ESeries series = ESeries::E24;
  std::optional<Tolerance> tolerance;  // for the candidates' verdicts
  std::size_t max_candidates = 10;     // when both parts are to be found
  PartRange lp_range = kStandardRange;
  PartRange cp_range = kStandardRange;
};

// One network of standard values (the given part and a standard one, or two
// standard ones).
struct DesignCandidate {
  NetworkInputs inputs;            // freq, Lp, Cp
  double resonance_ghz = 0;
  double achieved = 0;             // what the target measures: Fres in GHz, or the effective value
  double error_percent = 0;        // achieved against the target, signed
  std::string lp_text;             // part_text(Lp), what the Lp field is given
  std::string cp_text;             // part_text(Cp)
  DisplayTexts texts;              // run_calculate of the frequency text, lp_text and cp_text
  std::optional<NetworkAnalysis> analysis;  // with a tolerance: the verdict per harmonic
};

struct DesignResult {
  DesignFailure failure = DesignFailure::none;
  std::string message;                // empty when there are candidates
  std::optional<double> exact_Lp;     // nH, when one part was found in closed form (or given)
  std::optional<double> exact_Cp;     // pF, likewise
  std::vector<DesignCandidate> candidates;  // best first

  bool ok() const noexcept { return failure == DesignFailure::none; }
};

// The part in closed form when exactly one of Lp and Cp is given: the same
// model and pi as the ten texts, so that evaluating the network with it meets
// the target (to rounding). Sets `failure` unreachable, with a message saying
// why and which targets can be reached, when no positive part meets it.
// The candidates are the standard values just below and just above the exact
// part, paired with the given one and ranked. An exact part outside the
// range of standard values (to nine digits at its ends) has none: `failure`
// is no_candidates, the exact parts are set, and the message gives the exact
// part and the range. With both parts to be found,
// `exact_Lp` and `exact_Cp` stay empty and the candidates are the pairs of
// standard values in the ranges that come closest to the target, at most
// `max_candidates`, best first: for a resonance the pairs whose product LC
// comes closest to the one wanted, for a harmonic those whose effective value
// does, among the pairs that act there as the type asked. A pair is a
// candidate only when each of its parts meets the target exactly with a part
// of the other's range (so not 1.5 pF beside an inductor too large to
// matter, for 1.5 pF). Ties go to the smaller Lp. Every candidate's texts are run_calculate's for `freq_text`,
// its lp_text and its cp_text. The request's frequency must be positive and
// the given parts positive (bad_input otherwise). Never throws for any
// number, never returns inf or NaN.
DesignResult design_network(const DesignRequest& request, std::string_view freq_text);

// The target in words: "a resonance at 2.4 GHz", "at 2 Fo a capacitor of
// 1.5 pF", "at Fo an inductor of 12 nH" (six significant digits).
std::string target_text(const DesignTarget& target);

// The error of a candidate for people: a sign and three decimals, "+1.247 %",
// "-0.883 %" ("+0.000 %" for what rounds to 0).
std::string error_text(double percent);

// The exact parts for people, six significant digits: "Lp 3.3 nH, Cp 1.33261
// pF"; "not unique: both parts are to be found" without them.
std::string exact_text(const DesignResult& result);

// One candidate on one line: its parts as typed into the fields, what it
// achieves as the window shows it, and its error: "Lp 3.3 nH, Cp 1.3 pF:
// resonance 2.43 GHz, +1.247 %", "Lp 5.6 nH, Cp 1.8 pF: 2 Fo 1.49 pF Cap,
// -0.883 %". The achieved text is empty where the calculation stopped first.
std::string candidate_text(const DesignTarget& target, const DesignCandidate& candidate);

// Reads the frequency, Lp and Cp texts as the Calculate command does, where a
// part's text "?" (blanks around allowed) marks the part to find, then
// designs as above. A frequency or given part that cannot be read, is missing
// or is not positive gives bad_input with the field's message; no "?" gives
// nothing_to_find.
DesignResult design_from_texts(const DesignTarget& target, const InputTexts& texts,
                               ESeries series = ESeries::E24,
                               std::optional<Tolerance> tolerance = std::nullopt);

}  // namespace veltrane
