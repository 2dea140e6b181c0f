// SPDX-License-Identifier: MIT
// One calculation at FREQ as veltrane-calc makes it, for its own output and
// for the Python module: the texts, the analysis and the parts, and the
// table with the lines after it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "options.h"
#include "parts_report.h"
#include "report.h"
#include "veltrane/analysis.h"
#include "veltrane/calculate.h"
#include "veltrane/parts.h"
#include "veltrane/yield.h"

namespace veltrane::cli {

// The texts of the input fields, in the order of kInputFields; a field
// without a text is empty.
InputTexts input_texts(const std::vector<std::string>& texts);

// One calculation: the ten texts with the numbers read, and the analysis
// when asked for.
struct Calculation {
  DisplayTexts texts;
  std::optional<NetworkAnalysis> analysis;
  std::optional<RealCalculation> real;  // with real parts or --z0
};

// The calculation of `texts` with the options' losses, tolerance, Z0 and
// parts; the analysis only when `with_analysis` and every text was read.
Calculation calculate(const std::vector<std::string>& texts, const Options& options, bool with_analysis,
                      const RealParts& parts);

// What the parts add to the table and the JSON; nothing without real parts or --z0.
PartsReport parts_report(const Calculation& c, const Options& options);

// The numbers the JSON line writes of `c`.
Numbers numbers_of(const Calculation& c, const PartsReport& parts);

// Appends the plain table with the lines after it: the lossy network's, the
// tolerance's, the parts' and the yield's (`yield` may be null).
void append_table_and_lines(std::string& out, const Calculation& c, const PartsReport& parts,
                            const YieldResult* yield);

}  // namespace veltrane::cli
