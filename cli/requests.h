// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrane/calculate.h"
#include "veltrane/sweep.h"

// veltrane-calc's requests as functions, for the bindings (Python, npm): the
// texts as typed in, what veltrane-calc writes for them out, errors as
// values. No function throws.
namespace veltrane::cli {

// The texts a request may take besides the three fields, as typed; a
// missing tolerance makes its part exact, both missing none at all.
struct Extras {
  std::optional<std::string> ql, qc, tolerance_lp, tolerance_cp;
};

// A frequency grid as given: all three or none.
struct GridTexts {
  std::optional<std::string> start, stop;
  std::optional<std::uint64_t> points;
};

enum class Refusal {
  none,
  option,  // an option's text or value cannot be taken (QL, tolerance, z0, ...)
  field,   // a field's text cannot be read
  file,    // the file cannot be made for the network
};

// What a request gives: the JSON line (without its line end) or the file,
// or the message of its refusal.
struct Reply {
  std::string text;
  Refusal refusal = Refusal::none;
  int field = -1;  // Refusal::field: the index of the field not read
  bool ok() const { return refusal == Refusal::none; }
};

// One line of --json, and the table veltrane-calc prints. A field that
// cannot be read is refused with the line (its message in "error") as text;
// a calculation that stops is not refused.
struct CalculateReply {
  Reply reply;
  std::string table;
};
CalculateReply calculate_json(const InputTexts& texts, const Extras& extras);

// --sweep START:STOP:POINTS LP CP: the CSV as text, the points and the
// message for those not calculated ("" when all were).
struct SweepReply {
  Reply reply;
  std::vector<SweepPoint> points;
  std::string failure;
};
SweepReply sweep(std::string_view lp, std::string_view cp, const GridTexts& grid, const Extras& extras);

// --design TARGET --json with the series named ("E24"); the part to find is
// "?". Refused for a target, series or tolerance it does not take and when
// neither part is to be found; a design that fails has its "error".
Reply design_json(const std::string& target, const InputTexts& texts, const std::string& series,
                  const Extras& extras);

// --yield N --json with --distribution, --seed and --window: the member
// "yield", the object alone, evaluated on `threads` threads (0: one per
// hardware thread; the numbers do not depend on it). The options by their
// names without dashes: samples, distribution ("uniform" unless given),
// seed (veltrane-calc's without one), window (one text per harmonic).
// Refused for a missing tolerance, a count, distribution, seed, window or
// tolerance it does not take, a field not read (Refusal::field), a
// calculation that stops at FREQ (its message) and a yield that cannot be
// run (a window in the unit of the other kind).
struct YieldTexts {
  std::string samples;
  std::string distribution = "uniform";
  std::optional<std::string> seed;
  std::vector<std::string> windows;
};
Reply yield_json(const InputTexts& texts, const YieldTexts& yield, const Extras& extras, unsigned threads = 0);

// --touchstone with 1 or 2 ports and the reference impedance, over the grid
// or from FREQ/10 to 30 FREQ.
Reply touchstone(const InputTexts& texts, int ports, double z0_ohm, const GridTexts& grid,
                 const Extras& extras);

// --spice; the frequency may be blank without losses.
Reply spice(const InputTexts& texts, const Extras& extras);

// --chart and --smith as SVG (the Smith chart over the grid when given).
Reply reactance_chart_svg(const InputTexts& texts, const Extras& extras);
Reply smith_chart_svg(const InputTexts& texts, double z0_ohm, const GridTexts& grid, const Extras& extras);

}  // namespace veltrane::cli
