// SPDX-License-Identifier: MIT
// veltrane-calc's requests for the npm package: the texts as typed in, what
// veltrane-calc writes for them out. The package's index.js turns numbers
// into texts and replies into results and errors. Every reply is
//
//   { text, refusal, field }     refusal "": text is the JSON line or the file;
//                                "option" (QL, tolerance, z0, ...), "input" (a
//                                field that cannot be read, its index in
//                                field) or "export" (a file that cannot be
//                                made): text is the message
//
// with, from calculateJson, `table` (the table veltrane-calc prints; for an
// "input" refusal text is the JSON line, the message in its "error"), and
// from sweepColumns the columns and `failure`.
//
//   numberText(value)                                 the shortest round-trip text
//   calculateJson(freq, lp, cp, extras)               the --json line
//   sweepColumns(lp, cp, start, stop, points, extras) the --sweep CSV and columns
//   designJson(target, freq, lp, cp, series, extras)  the --design --json object
//   yieldJson(freq, lp, cp, samples, distribution,     the --yield --json member
//             seed, windows, extras)                   "yield", the object alone
//   touchstoneFile(freq, lp, cp, ports, z0, start, stop, points, extras)
//   spiceFile(freq, lp, cp, extras)
//   reactanceChartFile(freq, lp, cp, extras)
//   smithChartFile(freq, lp, cp, z0, start, stop, points, extras)
//
// `extras` is { ql, qc, toleranceLp, toleranceCp }, each a text or null;
// samples and distribution are texts, seed a text or null, windows an array
// of texts;
// start and stop are texts or null, points a whole number or null.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "requests.h"
#include "veltrane/calculate.h"
#include "veltrane/sweep.h"
#include "veltrane/texts.h"

