// SPDX-License-Identifier: MIT
// The npm package's requests: the texts as typed in, what veltrane-calc
// writes for them out. The package's index.js turns numbers into texts and
// replies into results and errors. Every reply is an object:
//
//   { text, field: -1, refusal: "" }      the JSON line or file
//   { text, field, refusal: "input" }     a field that cannot be read (its
//                                         index): text is the JSON line with
//                                         the message in "error" (calculate)
//                                         or the message
//   { text, refusal: "option" }           an option (QL, tolerance, z0, ...)
//                                         it refuses: the message
//   { text, refusal: "export" }           a file that cannot be made: why
//
// calculateJson also gives `table`, the table veltrane-calc prints; sweep
// gives the sweep's columns besides its CSV.
//
//   numberText(value)                                 the shortest round-trip text
//   calculateJson(freq, lp, cp, extras)               the --json line
//   sweepColumns(lp, cp, start, stop, points, extras) the --sweep CSV and columns
//   designJson(target, freq, lp, cp, series, extras)  the --design --json object
//   touchstoneFile(freq, lp, cp, ports, z0, start, stop, points, extras)
//   spiceFile(freq, lp, cp, extras)
//   reactanceChartFile(freq, lp, cp, extras)
//   smithChartFile(freq, lp, cp, z0, start, stop, points, extras)
//
// `extras` is { ql, qc, toleranceLp, toleranceCp }, each a text or null;
// start, stop and points are null or all given.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "design_report.h"
#include "report.h"
#include "veltrane/analysis.h"
#include "veltrane/calculate.h"
#include "veltrane/chart.h"
#include "veltrane/design.h"
#include "veltrane/details.h"
#include "veltrane/exports.h"
#include "veltrane/extra_fields.h"
#include "veltrane/sweep.h"
#include "veltrane/texts.h"

