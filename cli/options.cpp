// SPDX-License-Identifier: MIT
// veltrane-calc's command line: every option with its help text and its
// check, declared once here; CLI11 parses, checks and writes the help.
#include "options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "report.h"
#include "veltrane/calculate.h"
#include "veltrane/details.h"
#include "veltrane/extra_fields.h"
#include "veltrane/part_fields.h"
#include "veltrane/sweep.h"
#include "veltrane/texts.h"
#include "veltrane/version.h"

namespace veltrane::cli {
namespace {

// The name of the text of the input field at `field`: its caption's first
// word in capitals, "FREQ" for "Freq (GHz)".
std::string text_name(std::size_t field) {
  const std::string_view caption = kInputFields[field].caption;
  std::string name(caption.substr(0, caption.find(' ')));
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

constexpr const char* kDescription =
    "veltrane-calc: the harmonics of a parallel LC network as the Veltrane\n"
    "window calculates them, for scripts. From a frequency in GHz, an inductance\n"
    "in nH and a capacitance in pF it writes the 2nd and 3rd harmonics, the\n"
    "resonant frequency, and at each harmonic whether the network acts as a\n"
    "capacitor (Cap) or an inductor (Ind), with its effective value.\n";

constexpr const char* kFooterBeforeTexts =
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
    "\n";

// The footer after the text rules, where it names the texts and counts them.
std::string footer_of_texts() {
  const std::string count = count_word(kInputFields.size());
  return "With no " + text_names() + ", reads standard input: one calculation per line (a line\n"
         "ends with LF, CRLF or a lone CR), exactly " + count + " texts separated by tabs (or\n"
         "with --csv as CSV), and writes one result per line: the ten texts separated\n"
         "by tabs, or with --json one JSON object. A line with another number of\n"
         "fields is refused with its line number; a blank line is " + count + " empty texts.\n"
         "\n"
         "With --sweep, --touchstone or --spice the texts may be " + text_names(1) + " alone. Each of\n";
}

constexpr const char* kFooterAfterTexts =
    "--chart, --sweep, --touchstone and --spice writes its own output; at most\n"
    "one of them to standard output (the sweep's CSV goes there unless another\n"
    "takes it). The exports are the network with pi = 3.1415926, the same\n"
    "numbers as --json: lossless, or with --ql/--qc the lossy network.\n"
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
    "With --yield N, after the table and the tolerance's lines: N boards, each\n"
    "part drawn within its tolerance, evaluated as the table is; the lines give\n"
    "per harmonic the share of boards keeping the nominal verdict with its 95 %\n"
    "Wilson interval and the percentiles of the value over them. The draws are a\n"
    "function of --seed alone: the same seed, the same digits on any number of\n"
    "threads.\n"
    "\n"
    "With real parts (--esl, --esr, --srf-c for the capacitor; --cpar, --rs,\n"
    "--srf-l for the inductor; --cp-data or --lp-data, a maker's Touchstone file\n"
    "in place of the part, whose text is then left out) each harmonic's type and\n"
    "value are those of the network with them: the table names each part that is\n"
    "not ideal, notes each harmonic at or above a part's own resonance, and gives\n"
    "the insertion loss on a line of --z0 (default 50) as a shunt and as a series\n"
    "element (with --z0 alone, for ideal parts too). A harmonic outside a file's\n"
    "band is refused. --part-info FILE shows what a file holds. --design takes\n"
    "--esl, --srf-c, --cpar and --srf-l: the ideal part that meets the target\n"
    "with them.\n"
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
    "  veltrane-calc --design 2fo=1.5pF --series E12 1.9 '?' '?'\n"
    "  veltrane-calc --tolerance 5 --yield 1000000 --window 2fo=1.5pF:1.8pF 1.9 3.3 2.2\n"
    "  veltrane-calc --esl 0.4nH 1.0 10 10\n"
    "  veltrane-calc --srf-l 6GHz --rs 0.5 1.0 10 10\n"
    "  veltrane-calc --cp-data cap.s2p 1.0 10\n"
    "  veltrane-calc --part-info cap.s2p";

// The help's own layout: a usage line for each way of giving the texts.
class Help : public CLI::Formatter {
 public:
  std::string make_usage(const CLI::App*, std::string name) const override {
    return "Usage: " + name + " [OPTIONS] " + text_names() + "\n       " + name +
           " [--sweep FROM:TO:POINTS] [--touchstone FILE] [--spice FILE] " + text_names(1) +
           "\n       " + name +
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
  append_printable(s, text.substr(0, kQuotedTextBytes));
  s += "'";
  return s;
}

// What an option's value is a number of.
enum class NumberKind {
  tolerance_percent,
  quality_factor,
  reference_ohm,
  parasitic_nh,      // an ESL: a bare number in nH
  parasitic_pf,      // a Cpar: a bare number in pF
  parasitic_ohm,     // an ESR or Rs
  self_resonance_ghz,  // an SRF: a bare number in GHz
  yield_samples,       // a number of boards
  yield_seed,
};

// The field whose rule a parasitic's option follows: --esl as Cp ESL, --cpar
// as Lp Cpar, --esr and --rs as a resistance, an SRF as a self-resonance.
PartField parasitic_field(NumberKind kind) {
  switch (kind) {
    case NumberKind::parasitic_nh: return PartField::esl;
    case NumberKind::parasitic_pf: return PartField::cpar;
    case NumberKind::self_resonance_ghz: return PartField::cp_srf;
    default: break;
  }
  return PartField::esr;
}

// Every number an option takes is read here, by the core's reader for its
// kind; empty for a text that is not such a number.
std::optional<double> read_option_number(NumberKind kind, std::string_view text) {
  switch (kind) {
    case NumberKind::tolerance_percent: return read_tolerance_percent(text);
    case NumberKind::quality_factor: return read_quality_factor(text);
    case NumberKind::reference_ohm: {
      const std::optional<double> z0 = read_ohms(text);
      return z0 && is_valid_reference(*z0) ? z0 : std::nullopt;
    }
    // Whole numbers that a double holds exactly.
    case NumberKind::yield_samples: {
      const std::optional<std::int64_t> n = read_yield_samples(text);
      return n ? std::optional<double>(static_cast<double>(*n)) : std::nullopt;
    }
    case NumberKind::yield_seed: {
      const std::optional<std::uint64_t> seed = read_yield_seed(text);
      return seed ? std::optional<double>(static_cast<double>(*seed)) : std::nullopt;
    }
    case NumberKind::parasitic_nh:
    case NumberKind::parasitic_pf:
    case NumberKind::parasitic_ohm:
    case NumberKind::self_resonance_ghz: return read_part_field(parasitic_field(kind), text);
  }
  return std::nullopt;
}

// What a parasitic's option takes, as its refusal says it.
std::string_view parasitic_rule(NumberKind kind) { return part_field_rule(parasitic_field(kind)); }

// A refusal: what the option takes, and the text it was given.
std::string refusal(std::string_view wanted, std::string_view text) {
  return std::string(wanted) + ", not " + in_quotes(text);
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
std::string output_file_refusal(const std::string& name) {
  if (name.empty()) return "give a file name, or - for standard output";
  return folder_refusal(name);
}

// Each option's reader: it reads the text once, stores what it read, and
// returns the refusal (empty when the text was taken).
using ReadOption = std::string (*)(Options&, const std::string&);

// The tolerance of the parts named: --tolerance both, the others one each.
template <double Tolerance::*... parts>
std::string read_tolerance_parts(Options& o, const std::string& text) {
  const std::optional<double> percent = read_option_number(NumberKind::tolerance_percent, text);
  if (!percent) {
    // "5, 10" was once a pair: the parts now have options of their own.
    const bool both = sizeof...(parts) > 1;
    const bool pair_like = text.find_first_of(",;") != std::string::npos;
    return refusal(kTolerancePercentRule, text) +
           (both && pair_like ? "; give Lp and Cp apart with --tolerance-lp and --tolerance-cp" : "");
  }
  Tolerance tolerance = o.tolerance.value_or(Tolerance{});
  ((tolerance.*parts = *percent), ...);
  o.tolerance = tolerance;
  return {};
}

template <std::optional<double> QualityFactors::*part>
std::string read_quality(Options& o, const std::string& text) {
  o.quality.*part = read_option_number(NumberKind::quality_factor, text);
  return o.quality.*part ? std::string{} : refusal(kQualityFactorRule, text);
}

template <std::optional<std::string> Options::*file>
std::string read_output_file(Options& o, const std::string& text) {
  o.*file = text;
  return output_file_refusal(text);
}

std::string read_touchstone_file(Options& o, const std::string& name) {
  o.touchstone = name;
  if (!touchstone_form(name)) {
    return refusal("give a file name ending in .s1p or .s2p, or - for a one-port on standard output", name);
  }
  return name == "-" ? std::string{} : folder_refusal(name);
}

std::string read_z0(Options& o, const std::string& text) {
  const std::optional<double> z0 = read_option_number(NumberKind::reference_ohm, text);
  if (!z0) return refusal(kReferenceRule, text);
  o.z0_ohm = *z0;
  o.z0_given = true;
  return {};
}

// A parasitic of one part: --esl is Parasitics::capacitor's esl_nh.
template <auto part, auto member, NumberKind kind>
std::string read_parasitic_option(Options& o, const std::string& text) {
  const std::optional<double> v = read_option_number(kind, text);
  if (!v) return refusal(parasitic_rule(kind), text);
  ((o.parasitics.*part).*member) = *v;
  return {};
}

// A measured part's file, read once the command line is known.
template <std::optional<std::string> Options::*file>
std::string read_part_file(Options& o, const std::string& name) {
  o.*file = name;
  if (name.empty()) return "give the name of a Touchstone file (.s1p, .s2p)";
  return folder_refusal(name);
}

std::string read_fixture(Options& o, const std::string& text) {
  const std::string_view t = trim_spaces_and_tabs(text);
  if (t == "series") {
    o.fixture = Fixture::series_through;
  } else if (t == "shunt") {
    o.fixture = Fixture::shunt_through;
  } else {
    return refusal("give series (the part between the two ports) or shunt (from the line to ground)", text);
  }
  return {};
}

std::string read_sweep(Options& o, const std::string& text) {
  o.sweep = read_frequency_grid(text);
  if (o.sweep) return {};
  return refusal("give FROM:TO:POINTS, " + frequency_grid_rule("FROM", "TO"), text);
}

// A target is read by the core's reader, whose message says what is wrong.
std::string read_design(Options& o, const std::string& text) {
  TargetReading reading = read_target(text);
  o.design = reading.target;
  return std::move(reading.message);
}

std::string read_e_series(Options& o, const std::string& text) {
  const std::optional<ESeries> series = read_series(text);
  if (!series) return refusal(kSeriesRule, text);
  o.series = *series;
  return {};
}

std::string read_yield(Options& o, const std::string& text) {
  const std::optional<double> n = read_option_number(NumberKind::yield_samples, text);
  if (!n) return refusal(yield_samples_rule(), text);
  o.yield_samples = static_cast<std::int64_t>(*n);
  return {};
}

std::string read_seed(Options& o, const std::string& text) {
  const std::optional<double> seed = read_option_number(NumberKind::yield_seed, text);
  if (!seed) return refusal(yield_seed_rule(), text);
  o.seed = static_cast<std::uint64_t>(*seed);
  return {};
}

std::string read_yield_distribution(Options& o, const std::string& text) {
  const std::optional<YieldDistribution> d = read_distribution(trim_spaces_and_tabs(text));
  if (!d) return refusal("give uniform or normal", text);
  o.distribution = *d;
  return {};
}

// A window per harmonic, read by the core's reader, whose message says what
// is wrong.
std::string read_window(Options& o, const std::string& text) {
  YieldWindowReading reading = read_yield_window(text);
  if (!reading.ok()) return std::move(reading.message);
  std::optional<YieldWindow>& window = o.windows[static_cast<std::size_t>(reading.harmonic - 1)];
  if (window) return "a second window at " + std::string(harmonic_caption(reading.harmonic)) + ": give one per harmonic";
  window = reading.window;
  return {};
}

// An option that takes a value: its name, what the help calls the value, its
// help text, and its reader.
struct ValueOption {
  const char* name;
  const char* value_name;
  const char* help;
  ReadOption read;
};

const ValueOption kValueOptions[] = {
    {"--tolerance", "PCT",
     "Lp and Cp each within ±PCT % (from 0 to below 100, a %\n"
     "may follow; read as a field is: 0,5 is 0.5 %): for each\n"
     "harmonic, whether its verdict holds over the whole\n"
     "range (and the range of its value) or may flip (and\n"
     "the range of the resonance); the tolerance as read and\n"
     "one line per harmonic after the table, three more\n"
     "columns per line, or JSON members",
     &read_tolerance_parts<&Tolerance::lp_percent, &Tolerance::cp_percent>},
    {"--tolerance-lp", "PCT", 
     "Lp within ±PCT %, as --tolerance does for both (Cp\n"
     "exact unless --tolerance-cp)",
     &read_tolerance_parts<&Tolerance::lp_percent>},
    {"--tolerance-cp", "PCT", 
     "Cp within ±PCT %, as --tolerance does for both (Lp\n"
     "exact unless --tolerance-lp)",
     &read_tolerance_parts<&Tolerance::cp_percent>},
    {"--chart", "FILE",
     "write the reactance chart of the calculation as SVG\n"
     "to FILE (- for standard output, instead of the table)",
     &read_output_file<&Options::chart>},
    {"--smith", "FILE",
     "write the Smith chart of the calculation as SVG to\n"
     "FILE (- for standard output, instead of the table):\n"
     "the reflection coefficient to --z0 at the --sweep\n"
     "frequencies or else 201 log-spaced from FREQ/10 to\n"
     "30 FREQ, marked at Fo, 2 Fo, 3 Fo and the resonance",
     &read_output_file<&Options::smith>},
    {"--ql", "Q",
     "the inductor's quality factor, constant over frequency:\n"
     "Lp in series with wL/QL (without it, lossless)",
     &read_quality<&QualityFactors::inductor>},
    {"--qc", "Q",
     "the capacitor's quality factor, constant over frequency:\n"
     "Cp in series with 1/(wC QC) (without it, lossless).\n"
     "With --ql or --qc the texts, the JSON, the charts and\n"
     "the exports are those of the lossy network, and the\n"
     "table is followed by its zero-phase resonance, |Z|\n"
     "peak, unloaded Q and -3 dB bandwidth (around the peak)",
     &read_quality<&QualityFactors::capacitor>},
    {"--sweep", "FROM:TO:POINTS",
     "write CSV instead of the table: the network (LP, CP)\n"
     "at POINTS log-spaced frequencies from FROM to TO (in\n"
     "GHz, or with a unit: 900MHz:2.7G:50), with the header\n"
     "freq_ghz,susceptance_ms,reactance_ohm,impedance_ohm,\n"
     "type,capacitance_pf,inductance_nh; also the grid of\n"
     "--touchstone",
     &read_sweep},
    {"--touchstone", "FILE",
     "write the network's S-parameters as Touchstone to\n"
     "FILE: .s1p a one-port to ground, .s2p a shunt\n"
     "element across a through line (- a one-port on\n"
     "standard output), at the --sweep frequencies or else\n"
     "201 log-spaced from FREQ/10 to 30 FREQ",
     &read_touchstone_file},
    {"--z0", "OHMS",
     "the reference impedance of --touchstone and --smith\n"
     "(default 50), the line of the insertion loss, and of\n"
     "--json's loaded_q",
     &read_z0},
    {"--spice", "FILE",
     "write the network as the SPICE subcircuit\n"
     "VELTRANE_LC between nodes p and n to FILE (- for\n"
     "standard output)",
     &read_output_file<&Options::spice>},
    {"--design", "TARGET",
     "find the parts for TARGET instead: fres=VALUE (GHz),\n"
     "or fo=, 2fo=, 3fo= with a value in pF (the network\n"
     "acts there as a capacitor) or nH (as an inductor);\n"
     "? for LP, CP or both marks the part(s) to find; a\n"
     "table of the exact part and the candidates, or with\n"
     "--json one object (see the man page)",
     &read_design},
    {"--series", "E24",
     "the standard values of the candidates: E6, E12,\n"
     "E24 (the default), E48, E96 or E192",
     &read_e_series},
    {"--yield", "N",
     "after the table, the yield of N boards whose parts\n"
     "are drawn within the tolerance (needs\n"
     "--tolerance, --tolerance-lp or --tolerance-cp): per\n"
     "harmonic the share keeping the verdict with its 95 %\n"
     "interval, the 5th, 50th and 95th percentiles of its\n"
     "value, and of the resonance; with --json a member\n"
     "yield. The same seed gives the same digits",
     &read_yield},
    {"--distribution", "NAME",
     "how --yield draws a part: uniform within ±PCT %, or\n"
     "normal with sigma PCT/3, cut at ±PCT %",
     &read_yield_distribution},
    {"--seed", "S",
     "the seed of --yield's draws, a whole number (without\n"
     "it, a fixed seed)",
     &read_seed},
    {"--window", "NAME=LOW:HIGH",
     "with --yield, the share of boards whose value at a\n"
     "harmonic lies in a window: fo=, 2fo= or 3fo=, the ends'\n"
     "unit saying the type wanted (2fo=1.5pF:1.8pF); once\n"
     "per harmonic",
     &read_window},
    {"--esl", "L",
     "the capacitor's series inductance (ESL) in nH, or\n"
     "400pH: Cp in series with it; the table says so\n"
     "beside Cp, with the part's own resonance",
     &read_parasitic_option<&Parasitics::capacitor, &CapacitorParasitics::esl_nh, NumberKind::parasitic_nh>},
    {"--esr", "OHMS",
     "the capacitor's series resistance (ESR) in ohms,\n"
     "constant over frequency (instead of --qc)",
     &read_parasitic_option<&Parasitics::capacitor, &CapacitorParasitics::esr_ohm, NumberKind::parasitic_ohm>},
    {"--srf-c", "FREQ",
     "the capacitor's self-resonant frequency in GHz, or\n"
     "2520MHz: the ESL that makes it (instead of --esl)",
     &read_parasitic_option<&Parasitics::capacitor, &CapacitorParasitics::srf_ghz, NumberKind::self_resonance_ghz>},
    {"--cpar", "C",
     "the inductor's self-capacitance in pF, or 70fF:\n"
     "across Lp and its Rs",
     &read_parasitic_option<&Parasitics::inductor, &InductorParasitics::cpar_pf, NumberKind::parasitic_pf>},
    {"--rs", "OHMS",
     "the inductor's series resistance in ohms, constant\n"
     "over frequency (instead of --ql)",
     &read_parasitic_option<&Parasitics::inductor, &InductorParasitics::rs_ohm, NumberKind::parasitic_ohm>},
    {"--srf-l", "FREQ",
     "the inductor's self-resonant frequency in GHz, or\n"
     "6GHz: the Cpar that makes it (instead of --cpar)",
     &read_parasitic_option<&Parasitics::inductor, &InductorParasitics::srf_ghz, NumberKind::self_resonance_ghz>},
    {"--cp-data", "FILE",
     "the capacitor as its maker measured it: a Touchstone\n"
     "file (.s1p, or .s2p with --fixture) in place of CP,\n"
     "whose text is then left out (FREQ LP); between the\n"
     "file's frequencies its impedance is interpolated,\n"
     "outside them a harmonic is refused",
     &read_part_file<&Options::cp_data>},
    {"--lp-data", "FILE",
     "the inductor as measured, as --cp-data: in place of\n"
     "LP (FREQ CP; with both files FREQ alone)",
     &read_part_file<&Options::lp_data>},
    {"--fixture", "series|shunt",
     "how a two-port file measured its part: series (from\n"
     "port 1 to port 2, the default) or shunt (from the\n"
     "line to ground)",
     &read_fixture},
    {"--part-info", "FILE",
     "write what a Touchstone file holds as a part and\n"
     "nothing else: its band, points, nominal value and\n"
     "self-resonance, and R, X, value, type and Q at each\n"
     "frequency (a table, or with --json one object)",
     &read_part_file<&Options::part_info>},
};

// Pairs of options that cannot be given together: CLI11 refuses them,
// naming both. The design is of the lossless network and answers with its
// own table; one tolerance for both parts leaves none to give apart.
struct Exclusion {
  const char* option;
  const char* other;
};
constexpr Exclusion kExclusions[] = {
    {"--design", "--chart"},        {"--design", "--sweep"},         {"--design", "--touchstone"},
    {"--design", "--spice"},        {"--design", "--csv"},           {"--design", "--smith"},
    {"--design", "--ql"},           {"--design", "--qc"},            {"--sweep", "--json"},
    {"--tolerance", "--tolerance-lp"}, {"--tolerance", "--tolerance-cp"}, {"--csv", "FREQ"},
    // The yield is of the lossless network at FREQ, after its table.
    {"--yield", "--design"},        {"--yield", "--ql"},             {"--yield", "--qc"},
    // A part has one resistance and one way to give its own resonance; a
    // measured part has neither.
    {"--rs", "--ql"},           {"--esr", "--qc"},               {"--esl", "--srf-c"},
    {"--cpar", "--srf-l"},      {"--cp-data", "--esl"},          {"--cp-data", "--esr"},
    {"--cp-data", "--srf-c"},   {"--cp-data", "--qc"},           {"--lp-data", "--cpar"},
    {"--lp-data", "--rs"},      {"--lp-data", "--srf-l"},        {"--lp-data", "--ql"},
    {"--part-info", "FREQ"},    {"--part-info", "--csv"},
    // The design takes the parasitics' reactances; a resistance or a file has no closed form.
    {"--design", "--esr"},      {"--design", "--rs"},            {"--design", "--cp-data"},
    {"--design", "--lp-data"},
};

// The options of the parts as they are.
constexpr const char* kRealPartOptions[] = {"--esl",  "--esr",   "--srf-c",   "--cpar",
                                            "--rs",   "--srf-l", "--cp-data", "--lp-data"};

// What is of the ideal parts only: each refuses every option of
// kRealPartOptions, naming both.
constexpr const char* kIdealPartsOnly[] = {"--tolerance", "--tolerance-lp", "--tolerance-cp", "--part-info", "--yield"};

// What --part-info refuses besides: it writes the file's part alone.
constexpr const char* kNotWithPartInfo[] = {"--ql",    "--qc",          "--z0",          "--series",
                                            "--chart", "--smith",       "--sweep",       "--touchstone",
                                            "--spice", "--design",      "--tolerance",   "--tolerance-lp",
                                            "--tolerance-cp"};

// Options that need another: CLI11 refuses one without it.
constexpr Exclusion kNeeds[] = {
    {"--series", "--design"}, {"--chart", "FREQ"}, {"--design", "FREQ"}, {"--smith", "FREQ"},
    {"--yield", "FREQ"},      {"--distribution", "--yield"}, {"--seed", "--yield"}, {"--window", "--yield"},
};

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

// The texts, one per input field in the order of kInputFields.
using Texts = std::array<std::string, kInputFields.size()>;
constexpr std::size_t kAllTexts = kInputFields.size();
constexpr std::size_t kNetworkTexts = kAllTexts - 1;  // LP CP, without FREQ

// Which texts a file replaces: LP with --lp-data, CP with --cp-data.
using Replaced = std::array<bool, kAllTexts>;

Replaced replaced_texts(const Options& o) {
  Replaced replaced{};
  replaced[input_index(Quantity::inductance)] = o.lp_data.has_value();
  replaced[input_index(Quantity::capacitance)] = o.cp_data.has_value();
  return replaced;
}

std::size_t count_replaced(const Replaced& replaced) {
  return static_cast<std::size_t>(std::count(replaced.begin(), replaced.end(), true));
}

// The names of the texts from the `first` on that no file replaces.
std::string names_of(std::size_t first, const Replaced& replaced) {
  std::string names;
  for (std::size_t i = first; i < kAllTexts; ++i) {
    if (replaced[i]) continue;
    if (!names.empty()) names += ' ';
    names += text_name(i);
  }
  return names;
}

std::string expected_texts(const Replaced& replaced = {}) {
  const std::size_t count = kAllTexts - count_replaced(replaced);
  const std::string what = count == 1 ? " text " : " texts ";
  return "expected " + count_word(count) + what + names_of(0, replaced) +
         (count_replaced(replaced) == 0 ? ", or none to read lines" : "");
}

// The output that takes standard output in place of the table: the one
// given "-" ("--chart -"), else the sweep's CSV; empty when the table is shown.
std::string table_replaced_by(const Options& o) {
  for (const FileOutput& output : kFileOutputs) {
    if (to_stdout(o, output)) return std::string(output.option) + " -";
  }
  return o.sweep ? "--sweep" : "";
}

// Options that would be given and not used: usage errors naming both.
void check_unused(const Options& o, const std::string& tolerance_option) {
  // A tolerance is shown by the table, the JSON, the chart and the design.
  const std::string replaced_by = table_replaced_by(o);
  if (o.yield_samples && !replaced_by.empty()) {
    throw CLI::ValidationError("--yield is not used with " + replaced_by +
                               ", which writes to standard output instead of the table");
  }
  if (!tolerance_option.empty() && !o.design && !o.chart && !replaced_by.empty()) {
    throw CLI::ValidationError(tolerance_option + " is not used with " + replaced_by +
                               ", which writes to standard output instead of the table");
  }
  // The sweep's grid is used by its CSV, --touchstone and --smith.
  if (o.sweep && !o.touchstone && !o.smith) {
    for (const FileOutput& output : kFileOutputs) {
      if (!to_stdout(o, output)) continue;
      throw CLI::ValidationError(std::string("--sweep writes its CSV to standard output, which ") +
                                 output.option + " - takes; give " + output.option + " a file name");
    }
  }
}

// The texts given with measured parts: those not replaced by a file, all of
// them (the lines of standard input have three fields).
void check_replaced_texts(const Options& o, std::size_t texts, const Replaced& replaced) {
  const std::size_t all = kAllTexts - count_replaced(replaced);
  const bool network_only = o.sweep || o.touchstone || o.spice;
  if (count_replaced(replaced) == 0 || texts == all || (network_only && texts + 1 == all)) return;
  const char* option = o.cp_data ? "--cp-data" : "--lp-data";
  throw CLI::ValidationError(std::string(option) + " takes the file in place of its text: " + expected_texts(replaced));
}

// The usage errors of the texts and the outputs together.
void check_combination(const Options& o, std::size_t texts, const std::string& tolerance_option) {
  const bool network_only = o.sweep || o.touchstone || o.spice;
  check_replaced_texts(o, texts, replaced_texts(o));
  // Checked: with a file, the texts are FREQ and the other part's, or that part's alone.
  if (count_replaced(replaced_texts(o)) > 0) {
    texts = texts == kAllTexts - count_replaced(replaced_texts(o)) ? kAllTexts : kNetworkTexts;
  }
  if (texts == 0 && network_only) {
    const char* option = o.sweep ? "--sweep" : o.touchstone ? "--touchstone" : "--spice";
    throw CLI::ValidationError(std::string(option) + " needs the texts " + text_names(1) + ", or " +
                               text_names());
  }
  if (texts == kNetworkTexts && !network_only) throw CLI::ValidationError(expected_texts());
  if (texts == kNetworkTexts) {
    // What needs a calculation at FREQ.
    const bool lossy = !o.quality.lossless();
    const char* needs_frequency = o.chart                    ? "--chart"
                                  : o.smith                  ? "--smith"
                                  : o.json                   ? "--json"
                                  : o.tolerance              ? tolerance_option.c_str()
                                  : o.touchstone && !o.sweep ? "--touchstone without --sweep"
                                  : o.spice && lossy         ? "--spice with --ql or --qc"
                                                             : nullptr;
    if (needs_frequency) {
      throw CLI::ValidationError(std::string(needs_frequency) + " needs the " + count_word(kAllTexts) +
                                 " texts " + text_names());
    }
  }
  if (texts != 0 && texts != kNetworkTexts && texts != kAllTexts) throw CLI::ValidationError(expected_texts());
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

// The texts given in order fill the fields no file replaces; a replaced
// field's text is empty.
void place_texts(Options& o, const Replaced& replaced) {
  if (count_replaced(replaced) == 0) return;
  // FREQ is there when the texts are all those no file replaces.
  const std::size_t first = o.texts.size() == kAllTexts - count_replaced(replaced) ? 0 : 1;
  std::vector<std::string> placed(kAllTexts - first);
  std::size_t next = 0;
  for (std::size_t i = first; i < kAllTexts; ++i) {
    if (!replaced[i] && next < o.texts.size()) placed[i - first] = std::move(o.texts[next++]);
  }
  o.texts = std::move(placed);
}

void declare_value_option(CLI::App& app, Options& o, const ValueOption& option) {
  const ReadOption read = option.read;
  app.add_option(option.name)
      ->description(option.help)
      ->type_name(option.value_name)
      ->each([&o, read](const std::string& text) {
        std::string refused = read(o, text);
        if (!refused.empty()) throw CLI::ValidationError(std::move(refused));
      })
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

// Every option of veltrane-calc: the flags, the options of kValueOptions in
// their order, the texts, and the rules between them.
void declare_options(CLI::App& app, Options& o, Texts& texts) {
  app.set_help_flag("-h,--help", "show this help and exit");
  app.set_version_flag("--version", std::string("veltrane-calc ") + std::string(kVersionText),
                       "show the version and exit");
  app.add_flag("--json", o.json,
               "one JSON object per calculation: fo_txt, fo2_txt,\n"
               "fo3_txt, Fres_txt, eff_txt, LC_txt, eff2_txt, LC2_txt,\n"
               "eff3_txt, LC3_txt (null when not produced), error\n"
               "(null or the message), then the numbers: inputs,\n"
               "resonance_ghz and harmonics (see the man page)");
  app.add_flag("--csv", o.csv,
               "read the lines of standard input as CSV, as a spreadsheet\n"
               "writes it: fields separated by commas, or by semicolons\n"
               "when a line holds one; a field in double quotes may\n"
               "hold either (\"1,9\" is 1.9); a first line with no number\n"
               "in any field is a header and is skipped");
  for (const ValueOption& option : kValueOptions) declare_value_option(app, o, option);

  std::vector<CLI::Option*> positionals;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    positionals.push_back(app.add_option(text_name(i), texts[i], std::string(kInputFields[i].help)));
    positionals.back()->type_name("");
  }
  for (const Exclusion& e : kExclusions) app.get_option(e.option)->excludes(app.get_option(e.other));
  for (const char* ideal : kIdealPartsOnly) {
    for (const char* real : kRealPartOptions) app.get_option(ideal)->excludes(app.get_option(real));
  }
  for (const char* other : kNotWithPartInfo) app.get_option("--part-info")->excludes(app.get_option(other));
  for (const Exclusion& n : kNeeds) app.get_option(n.option)->needs(app.get_option(n.other));

  // Checks of the whole command line, once every argument is known.
  app.callback([&app, positionals, &o, &texts] {
    std::size_t given = 0;
    for (const CLI::Option* text : positionals) given += text->count();
    // --z0 is also the line of the insertion loss, shown with the table.
    const bool table = given + count_replaced(replaced_texts(o)) == kAllTexts && !o.design && !o.sweep;
    if (app.count("--z0") > 0 && !o.touchstone && !o.smith && !table) {
      throw CLI::ValidationError("--z0 requires --touchstone or --smith");
    }
    if (app.count("--fixture") > 0 && !o.cp_data && !o.lp_data && !o.part_info) {
      throw CLI::ValidationError("--fixture requires --cp-data, --lp-data or --part-info");
    }
    if (o.part_info) return;
    std::string tolerance_option;  // the one given, for messages
    for (const char* name : {"--tolerance", "--tolerance-lp", "--tolerance-cp"}) {
      if (app.count(name) > 0) tolerance_option = name;
    }
    if (o.yield_samples && tolerance_option.empty()) {
      throw CLI::ValidationError("--yield needs --tolerance, --tolerance-lp or --tolerance-cp");
    }
    check_combination(o, given, tolerance_option);
    check_unused(o, tolerance_option);
    o.texts.assign(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(given));
    place_texts(o, replaced_texts(o));
  });
}

}  // namespace

std::string text_names(std::size_t first) {
  std::string names;
  for (std::size_t i = first; i < kAllTexts; ++i) {
    if (!names.empty()) names += ' ';
    names += text_name(i);
  }
  return names;
}

std::optional<TouchstoneForm> touchstone_form(std::string_view file) {
  if (file == "-") return TouchstoneForm::one_port;
  // The name without its folder: an extension alone would name a hidden file.
  const std::string_view name = file.substr(file.find_last_of("/\\") + 1);
  const auto ends_with = [name](std::string_view extension) {
    if (name.size() <= extension.size()) return false;
    const std::string_view end = name.substr(name.size() - extension.size());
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
  app.footer(kFooterBeforeTexts + footer_of_texts() + kFooterAfterTexts);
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
