// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "options.h"
#include "veltrane/calculate.h"
#include "veltrane/yield.h"

namespace veltrane::cli {

// The yield that --yield asks for of the network read from the texts; empty
// without --yield. `threads` 0 is one per hardware thread. Memory that cannot
// be had comes back as a refusal with its message.
std::optional<YieldResult> yield_of(const Options& options, const InputReading& reading, unsigned threads = 0);

// Appends the core's yield lines, each ended by a line feed.
void append_yield_lines(std::string& out, const YieldResult& result);

// Adds the member "yield" to the JSON object `out` ends with ("}\n"):
// samples, seed, distribution, resonance_percentiles_ghz, and per harmonic
// n, type, unit, fraction, interval, unresolved, percentiles ([p5, p50,
// p95] or null) and window (null, or range, fraction and interval); null
// without a yield (`yield` null: the calculation stopped) or for a refused one.
void append_yield_json(std::string& out, const YieldResult* yield);

}  // namespace veltrane::cli