namespace {

using emscripten::val;
using veltrane::InputTexts;
using veltrane::cli::Refusal;
using veltrane::cli::Reply;

const char* refusal_name(Refusal refusal) {
  switch (refusal) {
    case Refusal::none: return "";
    case Refusal::option: return "option";
    case Refusal::field: return "input";
    case Refusal::file: return "export";
  }
  return "option";
}

val reply_object(const Reply& reply) {
  val out = val::object();
  out.set("text", reply.text);
  out.set("refusal", val(refusal_name(reply.refusal)));
  out.set("field", reply.field);
  return out;
}

std::optional<std::string> optional_text(const val& value) {
  if (value.isString()) return value.as<std::string>();
  return std::nullopt;
}

veltrane::cli::Extras extras_of(const val& extras) {
  if (extras.isUndefined() || extras.isNull()) return {};
  return {optional_text(extras["ql"]), optional_text(extras["qc"]), optional_text(extras["toleranceLp"]),
          optional_text(extras["toleranceCp"])};
}

veltrane::cli::GridTexts grid_of(const val& start, const val& stop, const val& points) {
  // A count beyond the whole numbers a double holds exactly stands for more
  // points than any sweep takes.
  constexpr double kLargestWhole = 9007199254740992.0;  // 2^53
  std::optional<std::uint64_t> count;
  if (points.isNumber()) {
    const double n = points.as<double>();
    count = n >= 0 && n <= kLargestWhole ? static_cast<std::uint64_t>(n) : UINT64_MAX;
  }
  return {optional_text(start), optional_text(stop), count};
}

val calculate_json(const std::string& freq, const std::string& lp, const std::string& cp, const val& extras) {
  const veltrane::cli::CalculateReply c = veltrane::cli::calculate_json(InputTexts{freq, lp, cp}, extras_of(extras));
  val out = reply_object(c.reply);
  out.set("table", c.table);
  return out;
}

// A column of the sweep: each point's value, null where its cell is empty.
template <class Cell>
val column(const std::vector<veltrane::SweepPoint>& points, Cell cell) {
  val out = val::array();
  for (const veltrane::SweepPoint& p : points) {
    const std::optional<double> v = cell(p);
    out.call<void>("push", v ? val(*v) : val::null());
  }
  return out;
}

val sweep_columns(const std::string& lp, const std::string& cp, const val& start, const val& stop,
                  const val& points, const val& extras) {
  const veltrane::cli::SweepReply swept = veltrane::cli::sweep(lp, cp, grid_of(start, stop, points), extras_of(extras));
  val out = reply_object(swept.reply);
  using P = veltrane::SweepPoint;
  const auto value_of = [](veltrane::ReactanceKind kind) {
    return [kind](const P& p) { return p.kind == kind ? p.value : std::nullopt; };
  };
  val types = val::array();
  for (const P& p : swept.points) {
    types.call<void>("push", p.kind ? std::string(veltrane::kind_name(*p.kind)) : std::string());
  }
  out.set("freqGhz", column(swept.points, [](const P& p) { return std::optional<double>(p.freq_ghz); }));
  out.set("susceptanceMs", column(swept.points, [](const P& p) { return p.susceptance_ms; }));
  out.set("reactanceOhm", column(swept.points, [](const P& p) { return p.reactance_ohm; }));
  out.set("impedanceOhm", column(swept.points, [](const P& p) { return p.impedance_ohm; }));
  out.set("type", types);
  out.set("capacitancePf", column(swept.points, value_of(veltrane::ReactanceKind::Capacitive)));
  out.set("inductanceNh", column(swept.points, value_of(veltrane::ReactanceKind::Inductive)));
  out.set("failure", swept.failure);
  return out;
}

val design_json(const std::string& target, const std::string& freq, const std::string& lp, const std::string& cp,
                const std::string& series, const val& extras) {
  return reply_object(veltrane::cli::design_json(target, InputTexts{freq, lp, cp}, series, extras_of(extras)));
}

// The boards are evaluated on this thread: the module has no others.
val yield_json(const std::string& freq, const std::string& lp, const std::string& cp, const std::string& samples,
               const std::string& distribution, const val& seed, const val& windows, const val& extras) {
  veltrane::cli::YieldTexts given{samples, distribution, optional_text(seed), {}};
  const unsigned count = windows.isArray() ? windows["length"].as<unsigned>() : 0;
  for (unsigned i = 0; i < count; ++i) {
    if (const std::optional<std::string> text = optional_text(windows[i])) given.windows.push_back(*text);
  }
  return reply_object(veltrane::cli::yield_json(InputTexts{freq, lp, cp}, given, extras_of(extras), 1));
}

val touchstone_file(const std::string& freq, const std::string& lp, const std::string& cp, int ports,
                    double z0_ohm, const val& start, const val& stop, const val& points, const val& extras) {
  return reply_object(veltrane::cli::touchstone(InputTexts{freq, lp, cp}, ports, z0_ohm,
                                                grid_of(start, stop, points), extras_of(extras)));
}

val spice_file(const std::string& freq, const std::string& lp, const std::string& cp, const val& extras) {
  return reply_object(veltrane::cli::spice(InputTexts{freq, lp, cp}, extras_of(extras)));
}

val reactance_chart_file(const std::string& freq, const std::string& lp, const std::string& cp, const val& extras) {
  return reply_object(veltrane::cli::reactance_chart_svg(InputTexts{freq, lp, cp}, extras_of(extras)));
}

val smith_chart_file(const std::string& freq, const std::string& lp, const std::string& cp, double z0_ohm,
                     const val& start, const val& stop, const val& points, const val& extras) {
  return reply_object(veltrane::cli::smith_chart_svg(InputTexts{freq, lp, cp}, z0_ohm,
                                                     grid_of(start, stop, points), extras_of(extras)));
}

}  // namespace

EMSCRIPTEN_BINDINGS(veltrane_package) {
  emscripten::function("numberText", &veltrane::shortest_text);
  emscripten::function("calculateJson", &calculate_json);
  emscripten::function("sweepColumns", &sweep_columns);
  emscripten::function("designJson", &design_json);
  emscripten::function("yieldJson", &yield_json);
  emscripten::function("touchstoneFile", &touchstone_file);
  emscripten::function("spiceFile", &spice_file);
  emscripten::function("reactanceChartFile", &reactance_chart_file);
  emscripten::function("smithChartFile", &smith_chart_file);
}
