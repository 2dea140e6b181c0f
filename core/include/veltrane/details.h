// SPDX-License-Identifier: MIT
// The texts of a closer look at one calculation: what the tolerance does to
// each harmonic, and the values behind the ten texts with more digits.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrane/analysis.h"
#include "veltrane/calculate.h"
#include "veltrane/extra_fields.h"
#include "veltrane/yield.h"

namespace veltrane {

// What the tolerance does to harmonic n (0, 1, 2), as a sentence fragment:
// "Cap holds  (1.52 to 1.83 pF)" (the range in the window's formats) or
// "may flip (resonance 1.78 to 1.97 GHz)"; empty when the harmonic was not
// computed or no tolerance was checked.
std::string tolerance_text(const NetworkAnalysis& analysis, std::size_t n);

// One harmonic, each text empty where the value was not computed.
struct HarmonicDetails {
  std::string effective_value;     // four significant digits: "0.07373 pF", "12.10 µH"
  std::string reactance;           // X of the impedance: "-1.136 kΩ"
  std::string susceptance;         // B: "880.2 µS"
  std::string ratio_to_resonance;  // "1.017"
  std::string margin;              // how far from the resonance: "+1.72 %", "-46.46 %"
  std::string verdict;             // tolerance_text
  // yield_harmonic_text of the details' yield; kNoYieldWithLosses with a
  // tolerance and losses; else empty.
  std::string yield;
};

// The captions of the lossy lines, in their order.
inline constexpr std::array<std::string_view, 4> kLossyLineCaptions{
    "Zero-phase resonance", "|Z| peak", "Unloaded Q", "-3 dB bandwidth"};

// One line of what the losses make of the resonance: a caption and its value.
struct LossyLine {
  std::string_view caption;
  std::string value;
};

// The lossy network's own lines, from analysis.lossy_resonance, in this
// order, each value with four significant digits:
//   "Zero-phase resonance"  "1.867 GHz"
//   "|Z| peak"              "1.868 GHz, 1.291 kΩ"
//   "Unloaded Q"            "33.34"
//   "-3 dB bandwidth"       "56.02 MHz"
// The Q and the bandwidth read kNoBandwidth where |Z| does not fall by 3 dB
// on both sides of its peak. No lines without losses, nor where the analysis
// shows no resonance (the calculation stopped before it).
std::vector<LossyLine> lossy_lines(const NetworkAnalysis& analysis);

// The value of the Q and of the bandwidth where |Z| does not fall by 3 dB on
// both sides of its peak.
inline constexpr std::string_view kNoBandwidth = "none: |Z| does not fall by 3 dB on both sides";

// The lossy lines as text, each "caption: value" followed by `line_end`.
std::string lossy_lines_text(const NetworkAnalysis& analysis, std::string_view line_end = "\n");

struct Details {
  std::array<HarmonicDetails, 3> harmonics;
  std::string resonance;  // "1.868 GHz"; empty when not shown
  std::vector<LossyLine> lossy;  // lossy_lines
};

// The details of an analysis, each value with four significant digits and
// an SI prefix. Never inf or NaN: a value not computed gives an empty text.
Details details_texts(const NetworkAnalysis& analysis);

// What one part's tolerance percentage must look like, as a refusal says it.
inline constexpr std::string_view kTolerancePercentRule = "give a percentage from 0 to below 100";

// A tolerance as read, for a line that states it: "Lp ±0.5 %, Cp ±0.5 %".
std::string tolerance_as_read(const Tolerance& tolerance);

// How the Lp and Cp tolerance fields were read, for a field that shows it:
// "Lp ±5 %, Cp ±0 %" (a blank field is an exact part); empty when both are
// blank (no tolerance); when a field is refused, its refusal as
// extra_field_refusal says it, one sentence per field:
// "Lp tolerance: give a percentage from 0 to below 100, or leave it blank, not '100'."
std::string tolerance_reading_text(std::string_view lp_tolerance, std::string_view cp_tolerance);

// Everything a details window shows for one calculation: the analysis of the
// numbers read (with the tolerance, when one was read, and the losses), the
// texts it is of (those of the lossy network with losses), its details, how
// the tolerance was read, and a note after a refusal (the calculation's
// message, or why QL or QC was refused). Nothing is analysed from inputs that
// were not all read, nor with a QL or QC that was refused.
struct CalculationDetails {
  std::optional<NetworkAnalysis> analysis;
  DisplayTexts texts;
  Details details;
  std::string tolerance_reading;
  std::string note;
  // run_yield of interactive_yield_request(analysis), when there is one.
  std::optional<YieldResult> yield;
};

// The details of `calculation` with the fields beside it as typed
// (read_extra_fields): with valid QL or QC the calculation is run again
// with the losses, as run_calculate(texts, quality) runs it.
CalculationDetails calculation_details(const Calculation& calculation, const ExtraTexts& extras);

// The histogram of harmonic `harmonic`'s (1, 2, 3) effective value over the
// details' yield, laid out in a box of width x height px; empty without a
// yield.
std::optional<ChartPicture> yield_histogram_in_box(const CalculationDetails& details, int harmonic, int width,
                                                   int height);

}  // namespace veltrane
