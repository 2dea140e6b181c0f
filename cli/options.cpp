// SPDX-License-Identifier: MIT
// veltrane-calc's command line: every option with its help text and its
// check, declared once here; CLI11 parses, checks and writes the help.
#include "options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "report.h"
#include "veltrane/calculate.h"
#include "veltrane/details.h"
#include "veltrane/sweep.h"
#include "veltrane/version.h"

namespace veltrane::cli {
namespace {

constexpr int kExitUsage = 2;

constexpr const char* kDescription =
    "veltrane-calc: the harmonics of a parallel LC network as the Veltrane\n"
    "window calculates them, for scripts. From a frequency in GHz, an inductance\n"
    "in nH and a capacitance in pF it writes the 2nd and 3rd harmonics, the\n"
    "resonant frequency, and at each harmonic whether the network acts as a\n"
    "capacitor (Cap) or an inductor (Ind), with its effective value.\n";

constexpr const char* kFooter =
    "Each text is read exactly as the window reads its fields:\n"
    "  - a number: blanks, a sign, digits with one decimal point ('.' or ','), an\n"
    "    optional exponent; a text with no digit reads 0 (for Lp or Cp: none),\n"
    "    one with a digit that does not begin with a number is refused (O.33);\n"
    "  - then, after optional blanks, a unit of the field's own quantity converts\n"
    "    the value: frequency Hz with k M G T (m = M = mega here, any case:\n"
    "    1900mhz = 1.9 GHz); inductance H and capacitance F with f p n u µ m\n"
    "    (case-sensitive SI, u = µ): 3300pH = 3.3 nH, 2200fF = 2.2 pF;\n"
    "  - a prefix alone means the field's unit with it: 3.3n, 2.2p, 1900M;\n"
    "  - component codes: 3n3 = 3.3 nH, 2p2 = 2.2 pF, 4u7 = 4700 nH, p5 = 0.5 pF;\n"
    "  - SI names too, any case: 4.7 microhenry, 1.9 gigahertz, 2.2 picofarads;\n"
    "  - blanks are tabs and every Unicode space (a pasted no-break space too);\n"
    "  - refused, with a message quoting the text: a unit of another quantity\n"
    "    (2.2pF in Lp), anything else after the number and unit (3.31.9, 3.3\n"
    "    approx), grouped digits (1 900, 1,900: write 1900 or 1.9; 2,2 and 0,047\n"
    "    are decimal commas), both '.' and ',', and bytes that are not UTF-8.\n"
    "A text that begins with '-' and a digit (-3.3) or a lone '-' is a text, not\n"
    "an option; any other text that begins with '-' goes after -- (-- -.5).\n"
    "\n"
    "With no FREQ LP CP, reads standard input: one calculation per line (a line\n"
    "ends with LF, CRLF or a lone CR), exactly three texts separated by tabs (or\n"
    "with --csv as CSV), and writes one result per line: the ten texts separated\n"
    "by tabs, or with --json one JSON object. A line with another number of\n"
    "fields is refused with its line number; a blank line is three empty texts.\n"
    "\n"
    "With --sweep, --touchstone or --spice the texts may be LP CP alone. Each of\n"
    "--chart, --sweep, --touchstone and --spice writes its own output; at most\n"
    "one of them to standard output (the sweep's CSV goes there unless another\n"
    "takes it). The exports are the lossless network with pi = 3.1415926, the\n"
    "same numbers as --json.\n"
    "\n"
    "With --design TARGET, finds the parts for a behaviour: ? for LP or CP (or\n"
    "both) marks the part to find. TARGET is fres=VALUE, a resonant frequency\n"
    "read as FREQ is (fres=2.4, fres=2400MHz), or fo=, 2fo= or 3fo= with an\n"
    "effective value whose unit says the type wanted at that harmonic: 2fo=1.5pF\n"
    "(a 1.5 pF capacitor at 2 Fo), fo=12nH (a 12 nH inductor at Fo). With one\n"
    "part given, the other in closed form and the standard values just below and\n"
    "above it; with both ?, the ten pairs of standard values (0.1 pF to 1 uF,\n"
    "0.1 nH to 1 mH) closest to the target, best first, each part of a pair one\n"
    "that meets the target exactly with a part in that range. Quote the ? ('?')\n"
    "where the shell would take it for a file name.\n"
    "\n"
    "Exit status: 0 when every calculation completed, 1 when any met an invalid\n"
    "operation (its message goes to standard error) or the design target cannot\n"
    "be met, 2 for a usage error or when the output cannot be written.\n"
    "\n"
    "Examples:\n"
    "  veltrane-calc 1900MHz 3n3 2p2\n"
    "  veltrane-calc --json --tolerance 5 1.9 3.3 2.2\n"
    "  veltrane-calc --tolerance 5 --chart chart.svg 1.9 3.3 2.2\n"
    "  veltrane-calc --sweep 100MHz:10GHz:201 3.3 2.2 > sweep.csv\n"
    "  veltrane-calc --touchstone lc.s1p 1.9 3.3 2.2\n"
    "  veltrane-calc --touchstone lc.s2p --sweep 1:10:91 3.3 2.2 > sweep.csv\n"
    "  veltrane-calc --spice lc.cir 3.3 2.2\n"
    "  printf '1.0\\t3.3\\t2.2\\n' | veltrane-calc --json\n"
    "  veltrane-calc --csv < parts.csv\n"
    "  veltrane-calc --design fres=2.4GHz 2.4 3.3 '?'\n"
    "  veltrane-calc --design 2fo=1.5pF --series E12 1.9 '?' '?'";

// The help's own layout: a usage line for each way of giving the texts.
class Help : public CLI::Formatter {
 public:
  std::string make_usage(const CLI::App*, std::string name) const override {
    return "Usage: " + name + " [OPTIONS] FREQ LP CP\n       " + name +
           " [--sweep FROM:TO:POINTS] [--touchstone FILE] [--spice FILE] LP CP\n       " + name +
           " [OPTIONS] < LINES\n";
  }
};

// A resistance (the reference impedance) as every text is read: "50", "75 Ω".
std::optional<double> read_ohms(std::string_view text) {
  const ParsedNumber ohms = parse_number(text, Quantity::resistance);
  if (ohms.status != NumberStatus::ok) return std::nullopt;
  return ohms.value;
}

std::string in_quotes(std::string_view text) {
  std::string s = "'";
  append_printable(s, text.substr(0, 40));
  s += "'";
  return s;
}

// A check for an option whose value `read` takes, or refuses (`wanted` then
// says what the option takes).
template <class Read>
CLI::Validator value_check(Read read, std::string wanted) {
  return CLI::Validator(
      [read, wanted](std::string& text) {
        return read(text) ? std::string{} : wanted + ", not " + in_quotes(text);
      },
      "");
}

const CLI::Validator& tolerance_check() {
  static const CLI::Validator check = value_check(
      [](const std::string& t) { return read_tolerance(t).has_value(); },
      std::string(kToleranceRule));
  return check;
}

const CLI::Validator& sweep_check() {
  static const CLI::Validator check = value_check(
      [](const std::string& t) { return read_frequency_grid(t).has_value(); },
      "give FROM:TO:POINTS, frequencies with 0 < FROM < TO (1.9, 1.9GHz, 900MHz) and 2 to " +
          std::to_string(kMaxSweepPoints) + " points, or FROM = TO and 1 point");
  return check;
}

// A target is checked by the core's reader, whose message says what is wrong.
const CLI::Validator& target_check() {
  static const CLI::Validator check(
      [](std::string& text) { return read_target(text).message; }, "");
  return check;
}

const CLI::Validator& series_check() {
  static const CLI::Validator check = value_check(
      [](const std::string& t) { return read_series(t).has_value(); },
      "give E6, E12, E24, E48, E96 or E192");
  return check;
}

const CLI::Validator& quality_check() {
  static const CLI::Validator check = value_check(
      [](const std::string& t) { return read_quality_factor(t).has_value(); },
      "give the quality factor, a finite number above 0");
  return check;
}

const CLI::Validator& reference_check() {
  static const CLI::Validator check = value_check(
      [](const std::string& t) {
        const std::optional<double> z0 = read_ohms(t);
        return z0 && is_valid_reference(*z0);
      },
      "give the reference impedance in ohms, a finite number above 0");
  return check;
}

std::string folder_refusal(const std::string& name) {
  std::error_code ec;
  const std::u8string utf8(name.begin(), name.end());
  if (std::filesystem::is_directory(std::filesystem::path(utf8), ec)) {
    return in_quotes(name) + " is a folder; give a file name";
  }
  return {};
}

// A file to write: a name that is not a folder, or "-" for standard output.
const CLI::Validator& output_file_check() {
  static const CLI::Validator check(
      [](std::string& name) -> std::string {
        if (name.empty()) return "give a file name, or - for standard output";
        return folder_refusal(name);
      },
      "");
  return check;
}

const CLI::Validator& touchstone_file_check() {
  static const CLI::Validator check(
      [](std::string& name) -> std::string {
        if (!touchstone_form(name)) {
          return "give a file name ending in .s1p or .s2p, or - for a one-port on standard "
                 "output, not " + in_quotes(name);
        }
        return name == "-" ? std::string{} : folder_refusal(name);
      },
      "");
  return check;
}

// The outputs that can take standard output with "-".
struct FileOutput {
  const char* option;
  std::optional<std::string> Options::*file;
};
constexpr FileOutput kFileOutputs[] = {
    {"--chart", &Options::chart},
    {"--smith", &Options::smith},
    {"--touchstone", &Options::touchstone},
    {"--spice", &Options::spice},
};

bool to_stdout(const Options& o, const FileOutput& output) {
  return (o.*output.file).has_value() && *(o.*output.file) == "-";
}

// The usage errors of the texts and the outputs together.
void check_combination(const Options& o, std::size_t texts) {
  const bool network_only = o.sweep || o.touchstone || o.spice;
  if (texts == 0 && network_only) {
    const char* option = o.sweep ? "--sweep" : o.touchstone ? "--touchstone" : "--spice";
    throw CLI::ValidationError(std::string(option) + " needs the texts LP CP, or FREQ LP CP");
  }
  if (texts == 2 && !network_only) {
    throw CLI::ValidationError("expected three texts FREQ LP CP, or none to read lines");
  }
  if (texts == 2) {
    // What needs a calculation at FREQ.
    const bool lossy = !o.quality.lossless();
    const char* needs_frequency = o.chart                    ? "--chart"
                                  : o.smith                  ? "--smith"
                                  : o.json                   ? "--json"
                                  : o.tolerance              ? "--tolerance"
                                  : o.touchstone && !o.sweep ? "--touchstone without --sweep"
                                  : o.spice && lossy         ? "--spice with --ql or --qc"
                                                             : nullptr;
    if (needs_frequency) {
      throw CLI::ValidationError(std::string(needs_frequency) + " needs the three texts FREQ LP CP");
    }
  }
  if (texts != 0 && texts != 2 && texts != 3) {
    throw CLI::ValidationError("expected three texts FREQ LP CP, or none to read lines");
  }
  const FileOutput* first = nullptr;
  for (const FileOutput& output : kFileOutputs) {
    if (!to_stdout(o, output)) continue;
    if (first) {
      throw CLI::ValidationError(std::string(first->option) + " - and " + output.option +
                                 " - both write to standard output; give one of them a file name");
    }
    first = &output;
    if (o.json) {
      throw CLI::ValidationError(std::string(output.option) +
                                 " - writes to standard output; leave out --json or give a file name");
    }
  }
}

// The three texts, in the order they are given.
struct TextArgument {
  const char* name;
  const char* help;
};
constexpr TextArgument kTextArguments[] = {
    {"FREQ", "the fundamental frequency in GHz, or 1900MHz"},
    {"LP", "the inductance in nH, or 3300pH, 3n3"},
    {"CP", "the capacitance in pF, or 2200fF, 2p2"},
};
static_assert(std::size(kTextArguments) == kInputFields.size(), "one argument per input field");
using Texts = std::array<std::string, std::size(kTextArguments)>;

// Every option of veltrane-calc: its names, its help text, its check, and
// where its value goes. The positionals fill `texts`.
void declare_options(CLI::App& app, Options& o, Texts& texts) {
  app.set_help_flag("-h,--help", "show this help and exit");
  app.set_version_flag("--version", std::string("veltrane-calc ") + std::string(kVersionText),
                       "show the version and exit");

  CLI::Option* json = app.add_flag(
      "--json", o.json,
      "one JSON object per calculation: fo_txt, fo2_txt,\n"
      "fo3_txt, Fres_txt, eff_txt, LC_txt, eff2_txt, LC2_txt,\n"
      "eff3_txt, LC3_txt (null when not produced), error\n"
      "(null or the message), then the numbers: inputs,\n"
      "resonance_ghz and harmonics (see the man page)");
  app.add_option_function<std::string>(
         "--tolerance", [&o](const std::string& t) { o.tolerance = read_tolerance(t); },
         "Lp within ±LPCT %, Cp within ±CPCT % (one PCT for\n"
         "both; each from 0 to below 100, a % may follow): for\n"
         "each harmonic, whether its verdict holds over the\n"
         "whole range (and the range of its value) or may flip\n"
         "(and the range of the resonance); one line per\n"
         "harmonic after the table, three more columns per\n"
         "line, or JSON members")
      ->type_name("PCT[,PCT]")
      ->check(tolerance_check())
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  CLI::Option* chart =
      app.add_option_function<std::string>(
             "--chart", [&o](const std::string& file) { o.chart = file; },
             "write the reactance chart of the calculation as SVG\n"
             "to FILE (- for standard output, instead of the table)")
          ->type_name("FILE")
          ->check(output_file_check())
          ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  CLI::Option* smith =
      app.add_option_function<std::string>(
             "--smith", [&o](const std::string& file) { o.smith = file; },
             "write the Smith chart of the calculation as SVG to\n"
             "FILE (- for standard output, instead of the table):\n"
             "the reflection coefficient to --z0 at the --sweep\n"
             "frequencies or else 201 log-spaced from FREQ/10 to\n"
             "30 FREQ, marked at Fo, 2 Fo, 3 Fo and the resonance")
          ->type_name("FILE")
          ->check(output_file_check())
          ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  CLI::Option* ql = app.add_option_function<std::string>(
         "--ql", [&o](const std::string& q) { o.quality.inductor = read_quality_factor(q); },
         "the inductor's quality factor, constant over frequency:\n"
         "Lp in series with wL/QL (without it, lossless)")
      ->type_name("Q")
      ->check(quality_check())
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  CLI::Option* qc = app.add_option_function<std::string>(
         "--qc", [&o](const std::string& q) { o.quality.capacitor = read_quality_factor(q); },
         "the capacitor's quality factor, constant over frequency:\n"
         "Cp in series with 1/(wC QC) (without it, lossless).\n"
         "With --ql or --qc the texts, the JSON, the charts and\n"
         "the exports are those of the lossy network")
      ->type_name("Q")
      ->check(quality_check())
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  CLI::Option* sweep =
      app.add_option_function<std::string>(
             "--sweep", [&o](const std::string& range) { o.sweep = read_frequency_grid(range); },
             "write CSV instead of the table: the network (LP, CP)\n"
             "at POINTS log-spaced frequencies from FROM to TO (in\n"
             "GHz, or with a unit: 900MHz:2.7G:50), with the header\n"
             "freq_ghz,susceptance_ms,reactance_ohm,impedance_ohm,\n"
             "type,capacitance_pf,inductance_nh; also the grid of\n"
             "--touchstone")
          ->type_name("FROM:TO:POINTS")
          ->check(sweep_check())
          ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  CLI::Option* touchstone =
      app.add_option_function<std::string>(
             "--touchstone", [&o](const std::string& file) { o.touchstone = file; },
             "write the network's S-parameters as Touchstone to\n"
             "FILE: .s1p a one-port to ground, .s2p a shunt\n"
             "element across a through line (- a one-port on\n"
             "standard output), at the --sweep frequencies or else\n"
             "201 log-spaced from FREQ/10 to 30 FREQ")
          ->type_name("FILE")
          ->check(touchstone_file_check())
          ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  CLI::Option* z0 =
      app.add_option_function<std::string>(
             "--z0", [&o](const std::string& ohms) { o.z0_ohm = *read_ohms(ohms); },
             "the reference impedance of --touchstone and --smith\n"
             "(default 50)")
          ->type_name("OHMS")
          ->check(reference_check())
          ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  CLI::Option* spice = app.add_option_function<std::string>(
         "--spice", [&o](const std::string& file) { o.spice = file; },
         "write the network as the SPICE subcircuit\n"
         "VELTRANE_LC between nodes p and n to FILE (- for\n"
         "standard output)")
      ->type_name("FILE")
      ->check(output_file_check())
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

  CLI::Option* csv = app.add_flag(
      "--csv", o.csv,
      "read the lines of standard input as CSV, as a spreadsheet\n"
      "writes it: fields separated by commas, or by semicolons\n"
      "when a line holds one; a field in double quotes may\n"
      "hold either (\"1,9\" is 1.9); a first line with no number\n"
      "in any field is a header and is skipped");

  CLI::Option* design =
      app.add_option_function<std::string>(
             "--design", [&o](const std::string& t) { o.design = read_target(t).target; },
             "find the parts for TARGET instead: fres=VALUE (GHz),\n"
             "or fo=, 2fo=, 3fo= with a value in pF (the network\n"
             "acts there as a capacitor) or nH (as an inductor);\n"
             "? for LP, CP or both marks the part(s) to find; a\n"
             "table of the exact part and the candidates, or with\n"
             "--json one object (see the man page)")
          ->type_name("TARGET")
          ->check(target_check())
          ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_option_function<std::string>(
         "--series", [&o](const std::string& t) { o.series = *read_series(t); },
         "the standard values of the candidates: E6, E12,\n"
         "E24 (the default), E48, E96 or E192")
      ->type_name("E24")
      ->check(series_check())
      ->needs(design)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  // The design is of the lossless network, and answers with its own table.
  for (CLI::Option* other : {chart, sweep, touchstone, spice, csv, smith, ql, qc}) design->excludes(other);

  std::vector<CLI::Option*> positionals;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    positionals.push_back(app.add_option(kTextArguments[i].name, texts[i], kTextArguments[i].help));
    positionals.back()->type_name("");
  }
  chart->needs(positionals.front());
  design->needs(positionals.front());
  smith->needs(positionals.front());
  sweep->excludes(json);
  csv->excludes(positionals.front());

