// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrane/analysis.h"

namespace veltrane::cli {

struct SweepRange {
  double from_ghz = 0;
  double to_ghz = 0;
  std::size_t points = 0;
};

struct Options {
  bool json = false;
  bool help = false;
  bool version = false;
  std::optional<Tolerance> tolerance;
  std::optional<std::string> chart;  // a file name, or "-" for standard output
  std::optional<SweepRange> sweep;
  std::vector<std::string> texts;  // FREQ LP CP, or none
};

// The command line as options, or `error` (a usage error, one line without
// the program name) when it cannot be used.
struct ParsedCommandLine {
  Options options;
  std::string error;
};

// Reads the command line with CLI11. A text that begins with '-' followed by
// anything but a letter or '-' ("-3.3", "-.5", "-") is a text, not an option;
// "--" ends the options.
ParsedCommandLine parse_command_line(int argc, const char* const* argv);

// "FROM:TO:POINTS": frequencies in GHz with 0 < FROM <= TO, and a whole
// number of points from 1 to kMaxSweepPoints.
std::optional<SweepRange> read_sweep(std::string_view text);

}  // namespace veltrane::cli