namespace {

using emscripten::val;
using veltrane::InputTexts;

// Why a request gives no result.
struct Refusal {
  std::string kind;  // "input", "option" or "export"
  std::string message;
  int field = -1;
};

val reply(const std::string& text) {
  val out = val::object();
  out.set("text", text);
  out.set("field", -1);
  out.set("refusal", std::string());
  return out;
}

val reply(const Refusal& refusal) {
  val out = val::object();
  out.set("text", refusal.message);
  out.set("field", refusal.field);
  out.set("refusal", refusal.kind);
  return out;
}

std::optional<std::string> optional_text(const val& value) {
  if (value.isString()) return value.as<std::string>();
  return std::nullopt;
}

// The parts the calculation may take besides the three texts, as typed.
struct Extras {
  explicit Extras(const val& extras) {
    if (extras.isUndefined() || extras.isNull()) return;
    ql = optional_text(extras["ql"]);
    qc = optional_text(extras["qc"]);
    tolerance_lp = optional_text(extras["toleranceLp"]);
    tolerance_cp = optional_text(extras["toleranceCp"]);
  }
  std::optional<std::string> ql, qc, tolerance_lp, tolerance_cp;
};

Refusal option_refused(const std::string& option, std::string_view wanted, const std::string& text) {
  std::string message = option + ": " + std::string(wanted) + ", not '";
  veltrane::cli::append_printable(message, text.substr(0, 40));
  message += "'";
  return {"option", message};
}

// The quality factors, or the refusal of one that cannot be read.
std::optional<Refusal> read_quality(const Extras& extras, veltrane::QualityFactors& q) {
  if (extras.ql) {
    q.inductor = veltrane::read_quality_factor(*extras.ql);
    if (!q.inductor) return option_refused("ql", veltrane::kQualityFactorRule, *extras.ql);
  }
  if (extras.qc) {
    q.capacitor = veltrane::read_quality_factor(*extras.qc);
    if (!q.capacitor) return option_refused("qc", veltrane::kQualityFactorRule, *extras.qc);
  }
  return std::nullopt;
}

// The tolerance (none when neither part has one), or the refusal of a
// percentage that cannot be read; a part without one is exact.
std::optional<Refusal> read_tolerance(const Extras& extras, std::optional<veltrane::Tolerance>& tolerance) {
  if (!extras.tolerance_lp && !extras.tolerance_cp) return std::nullopt;
  double percent[2] = {0, 0};
  const std::optional<std::string>* texts[2] = {&extras.tolerance_lp, &extras.tolerance_cp};
  for (int i = 0; i < 2; ++i) {
    if (!*texts[i]) continue;
    const std::optional<double> read = veltrane::read_tolerance_percent(**texts[i]);
    if (!read) return option_refused("tolerance", veltrane::kTolerancePercentRule, **texts[i]);
    percent[i] = *read;
  }
  tolerance = veltrane::Tolerance{percent[0], percent[1]};
  return std::nullopt;
}

// One calculation as veltrane-calc makes it: the ten texts with the numbers
// read, and the analysis when all three were read.
struct Calculation {
  veltrane::DisplayTexts texts;
  std::optional<veltrane::NetworkAnalysis> analysis;
};

Calculation calculation(const InputTexts& texts, const veltrane::QualityFactors& quality,
                        const std::optional<veltrane::Tolerance>& tolerance) {
  Calculation c{veltrane::run_calculate(texts, quality), std::nullopt};
  if (c.texts.reading.ok()) c.analysis = veltrane::analyse_network(c.texts.reading.inputs, tolerance, quality);
  return c;
}

std::string without_line_end(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

val calculate_json(const std::string& freq, const std::string& lp, const std::string& cp, const val& given) {
  const Extras extras(given);
  veltrane::QualityFactors quality;
  std::optional<veltrane::Tolerance> tolerance;
  if (auto refused = read_quality(extras, quality)) return reply(*refused);
  if (auto refused = read_tolerance(extras, tolerance)) return reply(*refused);
  const Calculation c = calculation(InputTexts{freq, lp, cp}, quality, tolerance);
  std::string line;
  veltrane::cli::append_json(line, c.texts, {&c.texts.reading, c.analysis ? &*c.analysis : nullptr});
  std::string table;
  veltrane::cli::append_table(table, c.texts);
  if (c.analysis) veltrane::cli::append_tolerance_lines(table, *c.analysis);
  val out = c.texts.reading.ok()
                ? reply(without_line_end(line))
                : reply(Refusal{"input", without_line_end(line), c.texts.reading.failed_field});
  out.set("table", table);
  return out;
}

// The frequencies given as start, stop and points (null when none is), or
// the refusal of a grid that is not valid.
std::optional<Refusal> read_grid(const val& start, const val& stop, const val& points,
                                 std::optional<veltrane::FrequencyGrid>& grid) {
  const bool none = start.isNull() && stop.isNull() && points.isNull();
  if (none) return std::nullopt;
  if (!start.isString() || !stop.isString() || !points.isNumber()) {
    return Refusal{"option", "sweep: give start, stop and points together, or none of them"};
  }
  const std::string from = start.as<std::string>();
  const std::string to = stop.as<std::string>();
  const std::string text = from + ":" + to + ":" + veltrane::part_text(points.as<double>());
  if (from.find(':') == std::string::npos && to.find(':') == std::string::npos) {
    grid = veltrane::read_frequency_grid(text);
  }
  if (grid) return std::nullopt;
  return option_refused("sweep",
                        "give frequencies with 0 < start < stop (1.9, 1.9GHz, 900MHz) and 2 to " +
                            std::to_string(veltrane::kMaxSweepPoints) + " points, or start = stop and 1 point",
                        text);
}

std::optional<Refusal> check_reference(double z0_ohm) {
  if (veltrane::is_valid_reference(z0_ohm)) return std::nullopt;
  return Refusal{"option", "z0: give the reference impedance in ohms, a finite number above 0"};
}

std::optional<Refusal> read_fields(const InputTexts& texts, veltrane::InputReading& reading) {
  reading = veltrane::read_inputs(texts);
  if (reading.ok()) return std::nullopt;
  return Refusal{"input", reading.message, reading.failed_field};
}

val exported(const veltrane::ExportText& file, const std::string& what) {
  if (!file.ok()) return reply(Refusal{"export", "no " + what + " written: " + file.error});
  return reply(file.text);
}

val touchstone_file(const std::string& freq, const std::string& lp, const std::string& cp, int ports,
                    double z0_ohm, const val& start, const val& stop, const val& points, const val& given) {
  const Extras extras(given);
  veltrane::QualityFactors quality;
  std::optional<veltrane::FrequencyGrid> grid;
  veltrane::InputReading reading;
  if (auto refused = read_quality(extras, quality)) return reply(*refused);
  if (auto refused = read_grid(start, stop, points, grid)) return reply(*refused);
  if (ports != 1 && ports != 2) return reply(Refusal{"option", "ports: give 1 (.s1p) or 2 (.s2p)"});
  if (auto refused = check_reference(z0_ohm)) return reply(*refused);
  if (auto refused = read_fields(InputTexts{freq, lp, cp}, reading)) return reply(*refused);
  if (!grid && reading.inputs.freq > 0) grid = veltrane::default_grid(reading.inputs.freq);
  if (!grid) {
    return reply(Refusal{"export", "no Touchstone file written: its frequencies run from FREQ/10 to 30 FREQ; "
                                   "give a FREQ above 0 or start, stop and points"});
  }
  const auto form = ports == 1 ? veltrane::TouchstoneForm::one_port : veltrane::TouchstoneForm::two_port;
  return exported(veltrane::write_touchstone(reading.inputs, *grid, form, z0_ohm, quality), "Touchstone file");
}

val spice_file(const std::string& freq, const std::string& lp, const std::string& cp, const val& given) {
  const Extras extras(given);
  veltrane::QualityFactors quality;
  veltrane::InputReading reading;
  if (auto refused = read_quality(extras, quality)) return reply(*refused);
  if (auto refused = read_fields(InputTexts{freq, lp, cp}, reading)) return reply(*refused);
  return exported(veltrane::write_spice_subcircuit(reading.inputs, quality), "SPICE subcircuit");
}

// The calculation at FREQ for a chart, or why there is none.
std::optional<Refusal> chart_calculation(const InputTexts& texts, const val& given, Calculation& c) {
  const Extras extras(given);
  veltrane::QualityFactors quality;
  std::optional<veltrane::Tolerance> tolerance;
  if (auto refused = read_quality(extras, quality)) return refused;
  if (auto refused = read_tolerance(extras, tolerance)) return refused;
  c = calculation(texts, quality, tolerance);
  if (c.texts.reading.ok()) return std::nullopt;
  return Refusal{"input", c.texts.reading.message, c.texts.reading.failed_field};
}

val drawn(const std::string& svg, const std::string& what) {
  if (svg.empty()) return reply(Refusal{"export", "no " + what + " written: the calculation stopped before the network"});
  return reply(svg);
}

val reactance_chart_file(const std::string& freq, const std::string& lp, const std::string& cp, const val& given) {
  Calculation c;
  if (auto refused = chart_calculation(InputTexts{freq, lp, cp}, given, c)) return reply(*refused);
  return drawn(veltrane::render_chart_svg(*c.analysis, veltrane::chart_options(c.texts)), "chart");
}

val smith_chart_file(const std::string& freq, const std::string& lp, const std::string& cp, double z0_ohm,
                     const val& start, const val& stop, const val& points, const val& given) {
  std::optional<veltrane::FrequencyGrid> grid;
  Calculation c;
  if (auto refused = check_reference(z0_ohm)) return reply(*refused);
  if (auto refused = read_grid(start, stop, points, grid)) return reply(*refused);
  if (auto refused = chart_calculation(InputTexts{freq, lp, cp}, given, c)) return reply(*refused);
  veltrane::SmithSweep sweep;
  if (grid) sweep = {grid->from_ghz, grid->to_ghz, grid->points};
  return drawn(veltrane::render_smith_svg(*c.analysis, veltrane::chart_options(c.texts), z0_ohm, sweep),
               "Smith chart");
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
                  const val& points, const val& given) {
  const Extras extras(given);
  veltrane::QualityFactors quality;
  std::optional<veltrane::FrequencyGrid> grid;
  veltrane::InputReading reading;
  if (auto refused = read_quality(extras, quality)) return reply(*refused);
  if (auto refused = read_grid(start, stop, points, grid)) return reply(*refused);
  if (!grid) return reply(Refusal{"option", "sweep: give start, stop and points together, or none of them"});
  if (auto refused = read_fields(InputTexts{"", lp, cp}, reading)) return reply(*refused);
  const std::vector<veltrane::SweepPoint> swept =
      veltrane::sweep_network(reading.inputs, grid->from_ghz, grid->to_ghz, grid->points, quality);
  using P = veltrane::SweepPoint;
  const auto value_of = [](veltrane::ReactanceKind kind) {
    return [kind](const P& p) { return p.kind == kind ? p.value : std::nullopt; };
  };
  val types = val::array();
  for (const P& p : swept) types.call<void>("push", p.kind ? std::string(veltrane::kind_name(*p.kind)) : std::string());
  val out = reply(veltrane::sweep_csv(swept));
  out.set("freqGhz", column(swept, [](const P& p) { return std::optional<double>(p.freq_ghz); }));
  out.set("susceptanceMs", column(swept, [](const P& p) { return p.susceptance_ms; }));
  out.set("reactanceOhm", column(swept, [](const P& p) { return p.reactance_ohm; }));
  out.set("impedanceOhm", column(swept, [](const P& p) { return p.impedance_ohm; }));
  out.set("type", types);
  out.set("capacitancePf", column(swept, value_of(veltrane::ReactanceKind::Capacitive)));
  out.set("inductanceNh", column(swept, value_of(veltrane::ReactanceKind::Inductive)));
  out.set("failure", veltrane::sweep_failure_message(swept));
  return out;
}

val design_json(const std::string& target_text, const std::string& freq, const std::string& lp,
                const std::string& cp, const std::string& series_text, const val& given) {
  const veltrane::TargetReading target = veltrane::read_target(target_text);
  if (!target.ok()) return reply(Refusal{"option", "target: " + target.message});
  const std::optional<veltrane::ESeries> series = veltrane::read_series(series_text);
  if (!series) return reply(option_refused("series", "give E6, E12, E24, E48, E96 or E192", series_text));
  std::optional<veltrane::Tolerance> tolerance;
  if (auto refused = read_tolerance(Extras(given), tolerance)) return reply(*refused);
  const veltrane::DesignResult result =
      veltrane::design_from_texts(target.target, InputTexts{freq, lp, cp}, *series, tolerance);
  if (result.failure == veltrane::DesignFailure::nothing_to_find) return reply(Refusal{"option", result.message});
  std::string out;
  veltrane::cli::append_design_json(out, {target.target, *series, tolerance, &result});
  return reply(without_line_end(out));
}

}  // namespace

EMSCRIPTEN_BINDINGS(veltrane_package) {
  emscripten::function("numberText", &veltrane::shortest_text);
  emscripten::function("calculateJson", &calculate_json);
  emscripten::function("sweepColumns", &sweep_columns);
  emscripten::function("designJson", &design_json);
  emscripten::function("touchstoneFile", &touchstone_file);
  emscripten::function("spiceFile", &spice_file);
  emscripten::function("reactanceChartFile", &reactance_chart_file);
  emscripten::function("smithChartFile", &smith_chart_file);
}
