// SPDX-License-Identifier: MIT
#include "requests.h"

#include <cstddef>
#include <string_view>

#include "design_report.h"
#include "options.h"
#include "report.h"
#include "yield_report.h"
#include "veltrane/analysis.h"
#include "veltrane/captions.h"
#include "veltrane/chart.h"
#include "veltrane/design.h"
#include "veltrane/details.h"
#include "veltrane/exports.h"
#include "veltrane/extra_fields.h"
#include "veltrane/texts.h"

namespace veltrane::cli {
namespace {

// Answers requests that arrive as texts: it reads the options and inputs, runs the calculation and
// returns the result as JSON, CSV, SVG or file text. The readers return an empty optional on
// success and a finished Reply on refusal, so each request passes on the first refusal it meets.
// Options are checked before the input fields, and the order of those calls decides which problem
// is reported when there are several. Values are written into the caller's variables, which count
// only once the reader has succeeded. The functions share no state, so each request stands alone.
constexpr std::string_view kGridTogether = "sweep: give start, stop and points together, or none of them";

// A field of -1 means that the refusal concerns no input field; the field refusals pass the index
// of the one that failed.
Reply refused(Refusal refusal, std::string message, int field = -1) {
  return {std::move(message), refusal, field};
}

Reply option_refused(std::string_view option, std::string_view wanted, const std::string& text) {
  constexpr std::size_t kShownBytes = 40;
  std::string message = std::string(option) + ": " + std::string(wanted) + ", not '";
  // The text is cut to 40 bytes before it is cleaned. A cut through a multi-byte character does no
  // harm, because each of its bytes becomes '?' anyway.
  append_printable(message, std::string_view(text).substr(0, kShownBytes));
  message += "'";
  return refused(Refusal::option, message);
}

// The quality factors into `q`, or the refusal of one that cannot be read.
std::optional<Reply> read_quality(const Extras& extras, QualityFactors& q) {
  // A factor that was not given leaves `q` as it was, whereas one given but unreadable is refused
  // and does not count as absent.
  if (extras.ql) {
    q.inductor = read_quality_factor(*extras.ql);
    if (!q.inductor) return option_refused("ql", kQualityFactorRule, *extras.ql);
  }
  if (extras.qc) {
    q.capacitor = read_quality_factor(*extras.qc);
    if (!q.capacitor) return option_refused("qc", kQualityFactorRule, *extras.qc);
  }
  return std::nullopt;
}

// One part's tolerance percentage into `percent` (0, an exact part, when not
// given), or the refusal of one that cannot be read.
std::optional<Reply> read_percent(const std::optional<std::string>& text, double& percent) {
  if (!text) return std::nullopt;
  const std::optional<double> read = read_tolerance_percent(*text);
  if (!read) return option_refused("tolerance", kTolerancePercentRule, *text);
  percent = *read;
  return std::nullopt;
}

std::optional<Reply> read_tolerance(const Extras& extras, std::optional<Tolerance>& tolerance) {
  if (!extras.tolerance_lp && !extras.tolerance_cp) return std::nullopt;
  // With only one percentage given, the other part counts as exact: 5 for Lp alone gives {5, 0}.
  // The result is stored only after both have been read, so a refusal leaves `tolerance`
  // untouched.
  Tolerance t{0, 0};
  if (auto r = read_percent(extras.tolerance_lp, t.lp_percent)) return r;
  if (auto r = read_percent(extras.tolerance_cp, t.cp_percent)) return r;
  tolerance = t;
  return std::nullopt;
}

// The grid given into `grid` (none when nothing is given), or the refusal of
// one that is not valid.
std::optional<Reply> read_grid(const GridTexts& given, std::optional<FrequencyGrid>& grid) {
  if (!given.start && !given.stop && !given.points) return std::nullopt;
  // Reached only when at least one of the three is given, so a partial grid is refused rather than
  // filled up with defaults.
  if (!given.start || !given.stop || !given.points) {
    return refused(Refusal::option, std::string(kGridTogether));
  }
  // The three are joined into the start:stop:points form, so read_frequency_grid applies its rules
  // here as well; "1", "10" and 50 become "1:10:50".
  const std::string text = *given.start + ":" + *given.stop + ":" + std::to_string(*given.points);
  // A colon inside start or stop would shift the parts of the joined text, so such a text is not
  // parsed and `grid` stays empty, which leads to the refusal below. That requires the caller to
  // pass an empty `grid`.
  if (given.start->find(':') == std::string::npos && given.stop->find(':') == std::string::npos) {
    grid = read_frequency_grid(text);
  }
  if (grid) return std::nullopt;
  return option_refused("sweep", "give " + frequency_grid_rule("start", "stop"), text);
}

std::optional<Reply> check_reference(double z0_ohm) {
  if (is_valid_reference(z0_ohm)) return std::nullopt;
  return refused(Refusal::option, "z0: " + std::string(kReferenceRule));
}

std::optional<Reply> read_fields(const InputTexts& texts, InputReading& reading) {
  // The reading is stored even when it failed; the refusal takes its message and field from it.
  reading = read_inputs(texts);
  if (reading.ok()) return std::nullopt;
  return refused(Refusal::field, reading.message, reading.failed_field);
}

// One calculation as veltrane-calc makes it: the ten texts with the numbers
// read, and the analysis when all three were read.
struct Calculation {
  DisplayTexts texts;
  std::optional<NetworkAnalysis> analysis;
};

Calculation calculation(const InputTexts& texts, const QualityFactors& quality,
                        const std::optional<Tolerance>& tolerance) {
  Calculation c{run_calculate(texts, quality), std::nullopt};
  // The condition is that the inputs were read, not that all ten texts were produced, so there can
  // be an analysis beside a calculation that stopped early.
  if (c.texts.reading.ok()) c.analysis = analyse_network(c.texts.reading.inputs, tolerance, quality);
  return c;
}

// The calculation at FREQ for a chart into `c`, or why there is none.
std::optional<Reply> chart_calculation(const InputTexts& texts, const Extras& extras, Calculation& c) {
  QualityFactors quality;
  std::optional<Tolerance> tolerance;
  // Success guarantees that c.analysis is set, because calculation() makes it whenever the reading
  // is ok. Both chart requests dereference it on the strength of that.
  if (auto r = read_quality(extras, quality)) return r;
  if (auto r = read_tolerance(extras, tolerance)) return r;
  c = calculation(texts, quality, tolerance);
  if (c.texts.reading.ok()) return std::nullopt;
  return refused(Refusal::field, c.texts.reading.message, c.texts.reading.failed_field);
}

// Removes one line end at most, so that a JSON line can be handed out as a bare value.
std::string without_line_end(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// Passes on either the file's text or its error, with `what` naming the kind of file in the
// message.
Reply exported(const ExportText& file, std::string_view what) {
  if (!file.ok()) return refused(Refusal::file, "no " + std::string(what) + " written: " + file.error);
  return {file.text};
}

Reply drawn(std::string svg, std::string_view what) {
  // An empty drawing is how the renderers tell that there was nothing to draw, so it becomes a
  // refusal and not an empty reply.
  if (svg.empty()) {
    return refused(Refusal::file,
                   "no " + std::string(what) + " written: the calculation stopped before the network");
  }
  return {std::move(svg)};
}

constexpr std::string_view kYieldNeedsTolerance = "yield: give the tolerance the boards' parts are drawn within";

// The yield's options into `options`, or the refusal of one it does not take.
std::optional<Reply> read_yield_options(const YieldTexts& given, Options& options) {
  // Stored before it is tested, so after a refusal `options` is partly filled and must be dropped,
  // as yield_json does by returning.
  options.yield_samples = read_yield_samples(given.samples);
  if (!options.yield_samples) return option_refused("samples", yield_samples_rule(), given.samples);
  // Blanks around the word are ignored when it is read, but a refusal quotes the text as it was
  // given.
  const std::optional<YieldDistribution> distribution = read_distribution(trim_spaces_and_tabs(given.distribution));
  if (!distribution) return option_refused("distribution", "give uniform or normal", given.distribution);
  options.distribution = *distribution;
  // Without a seed the value that Options starts with stays in force.
  if (given.seed) {
    const std::optional<std::uint64_t> seed = read_yield_seed(*given.seed);
    if (!seed) return option_refused("seed", yield_seed_rule(), *given.seed);
    options.seed = *seed;
  }
  for (const std::string& text : given.windows) {
    const YieldWindowReading reading = read_yield_window(text);
    if (!reading.ok()) return refused(Refusal::option, "window: " + reading.message);
    // The reference is to the harmonic's own slot: harmonic 2 uses windows[1]. A filled slot means
    // that an earlier text named the same harmonic, which is refused so that the later window does
    // not silently replace the first.
    std::optional<YieldWindow>& window = options.windows[static_cast<std::size_t>(reading.harmonic - 1)];
    if (window) {
      return refused(Refusal::option, "window: a second window at " +
                                          std::string(harmonic_caption(reading.harmonic)) + ": give one per harmonic");
    }
    window = reading.window;
  }
  return std::nullopt;
}

}  // namespace

Reply yield_json(const InputTexts& texts, const YieldTexts& given, const Extras& extras, unsigned threads) {
  Options options;
  // A tolerance is optional for the other requests but required here, so an empty result after a
  // successful read is refused as well.
  if (auto r = read_tolerance(extras, options.tolerance)) return *r;
  if (!options.tolerance) return refused(Refusal::option, std::string(kYieldNeedsTolerance));
  if (auto r = read_yield_options(given, options)) return *r;
  const DisplayTexts shown = run_calculate(texts);
  if (!shown.reading.ok()) return refused(Refusal::field, shown.reading.message, shown.reading.failed_field);
  // Inputs that were read can still stop the calculation before all texts are made; that is
  // refused as an option, because no single field is at fault.
  if (!shown.complete()) return refused(Refusal::option, shown.message);
  const std::optional<YieldResult> result = yield_of(options, shown.reading, threads);
  if (!result->ok()) return refused(Refusal::option, result->message);
  // The member alone, out of the object veltrane-calc writes it into.
  constexpr std::string_view kMember = "{\"yield\":";
  constexpr std::string_view kObjectEnd = "}\n";
  // append_yield_json adds its member to an object that is already closed, so it is given an empty
  // one with a line end.
  std::string out = "{}\n";
  append_yield_json(out, &*result);
  // Cuts 9 characters from the front and 2 from the end: {"yield":{"a":1}} with its line end is 18
  // long, which leaves the 7 of {"a":1}. The lengths hold only while "yield" is the sole member,
  // written without blanks.
  return {out.substr(kMember.size(), out.size() - kMember.size() - kObjectEnd.size())};
}

CalculateReply calculate_json(const InputTexts& texts, const Extras& extras) {
  QualityFactors quality;
  std::optional<Tolerance> tolerance;
  if (auto r = read_quality(extras, quality)) return {*r, {}};
  if (auto r = read_tolerance(extras, tolerance)) return {*r, {}};
  const Calculation c = calculation(texts, quality, tolerance);
  std::string line;
  // The pointers refer to `c`, which outlives this call. The analysis is null when an input was
  // not read, and the numbers that depend on it are then null.
  append_json(line, c.texts, {&c.texts.reading, c.analysis ? &*c.analysis : nullptr});
  CalculateReply out{{without_line_end(line)}, {}};
  // An unreadable field marks the reply as refused but keeps its JSON, whose "error" holds the
  // message, and the table is filled in as well. An unreadable option above returns without
  // either.
  if (!c.texts.reading.ok()) {
    out.reply.refusal = Refusal::field;
    out.reply.field = c.texts.reading.failed_field;
  }
  append_table(out.table, c.texts);
  // Both additions need the analysis and follow the table, the losses before the tolerance.
  if (c.analysis) append_lossy_lines(out.table, *c.analysis);
  if (c.analysis) append_tolerance_lines(out.table, *c.analysis);
  return out;
}

SweepReply sweep(std::string_view lp, std::string_view cp, const GridTexts& given, const Extras& extras) {
  QualityFactors quality;
  std::optional<FrequencyGrid> grid;
  InputReading reading;
  if (auto r = read_quality(extras, quality)) return {*r, {}, {}};
  if (auto r = read_grid(given, grid)) return {*r, {}, {}};
  // read_grid accepts a grid that is missing altogether, but a sweep has no default range, so that
  // case is refused here.
  if (!grid) {
    return {refused(Refusal::option, std::string(kGridTogether)), {}, {}};
  }
  if (auto r = read_fields(InputTexts{"", lp, cp}, reading)) return {*r, {}, {}};
  SweepReply out;
  out.points = sweep_network(reading.inputs, grid->from_ghz, grid->to_ghz, grid->points, quality);
  out.reply.text = sweep_csv(out.points);
  // A failure within the sweep is not a refusal: the CSV is returned along with the message.
  out.failure = sweep_failure_message(out.points);
  return out;
}

Reply design_json(const std::string& target_text, const InputTexts& texts, const std::string& series_text,
                  const Extras& extras) {
  const TargetReading target = read_target(target_text);
  if (!target.ok()) return refused(Refusal::option, "target: " + target.message);
  const std::optional<ESeries> series = read_series(series_text);
  if (!series) return option_refused("series", kSeriesRule, series_text);
  std::optional<Tolerance> tolerance;
  if (auto r = read_tolerance(extras, tolerance)) return *r;
  const DesignResult result = design_from_texts(target.target, texts, *series, tolerance);
  // Only a search with nothing to find is refused. Any other failure stays in the result and goes
  // to append_design_json, so the caller has to look for it in the JSON.
  if (result.failure == DesignFailure::nothing_to_find) return refused(Refusal::option, result.message);
  std::string out;
  append_design_json(out, {target.target, *series, tolerance, &result});
  return {without_line_end(out)};
}

Reply touchstone(const InputTexts& texts, int ports, double z0_ohm, const GridTexts& given,
                 const Extras& extras) {
  QualityFactors quality;
  std::optional<FrequencyGrid> grid;
  InputReading reading;
  if (auto r = read_quality(extras, quality)) return *r;
  if (auto r = read_grid(given, grid)) return *r;
  // Checked before the form is chosen below, where anything other than 1 would be taken as a
  // two-port.
  if (ports != 1 && ports != 2) return refused(Refusal::option, "ports: give 1 (.s1p) or 2 (.s2p)");
  if (auto r = check_reference(z0_ohm)) return *r;
  if (auto r = read_fields(texts, reading)) return *r;
  // A grid that was given wins over the default one. The default is derived from FREQ, so a FREQ
  // of 0 leaves no grid and needs start, stop and points; with a FREQ of 1 it runs from 0.1 to 30.
  if (!grid && reading.inputs.freq > 0) grid = default_grid(reading.inputs.freq);
  if (!grid) {
    return refused(Refusal::file, "no Touchstone file written: its frequencies run from FREQ/10 to 30 FREQ; "
                                  "give a FREQ above 0 or start, stop and points");
  }
  const auto form = ports == 1 ? TouchstoneForm::one_port : TouchstoneForm::two_port;
  return exported(write_touchstone(reading.inputs, *grid, form, z0_ohm, quality), "Touchstone file");
}

Reply spice(const InputTexts& texts, const Extras& extras) {
  QualityFactors quality;
  InputReading reading;
  if (auto r = read_quality(extras, quality)) return *r;
  // Fields are read after the quality factors, so with both wrong the reply names the factor.
  if (auto r = read_fields(texts, reading)) return *r;
  return exported(write_spice_subcircuit(reading.inputs, quality), "SPICE subcircuit");
}

Reply reactance_chart_svg(const InputTexts& texts, const Extras& extras) {
  Calculation c;
  if (auto r = chart_calculation(texts, extras, c)) return *r;
  // The analysis can be dereferenced because chart_calculation returned no refusal.
  return drawn(render_chart_svg(*c.analysis, chart_options(c.texts)), "chart");
}

Reply smith_chart_svg(const InputTexts& texts, double z0_ohm, const GridTexts& given, const Extras& extras) {
  std::optional<FrequencyGrid> grid;
  Calculation c;
  if (auto r = check_reference(z0_ohm)) return *r;
  if (auto r = read_grid(given, grid)) return *r;
  if (auto r = chart_calculation(texts, extras, c)) return *r;
  // Without a grid the sweep keeps its default values and render_smith_svg receives those; unlike
  // in sweep(), a missing grid is no error here.
  SmithSweep sweep;
  if (grid) sweep = {grid->from_ghz, grid->to_ghz, grid->points};
  return drawn(render_smith_svg(*c.analysis, chart_options(c.texts), z0_ohm, sweep), "Smith chart");
}

}  // namespace veltrane::cli
