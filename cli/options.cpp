// SPDX-License-Identifier: MIT
#include "options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "report.h"
#include "veltrane/sweep.h"

namespace veltrane::cli {
namespace {

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// CLI11 takes "-.5" or "-µ" for a short option where this program reads a
// text, and "---x" for a text where this program sees an option. Texts of the
// first kind are passed to CLI11 behind a mark that is removed afterwards
// (every argument that already begins with the mark gets one more, so
// removing one is always exact).
constexpr char kMark = '\x01';

bool is_option(std::string_view arg) {
  return arg.size() > 1 && arg[0] == '-' && (arg[1] == '-' || is_letter(arg[1]));
}

bool needs_mark(std::string_view arg) {
  if (!arg.empty() && arg[0] == kMark) return true;
  return arg.size() > 1 && arg[0] == '-' && !is_option(arg);
}

std::string unmarked(std::string s) {
  if (!s.empty() && s[0] == kMark) s.erase(0, 1);
  return s;
}

// A whole text as a finite double, nothing before or after it.
std::optional<double> read_double(std::string_view text) {
  double v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc{} || r.ptr != text.data() + text.size() || !std::isfinite(v)) {
    return std::nullopt;
  }
  return v;
}

std::string in_quotes(std::string_view text) {
  std::string s = "'";
  append_printable(s, text.substr(0, 40));
  s += "'";
  return s;
}

std::string unknown_option(std::string_view arg) { return "unknown option " + in_quotes(arg); }

}  // namespace

std::optional<SweepRange> read_sweep(std::string_view text) {
  const std::size_t first = text.find(':');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = text.find(':', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const std::optional<double> from = read_double(text.substr(0, first));
  const std::optional<double> to = read_double(text.substr(first + 1, second - first - 1));
  const std::string_view count = text.substr(second + 1);
  std::size_t points = 0;
  const auto r = std::from_chars(count.data(), count.data() + count.size(), points);
  if (!from || !to || r.ec != std::errc{} || r.ptr != count.data() + count.size() || count.empty()) {
    return std::nullopt;
  }
  if (!is_valid_sweep(*from, *to, points)) return std::nullopt;
  return SweepRange{*from, *to, points};
}

ParsedCommandLine parse_command_line(int argc, const char* const* argv) {
  ParsedCommandLine parsed;
  Options& o = parsed.options;

  std::vector<std::string> args;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && is_option(arg) && arg.size() > 2 && arg[1] == '-' &&
               !CLI::detail::valid_first_char(arg[2])) {
      parsed.error = unknown_option(arg);
      return parsed;
    }
    std::string s(arg);
    if (needs_mark(arg)) s.insert(s.begin(), kMark);
    args.push_back(std::move(s));
  }
  std::reverse(args.begin(), args.end());  // CLI11 takes the arguments last first

  CLI::App app{"veltrane-calc"};
  app.set_help_flag();
  app.allow_extras(true);
  app.positionals_at_end(false);
  std::string tolerance, sweep, chart;
  app.add_flag("-h,--help", o.help);
  app.add_flag("--version", o.version);
  app.add_flag("--json", o.json);
  CLI::Option* tolerance_option =
      app.add_option("--tolerance", tolerance)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  CLI::Option* chart_option =
      app.add_option("--chart", chart)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  CLI::Option* sweep_option =
      app.add_option("--sweep", sweep)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_option("texts", o.texts);
  try {
    app.parse(args);
  } catch (const CLI::ParseError& e) {
    parsed.error = e.what();
    return parsed;
  }
  // The first of --help, --version and an unknown option decides, as the
  // arguments are read from the left.
  const auto position = [&](std::string_view wanted) {
    for (int i = 1; i < argc; ++i) {
      const std::string_view arg = argv[i];
      if (arg == "--") break;
      if (arg == wanted) return i;
    }
    return argc;
  };
  const int first_flag =
      std::min({position("-h"), position("--help"), position("--version")});
  for (const std::string& extra : app.remaining()) {
    if (extra == "--") continue;
    if (first_flag < position(extra)) {
      o.help = first_flag == position("-h") || first_flag == position("--help");
      o.version = !o.help;
      return parsed;
    }
    parsed.error = unknown_option(unmarked(extra));
    return parsed;
  }
  for (std::string& text : o.texts) text = unmarked(std::move(text));
  if (o.help || o.version) {
    // Only the first of the two counts.
    if (o.help && o.version) o.help = std::min(position("-h"), position("--help")) < position("--version");
    o.version = !o.help;
    return parsed;
  }

  if (tolerance_option->count() > 0) {
    tolerance = unmarked(std::move(tolerance));
    o.tolerance = veltrane::read_tolerance(tolerance);
    if (!o.tolerance) {
      parsed.error = "--tolerance takes PCT or LPCT,CPCT, each from 0 to below 100, not " +
                     in_quotes(tolerance);
      return parsed;
    }
  }
  if (sweep_option->count() > 0) {
    sweep = unmarked(std::move(sweep));
    o.sweep = read_sweep(sweep);
    if (!o.sweep) {
      parsed.error =
          "--sweep takes FROM:TO:POINTS, frequencies in GHz with 0 < FROM <= TO and 1 to " +
          std::to_string(kMaxSweepPoints) + " points, not " + in_quotes(sweep);
      return parsed;
    }
  }
  if (chart_option->count() > 0) {
    o.chart = unmarked(std::move(chart));
    if (o.chart->empty()) {
      parsed.error = "--chart takes a file name, or - for standard output";
      return parsed;
    }
  }
  if ((o.chart || o.sweep) && o.texts.size() != 3) {
    parsed.error = std::string(o.chart ? "--chart" : "--sweep") + " needs the three texts FREQ LP CP";
    return parsed;
  }
  if (o.sweep && o.json) {
    parsed.error = "--sweep writes CSV; leave out --json";
    return parsed;
  }
  if (o.chart && *o.chart == "-" && (o.json || o.sweep)) {
    parsed.error = std::string("--chart - writes the chart to standard output; leave out ") +
                   (o.json ? "--json" : "--sweep") + " or give a file name";
    return parsed;
  }
  return parsed;
}

}  // namespace veltrane::cli
