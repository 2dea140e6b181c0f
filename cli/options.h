// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrane/analysis.h"
#include "veltrane/calculate.h"
#include "veltrane/design.h"
#include "veltrane/exports.h"
#include "veltrane/parts.h"
#include "veltrane/sweep.h"
#include "veltrane/yield.h"

namespace veltrane::cli {

// veltrane-calc's exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitInvalidOperation = 1;  // a calculation or a design failed; the message says why
inline constexpr int kExitUsage = 2;             // a usage error, or output that cannot be written

struct Options {
  bool json = false;
  bool csv = false;  // lines of standard input as CSV, not tab-separated
  std::optional<Tolerance> tolerance;
  std::optional<std::string> chart;  // a file name, or "-" for standard output
  std::optional<std::string> smith;  // a file name, or "-" for standard output
  QualityFactors quality;            // --ql and --qc; lossless without them
  std::optional<FrequencyGrid> sweep;
  std::optional<std::string> touchstone;  // a .s1p or .s2p file name, or "-"
  std::optional<std::string> spice;       // a file name, or "-"
  double z0_ohm = kDefaultReferenceOhm;
  std::optional<DesignTarget> design;  // --design: the parts for this target, LP or CP "?"
  ESeries series = ESeries::E24;
  // --yield and what it takes: boards of the network at FREQ with parts
  // drawn within the tolerance.
  std::optional<std::int64_t> yield_samples;
  YieldDistribution distribution = YieldDistribution::uniform;
  std::uint64_t seed = kDefaultYieldSeed;
  std::array<std::optional<YieldWindow>, 3> windows{};  // --window, per harmonic
  Parasitics parasitics;                   // --esl, --esr, --srf-c, --cpar, --rs, --srf-l
  std::optional<std::string> lp_data;      // --lp-data: the inductor measured, in place of LP
  std::optional<std::string> cp_data;      // --cp-data: the capacitor measured, in place of CP
  Fixture fixture = Fixture::series_through;  // --fixture
  std::optional<std::string> part_info;    // --part-info: what a file holds, and nothing else
  bool z0_given = false;                   // --z0: also the line of the insertion loss
  // FREQ LP CP, LP CP (for the sweep and the exports), or none; the text of
  // a part given by a file is empty.
  std::vector<std::string> texts;

  // Whether the parts are not the ideal ones of the texts: parasitics or a file.
  bool real_parts() const noexcept { return !parasitics.none() || lp_data || cp_data; }

  bool has_frequency() const noexcept { return texts.size() == kInputFields.size(); }
};

// What the command line asks for: `options` to calculate with, or, when
// `done`, nothing more than to end with `status` after writing `out` (the
// help or the version) and `err` (a usage error, one line).
struct ParsedCommandLine {
  Options options;
  bool done = false;
  int status = 0;
  std::string out;
  std::string err;
};

// Reads the arguments (UTF-8, the program name first) with CLI11: the help,
// the version and every usage error are handled there (status 0, or 2 for a
// usage error). An argument that begins with '-' and a digit ("-3.3"), or a
// lone "-", is a text; "--" ends the options.
ParsedCommandLine parse_command_line(int argc, const char* const* argv);

// The names of the texts from the `first` on, separated by blanks: "FREQ LP
// CP", or from 1 on "LP CP".
std::string text_names(std::size_t first = 0);

// The form a --touchstone file name asks for: by its extension (.s1p or
// .s2p, any case) after a name of at least one character, a one-port for
// "-"; empty for any other name (".s1p", "out/.s2p": a hidden file).
std::optional<TouchstoneForm> touchstone_form(std::string_view file);

}  // namespace veltrane::cli