  // Checks of the whole command line, once every argument is known.
  app.callback([positionals, z0, &o, &texts] {
    if (z0->count() > 0 && !o.touchstone && !o.smith) {
      throw CLI::ValidationError("--z0 requires --touchstone or --smith");
    }
    std::size_t given = 0;
    for (const CLI::Option* text : positionals) given += text->count();
    check_combination(o, given);
    o.texts.assign(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(given));
  });
}

}  // namespace

std::optional<TouchstoneForm> touchstone_form(std::string_view file) {
  if (file == "-") return TouchstoneForm::one_port;
  const auto ends_with = [file](std::string_view extension) {
    if (file.size() <= extension.size()) return false;
    const std::string_view end = file.substr(file.size() - extension.size());
    for (std::size_t i = 0; i < end.size(); ++i) {
      const char c = end[i] >= 'A' && end[i] <= 'Z' ? static_cast<char>(end[i] - 'A' + 'a') : end[i];
      if (c != extension[i]) return false;
    }
    return true;
  };
  if (ends_with(".s1p")) return TouchstoneForm::one_port;
  if (ends_with(".s2p")) return TouchstoneForm::two_port;
  return std::nullopt;
}

ParsedCommandLine parse_command_line(int argc, const char* const* argv) {
  ParsedCommandLine parsed;
  Texts texts;
  CLI::App app{kDescription, "veltrane-calc"};
  app.formatter(std::make_shared<Help>());
  app.get_formatter()->column_width(26);
  app.footer(kFooter);
  app.failure_message([](const CLI::App*, const CLI::Error& e) {
    std::string what = e.what();
    // A text such as -.5 is taken for an option; after -- it is a text. An
    // unknown option (a letter or a second '-' after the first) gets no hint.
    const std::size_t dash = what.find(": -");
    if (dynamic_cast<const CLI::ExtrasError*>(&e) && dash != std::string::npos &&
        dash + 3 < what.size()) {
      const char next = what[dash + 3];
      const bool option_like = next == '-' || (next >= 'a' && next <= 'z') ||
                               (next >= 'A' && next <= 'Z');
      if (!option_like) what += " (put -- before a text that begins with '-')";
    }
    return "veltrane-calc: " + what + " (see --help)\n";
  });
  declare_options(app, parsed.options, texts);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    std::ostringstream out;
    std::ostringstream err;
    parsed.done = true;
    parsed.status = app.exit(e, out, err) == 0 ? 0 : kExitUsage;
    parsed.out = out.str();
    parsed.err = err.str();
    return parsed;
  }
  return parsed;
}

}  // namespace veltrane::cli
