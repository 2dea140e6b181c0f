// SPDX-License-Identifier: MIT
// veltrane-calc: the window's Calculate command for scripts.
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "calculation.h"
#include "design_report.h"
#include "console.h"
#include "fields.h"
#include "lines.h"
#include "options.h"
#include "parts_report.h"
#include "report.h"
#include "yield_report.h"
#include "veltrane/analysis.h"
#include "veltrane/calculate.h"
#include "veltrane/chart.h"
#include "veltrane/design.h"
#include "veltrane/exports.h"
#include "veltrane/parts.h"
#include "veltrane/sweep.h"

namespace {

using veltrane::cli::kExitInvalidOperation;
using veltrane::cli::kExitOk;
using veltrane::cli::kExitUsage;
using veltrane::cli::LineFormat;
using veltrane::cli::Options;

void write(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

void report_failure(std::string_view message, long long line_number) {
  std::string line = "veltrane-calc: ";
  if (line_number > 0) line += "line " + std::to_string(line_number) + ": ";
  line += message;
  line += '\n';
  write(stderr, line);
}

bool stdin_is_terminal() {
#ifdef _WIN32
  return _isatty(_fileno(stdin)) != 0;
#else
  return isatty(STDIN_FILENO) != 0;
#endif
}

using veltrane::cli::Calculation;
using veltrane::cli::calculate;
using veltrane::cli::input_texts;
using veltrane::cli::numbers_of;
using veltrane::cli::parts_report;

std::string chart_of(const Calculation& c, const Options& options) {
  if (!c.analysis) return {};
  if (options.real_parts()) return veltrane::render_real_chart_svg(*c.real, veltrane::chart_options(c.texts));
  return veltrane::render_chart_svg(*c.analysis, veltrane::chart_options(c.texts));
}

// The Smith chart over the --sweep grid, or the exports' default grid.
std::string smith_of(const Calculation& c, const Options& options) {
  if (!c.analysis) return {};
  veltrane::SmithSweep sweep;
  if (options.sweep) sweep = {options.sweep->from_ghz, options.sweep->to_ghz, options.sweep->points};
  if (options.real_parts()) {
    const std::optional<veltrane::SmithChartData> data =
        veltrane::real_smith_chart_data(*c.real, veltrane::chart_options(c.texts), options.z0_ohm, sweep);
    return data ? veltrane::render_smith_svg(*data) : std::string();
  }
  return veltrane::render_smith_svg(*c.analysis, veltrane::chart_options(c.texts), options.z0_ohm, sweep);
}

// Writes a file; false (with the message written) when it cannot be written.
bool write_file(const std::string& path, std::string_view text, std::string_view what) {
  std::FILE* file = veltrane::cli::open_for_writing(path);
  bool ok = file != nullptr;
  if (ok) {
    ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    ok = std::fclose(file) == 0 && ok;
  }
  if (!ok) {
    std::string line = "veltrane-calc: cannot write the ";
    line += what;
    line += " to '";
    veltrane::cli::append_printable(line, path);
    line += "'\n";
    write(stderr, line);
  }
  return ok;
}

// The worse of two exit statuses.
int worse(int a, int b) { return a > b ? a : b; }

// Who writes to standard output: the one output given "-", else the sweep's
// CSV, else the table (or JSON) of the calculation at FREQ.
enum class StandardOutput { none, table, sweep, chart, smith, touchstone, spice };

StandardOutput standard_output(const Options& o) {
  if (o.chart && *o.chart == "-") return StandardOutput::chart;
  if (o.smith && *o.smith == "-") return StandardOutput::smith;
  if (o.touchstone && *o.touchstone == "-") return StandardOutput::touchstone;
  if (o.spice && *o.spice == "-") return StandardOutput::spice;
  if (o.sweep) return StandardOutput::sweep;
  return o.has_frequency() ? StandardOutput::table : StandardOutput::none;
}

// An export to its file or standard output; 1 (with the cause) when the
// network cannot be exported, 2 when the file cannot be written.
int put_export(const veltrane::ExportText& file, const std::string& path, std::string_view what) {
  if (!file.ok()) {
    report_failure("no " + std::string(what) + " written: " + file.error, 0);
    return kExitInvalidOperation;
  }
  if (path == "-") {
    write(stdout, file.text);
    return kExitOk;
  }
  return write_file(path, file.text, what) ? kExitOk : kExitUsage;
}

int write_sweep(const veltrane::NetworkInputs& network, const veltrane::FrequencyGrid& grid,
                const veltrane::QualityFactors& quality) {
  const std::vector<veltrane::SweepPoint> points =
      veltrane::sweep_network(network, grid.from_ghz, grid.to_ghz, grid.points, quality);
  write(stdout, veltrane::sweep_csv(points));
  std::fflush(stdout);
  const std::string failure = veltrane::sweep_failure_message(points);
  if (failure.empty()) return kExitOk;
  report_failure(failure, 0);
  return kExitInvalidOperation;
}

// The network with its real parts, for the sweep and the exports.
veltrane::RealNetworkInputs real_network(const veltrane::NetworkInputs& inputs, const veltrane::RealParts& parts) {
  veltrane::RealNetworkInputs net;
  net.inputs = inputs;
  net.quality = parts.quality;
  net.parasitics = parts.parasitics;
  net.measured_inductor = parts.measured_inductor;
  net.measured_capacitor = parts.measured_capacitor;
  return net;
}

int write_real_sweep(const veltrane::RealNetworkInputs& network, const veltrane::FrequencyGrid& grid) {
  const veltrane::RealSweep sweep = veltrane::sweep_real_network(network, grid);
  if (!sweep.ok()) {
    report_failure(sweep.message, 0);
    return kExitInvalidOperation;
  }
  write(stdout, veltrane::sweep_csv(sweep.points));
  std::fflush(stdout);
  const std::string failure = veltrane::sweep_failure_message(sweep.points);
  if (failure.empty()) return kExitOk;
  report_failure(failure, 0);
  return kExitInvalidOperation;
}

int write_touchstone(const Options& o, const veltrane::NetworkInputs& network, const veltrane::RealParts& parts) {
  veltrane::FrequencyGrid grid;
  if (o.sweep) {
    grid = *o.sweep;
  } else if (network.freq > 0) {
    grid = veltrane::default_grid(network.freq);
  } else {
    report_failure("no Touchstone file written: its frequencies run from FREQ/10 to 30 FREQ; "
                   "give a FREQ above 0 or --sweep FROM:TO:POINTS",
                   0);
    return kExitInvalidOperation;
  }
  const veltrane::TouchstoneForm form = *veltrane::cli::touchstone_form(*o.touchstone);
  const veltrane::ExportText file =
      parts.ideal() ? veltrane::write_touchstone(network, grid, form, o.z0_ohm, o.quality)
                    : veltrane::write_touchstone_real(real_network(network, parts), grid, form, o.z0_ohm);
  return put_export(file, *o.touchstone, "Touchstone file");
}

// The texts read for the sweep and the exports when nothing was calculated
// at FREQ: LP CP, with FREQ before them when given.
veltrane::InputReading read_network(const Options& o) {
  std::vector<std::string> texts = o.texts;
  if (!o.has_frequency()) texts.insert(texts.begin(), std::string());  // FREQ not given
  return veltrane::read_inputs(input_texts(texts));
}

// The sweep and the exports of the network read from the texts. `reported`
// tells that a failure to read them was already written.
int write_network_outputs(const Options& o, StandardOutput out, const veltrane::InputReading& reading,
                          bool reported, const veltrane::RealParts& parts) {
  if (!reading.ok()) {
    if (!reported) report_failure(reading.message, 0);
    return kExitInvalidOperation;
  }
  int status = kExitOk;
  if (o.sweep && out == StandardOutput::sweep) {
    status = parts.ideal() ? write_sweep(reading.inputs, *o.sweep, o.quality)
                           : write_real_sweep(real_network(reading.inputs, parts), *o.sweep);
  }
  if (o.touchstone) status = worse(status, write_touchstone(o, reading.inputs, parts));
  if (o.spice) {
    const veltrane::ExportText file = parts.ideal()
                                          ? veltrane::write_spice_subcircuit(reading.inputs, o.quality)
                                          : veltrane::write_spice_real(real_network(reading.inputs, parts));
    status = worse(status, put_export(file, *o.spice, "SPICE subcircuit"));
  }
  return status;
}

int calculate_arguments(const Options& options, const veltrane::RealParts& parts) {
  const StandardOutput out = standard_output(options);
  const bool network_outputs = options.sweep || options.touchstone || options.spice;
  int status = kExitOk;
  bool reported = false;
  std::optional<veltrane::InputReading> reading;  // the texts as the calculation read them
  // The calculation at FREQ, for the table, the JSON or the chart.
  if (out == StandardOutput::table || options.chart || options.smith) {
    const bool with_analysis = options.json || options.tolerance || options.chart || options.smith ||
                               !options.quality.lossless();
    const Calculation c = calculate(options.texts, options, with_analysis, parts);
    const veltrane::cli::PartsReport report = parts_report(c, options);
    reading = c.texts.reading;
    status = c.texts.complete() ? kExitOk : kExitInvalidOperation;
    const std::string chart_svg = options.chart ? chart_of(c, options) : std::string();
    const std::optional<veltrane::YieldResult> yield =
        c.texts.complete() ? veltrane::cli::yield_of(options, c.texts.reading) : std::nullopt;
    std::string text;
    if (out == StandardOutput::chart) {
      text = chart_svg;
    } else if (out == StandardOutput::smith) {
      text = smith_of(c, options);
    } else if (out == StandardOutput::table && options.json) {
      veltrane::cli::append_json(text, c.texts, numbers_of(c, report));
      if (options.yield_samples) veltrane::cli::append_yield_json(text, yield ? &*yield : nullptr);
    } else if (out == StandardOutput::table) {
      veltrane::cli::append_table_and_lines(text, c, report, yield ? &*yield : nullptr);
    }
    write(stdout, text);
    std::fflush(stdout);
    if (!c.texts.complete()) report_failure(c.texts.message, 0);
    reported = !c.texts.complete();
    if (yield && !yield->ok()) {
      report_failure(yield->message, 0);
      status = worse(status, kExitInvalidOperation);
    }

    if (options.chart && out != StandardOutput::chart) {
      if (!chart_svg.empty() && !write_file(*options.chart, chart_svg, "chart")) status = kExitUsage;
    }
    if (options.chart && chart_svg.empty()) {
      write(stderr, "veltrane-calc: no chart written: the calculation stopped before the network\n");
    }
    if (options.smith) {
      const std::string svg = smith_of(c, options);
      if (svg.empty()) {
        write(stderr, "veltrane-calc: no Smith chart written: the calculation stopped before the network\n");
        status = worse(status, kExitInvalidOperation);
      } else if (out != StandardOutput::smith && !write_file(*options.smith, svg, "Smith chart")) {
        status = kExitUsage;
      }
    }
  }
  if (network_outputs) {
    if (!reading) reading = read_network(options);
    status = worse(status, write_network_outputs(options, out, *reading, reported, parts));
  }
  return status;
}

// The result row of a line that was not calculated: every text empty.
void append_refused(std::string& out, std::string_view problem, const Options& options) {
  if (options.json) {
    veltrane::cli::append_json_refused(out, problem);
    return;
  }
  veltrane::cli::append_tab_separated(out, veltrane::DisplayTexts{});
  if (options.tolerance) veltrane::cli::append_tolerance_columns(out, nullptr);
}

// One calculation per line; output is flushed whenever no more input is
// waiting, so a script feeding lines one by one gets each answer at once.
int calculate_lines(const Options& options, const veltrane::RealParts& parts) {
  std::ios::sync_with_stdio(false);
  const LineFormat format = options.csv ? LineFormat::csv : LineFormat::tabs;
  if (stdin_is_terminal()) {
    std::string prompt = "veltrane-calc: reading lines of " + veltrane::cli::text_names() + " ";
    prompt += options.csv ? "as CSV" : "separated by tabs";
#ifdef _WIN32
    prompt += "; end with Ctrl-Z, Enter\n";
#else
    prompt += "; end with Ctrl-D\n";
#endif
    write(stderr, prompt);
  }
  const bool with_numbers = options.json || options.tolerance;
  constexpr std::size_t kFlushAt = 1 << 16;
  std::string chunk;
  std::string out;
  long long line_number = 0;
  int status = kExitOk;
  veltrane::cli::LineFields line;
  const auto fail = [&](std::string_view message, long long number) {
    write(stdout, out);
    out.clear();
    std::fflush(stdout);
    report_failure(message, number);
    status = kExitInvalidOperation;
  };
  const auto one_line = [&](std::string_view rest) {
    ++line_number;
    // A file saved by a Windows editor may begin with a UTF-8 byte order mark.
    if (line_number == 1 && rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
    if (veltrane::cli::is_blank_line(rest)) {
      line.fields.assign(veltrane::kInputFields.size(), std::string{});
      line.problem.clear();
    } else {
      veltrane::cli::split_line(rest, format, line);
      if (line_number == 1 && format == LineFormat::csv && line.problem.empty() &&
          veltrane::cli::is_header(line.fields)) {
        return;
      }
    }
    const std::string problem = veltrane::cli::line_problem(line_number, line, format);
    if (!problem.empty()) {
      append_refused(out, problem, options);
      fail(problem, 0);
      return;
    }
    const Calculation c = calculate(line.fields, options, with_numbers, parts);
    if (options.json) {
      veltrane::cli::append_json(out, c.texts, numbers_of(c, parts_report(c, options)));
    } else {
      veltrane::cli::append_tab_separated(out, c.texts);
      if (options.tolerance) veltrane::cli::append_tolerance_columns(out, c.analysis ? &*c.analysis : nullptr);
    }
    if (!c.texts.complete()) fail(c.texts.message, line_number);
  };
  while (std::getline(std::cin, chunk)) {
    veltrane::cli::for_each_line(chunk, one_line);
    if (out.size() >= kFlushAt || std::cin.rdbuf()->in_avail() <= 0) {
      write(stdout, out);
      out.clear();
      if (std::cin.rdbuf()->in_avail() <= 0) std::fflush(stdout);
    }
    if (std::ferror(stdout)) break;  // nowhere to write the rest to
  }
  write(stdout, out);
  std::fflush(stdout);
  return status;
}

// The parts for a target: the exact part and the candidates, as a table or
// one JSON object. Nothing to find is a usage error; a target that cannot be
// met, or a frequency or given part that cannot be read, fails with status 1.
int calculate_design(const std::vector<std::string>& texts, const Options& options) {
  const veltrane::DesignResult result =
      options.parasitics.none()
          ? veltrane::design_from_texts(*options.design, input_texts(texts), options.series, options.tolerance)
          : veltrane::design_with_parasitics(*options.design, input_texts(texts), options.parasitics,
                                             options.series);
  if (result.failure == veltrane::DesignFailure::nothing_to_find) {
    std::string line = "veltrane-calc: " + result.message + " (see --help)\n";
    write(stderr, line);
    return kExitUsage;
  }
  const veltrane::cli::DesignReport report{*options.design, options.series, options.tolerance,
                                           &result};
  std::string out;
  if (options.json) {
    veltrane::cli::append_design_json(out, report);
  } else if (result.failure != veltrane::DesignFailure::bad_input) {
    veltrane::cli::append_design_table(out, report);
    if (!options.parasitics.none() && result.exact_Lp && result.exact_Cp) {
      veltrane::RealNetworkInputs exact;
      exact.inputs = {0, *result.exact_Lp, *result.exact_Cp};
      exact.parasitics = options.parasitics;
      for (const veltrane::PartRole role : {veltrane::PartRole::inductor, veltrane::PartRole::capacitor}) {
        const std::string line = veltrane::part_line(role, exact);
        if (!line.empty()) out += line + '\n';
      }
    }
  }
  write(stdout, out);
  std::fflush(stdout);
  if (result.ok()) return kExitOk;
  report_failure(result.message, 0);
  return kExitInvalidOperation;
}

// --part-info: what the file holds as a part; 1 for a file that holds none,
// 2 for one that cannot be read.
int show_part_info(const Options& options) {
  const veltrane::cli::LoadedPart loaded = veltrane::cli::load_part(*options.part_info, options.fixture);
  if (!loaded.part) {
    report_failure(loaded.message, 0);
    return loaded.status;
  }
  std::string out;
  veltrane::cli::append_part_info(out, veltrane::part_info(*loaded.part, loaded.ports, options.fixture), options.json);
  write(stdout, out);
  return kExitOk;
}

// Output that could not be written is a failure, never a silent success.
int finish(int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    write(stderr, "veltrane-calc: cannot write the output\n");
    return kExitUsage;
  }
  return status;
}

int run(int argc, const char* const* argv) {
  const veltrane::cli::ParsedCommandLine parsed = veltrane::cli::parse_command_line(argc, argv);
  if (parsed.done) {
    write(stdout, parsed.out);
    write(stderr, parsed.err);
    return parsed.status;
  }
  const Options& options = parsed.options;
  if (options.part_info) return show_part_info(options);
  const veltrane::cli::LoadedParts loaded = veltrane::cli::load_parts(options);
  if (loaded.status != kExitOk) {
    report_failure(loaded.message, 0);
    return loaded.status;
  }
  const veltrane::RealParts parts = veltrane::cli::real_parts(options, loaded);
  if (options.texts.empty()) return calculate_lines(options, parts);
  if (options.design) return calculate_design(options.texts, options);
  return calculate_arguments(options, parts);
}

}  // namespace

int main(int argc, char** argv) {
  const veltrane::cli::Utf8Console console;
  const std::vector<std::string> arguments = veltrane::cli::utf8_arguments(argc, argv);
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  return finish(run(static_cast<int>(pointers.size()), pointers.data()));
}
