// SPDX-License-Identifier: MIT
// veltrane-calc with the parts as they are: the files of measured parts,
// and what the table and the JSON say of the parts.
#include "parts_report.h"

#include <cstdio>
#include <string_view>

#include "console.h"
#include "report.h"
#include "veltrane/captions.h"
#include "veltrane/texts.h"

namespace veltrane::cli {
namespace {

// Loads measured-part files for the calculator and writes what the reports add for real parts, as
// text lines and as JSON members. load_parts fills a LoadedParts, and real_parts then hands out
// pointers into it, so that object must outlive every use of the result. After the calculation,
// the append functions read it through a PartsReport whose two pointers must be set. One table,
// kParts, takes the inductor and the capacitor through the same code. When the network was not
// evaluated, the text lines leave out the harmonic figures, while the JSON keeps their members.
constexpr std::size_t kCaptionColumn = 7;  // as the tolerance's lines

// The whole file, or empty when it cannot be opened or read.
std::optional<std::string> read_file(const std::string& name) {
  std::FILE* file = open_for_reading(name);
  if (!file) return std::nullopt;
  std::string text;
  char buffer[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  // fread returns 0 both at the end of the file and on an error, so only ferror tells a whole text
  // from a cut one. It has to be asked before fclose, after which the stream may not be used. An
  // empty file is an empty text, not a failure.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return std::nullopt;
  return text;
}

std::string printable(std::string_view text) {
  std::string s;
  append_printable(s, text);
  return s;
}

// The members a part adds to its object in "parts".
struct PartMembers {
  PartRole role;
  std::string_view value_member;  // "lp_nh"
  // The pointers to members let one function serve both parts: net.inputs.*value is Lp in the
  // first row of kParts and Cp in the second.
  double NetworkInputs::*value;
  std::optional<double> QualityFactors::*quality;
  std::string_view quality_member;  // "ql"
  const MeasuredPart* RealNetworkInputs::*measured;
  const std::optional<std::string> Options::*file;
  std::optional<PartAtHarmonic> RealHarmonic::*at;
};

// The order of the rows is the order of the output: the inductor comes before the capacitor in the
// text lines and in the JSON.
constexpr PartMembers kParts[] = {
    {PartRole::inductor, "lp_nh", &NetworkInputs::Lp, &QualityFactors::inductor, "ql",
     &RealNetworkInputs::measured_inductor, &Options::lp_data, &RealHarmonic::inductor},
    {PartRole::capacitor, "cp_pf", &NetworkInputs::Cp, &QualityFactors::capacitor, "qc",
     &RealNetworkInputs::measured_capacitor, &Options::cp_data, &RealHarmonic::capacitor},
};

std::string_view role_member(PartRole role) { return role == PartRole::inductor ? "inductor" : "capacitor"; }

// A given own resonance counts as a parasitic too, although append_parasitic_members does not
// write it; the JSON's srf_ghz comes from the evaluation instead.
bool has_parasitics(PartRole role, const Parasitics& p) {
  if (role == PartRole::inductor) return p.inductor.cpar_pf || p.inductor.rs_ohm || p.inductor.srf_ghz;
  return p.capacitor.esl_nh || p.capacitor.esr_ohm || p.capacitor.srf_ghz;
}

// The first match wins: a measured file, then parasitics, then the plain value. A part of value 0
// that has parasitics is therefore "parasitic", and "none" is left for a 0 without them. The
// quotes are part of the returned text, which the caller appends as it is.
std::string_view model_of(const PartMembers& m, const RealNetworkInputs& net) {
  if (net.*m.measured) return "\"measured\"";
  if (has_parasitics(m.role, net.parasitics)) return "\"parasitic\"";
  return net.inputs.*m.value == 0 ? "\"none\"" : "\"ideal\"";
}

void append_parasitic_members(std::string& out, PartRole role, const Parasitics& p) {
  if (role == PartRole::inductor) {
    append_json_member(out, "cpar_pf");
    append_json_number(out, p.inductor.cpar_pf);
    append_json_member(out, "rs_ohm");
    append_json_number(out, p.inductor.rs_ohm);
  } else {
    append_json_member(out, "esl_nh");
    append_json_number(out, p.capacitor.esl_nh);
    append_json_member(out, "esr_ohm");
    append_json_number(out, p.capacitor.esr_ohm);
  }
}

// A two-port's fixture as --fixture names it; null for a one-port.
std::string_view fixture_json(int ports, Fixture fixture) {
  // A part without a file arrives here with 0 ports and so also gets null.
  if (ports != 2) return "null";
  return fixture == Fixture::series_through ? "\"series\"" : "\"shunt\"";
}

// The nominal value as {"type","value","unit","at_ghz"}, or null.
void append_nominal(std::string& out, const std::optional<NominalValue>& nominal) {
  if (!nominal) {
    out += "null";
    return;
  }
  out += '{';
  append_json_member(out, "type");
  append_json_text(out, kind_name(nominal->value.kind));
  append_json_member(out, "value");
  append_json_number(out, nominal->value.value);
  append_json_member(out, "unit");
  append_json_text(out, kind_unit(nominal->value.kind));
  append_json_member(out, "at_ghz");
  append_json_number(out, nominal->at_ghz);
  out += '}';
}

// With `part` null every member is still written, each with the value null, so the object has the
// same keys with and without a file.
void append_file_members(std::string& out, const MeasuredPart* part, const Options& o) {
  append_json_member(out, "file");
  append_json_text(out, part ? std::optional<std::string_view>(part->name) : std::nullopt);
  append_json_member(out, "fixture");
  out += fixture_json(part ? ports_from_file_name(part->name) : 0, o.fixture);
  append_json_member(out, "band_ghz");
  // front() and back() on an empty vector are undefined, hence the test. Taking them as the lowest
  // and highest frequency relies on freq_ghz being in ascending order.
  if (part && !part->freq_ghz.empty()) {
    append_json_range(out, ValueRange{part->freq_ghz.front(), part->freq_ghz.back()});
  } else {
    out += "null";
  }
  append_json_member(out, "points");
  append_json_number(out, part ? std::optional<double>(static_cast<double>(part->freq_ghz.size())) : std::nullopt);
  append_json_member(out, "nominal");
  append_nominal(out, part ? nominal_value(*part) : std::nullopt);
}

void append_part_object(std::string& out, const PartMembers& m, const RealCalculation& c, const Options& o) {
  const RealNetworkInputs& net = c.network_inputs;
  const MeasuredPart* measured = net.*m.measured;
  out += '{';
  append_json_member(out, "model");
  out += model_of(m, net);
  append_json_member(out, m.value_member);
  // A measured part is described by its file, so its single value is null even if the inputs hold
  // a number.
  append_json_number(out, measured ? std::nullopt : std::optional<double>(net.inputs.*m.value));
  append_json_member(out, m.quality_member);
  append_json_number(out, net.quality.*m.quality);
  append_parasitic_members(out, m.role, net.parasitics);
  // The part's own resonance, as the evaluation found it.
  const std::optional<PartAtHarmonic>& at = c.network.harmonics[0].*m.at;
  append_json_member(out, "srf_ghz");
  // Only the first harmonic is looked at, since the resonance belongs to the part and not to the
  // harmonic. Without an evaluation the entry is not used and null is written.
  append_json_number(out, c.evaluated && at ? at->srf_ghz : std::nullopt);
  append_file_members(out, measured, o);
  const std::string line = part_line(m.role, net);
  append_json_member(out, "text");
  // part_line gives an empty text for an ideal part, which is turned into null here. The view
  // points into `line`, so `line` has to live until the call is done.
  append_json_text(out, line.empty() ? std::nullopt : std::optional<std::string_view>(line));
  out += '}';
}

std::optional<double> reactance_of(const PartAtHarmonic* at) {
  return at ? std::optional<double>(at->reactance_ohm) : std::nullopt;
}

// Three states: null when the part has no entry at this harmonic, otherwise true or false.
void append_flag(std::string& out, const PartAtHarmonic* at) {
  out += !at ? "null" : at->above_own_resonance ? "true" : "false";
}

}  // namespace

LoadedPart load_part(const std::string& file, Fixture fixture) {
  LoadedPart loaded;
  const std::optional<std::string> text = read_file(file);
  if (!text) {
    // On this path `ports` stays 0 and `part` stays empty. The name is made printable so that
    // control bytes in it cannot split the one-line message.
    loaded.status = kExitUsage;
    loaded.message = "cannot read '" + printable(file) + "'";
    return loaded;
  }
  // Set before the content is parsed, so a file that was read but refused still reports the ports
  // its name implies.
  loaded.ports = ports_from_file_name(file);
  PartReading reading = read_measured_part(std::string_view(*text), printable(file), fixture);
  if (!reading.ok()) {
    loaded.status = kExitInvalidOperation;
    loaded.message = std::move(reading.message);
    return loaded;
  }
  loaded.part = std::move(reading.part);
  return loaded;
}

LoadedParts load_parts(const Options& o) {
  LoadedParts loaded;
  const auto load = [&](const std::optional<std::string>& file, std::optional<MeasuredPart>& part) {
    // The first failure ends the loading: if the inductor's file fails, the capacitor's is not
    // opened, and status and message keep describing the inductor.
    if (!file || loaded.status != kExitOk) return;
    LoadedPart one = load_part(*file, o.fixture);
    loaded.status = one.status;
    loaded.message = std::move(one.message);
    part = std::move(one.part);
  };
  load(o.lp_data, loaded.inductor);
  load(o.cp_data, loaded.capacitor);
  return loaded;
}

// Absent parts become null pointers. The others point into the optionals inside `loaded`, so
// moving, resetting or destroying it leaves them dangling.
RealParts real_parts(const Options& o, const LoadedParts& loaded) {
  RealParts parts;
  parts.quality = o.quality;
  parts.parasitics = o.parasitics;
  parts.measured_inductor = loaded.inductor ? &*loaded.inductor : nullptr;
  parts.measured_capacitor = loaded.capacitor ? &*loaded.capacitor : nullptr;
  return parts;
}

bool reports_parts(const Options& o) { return o.real_parts() || o.z0_given; }

void append_parts_lines(std::string& out, const PartsReport& report) {
  const RealCalculation& c = *report.calculation;
  for (const PartMembers& m : kParts) {
    const std::string line = part_line(m.role, c.network_inputs);
    if (!line.empty()) out += line + '\n';
  }
  // The part lines above depend only on the inputs and are written in either case; the notes and
  // losses below need the evaluated network.
  if (!c.evaluated) return;
  for (const RealHarmonic& h : c.network.harmonics) {
    for (const std::string& note : h.notes) out += note + '\n';
  }
  out += insertion_loss_heading(report.options->z0_ohm) + '\n';
  for (std::size_t n = 0; n < c.network.harmonics.size(); ++n) {
    // The captions are indexed along with the harmonics, so there must be at least one caption for
    // each harmonic.
    append_padded(out, kHarmonicCaptions[n], kCaptionColumn, false);
    out += insertion_loss_text(insertion_loss(c.network.harmonics[n].immittance, report.options->z0_ohm));
    out += '\n';
  }
}

void append_parts_members(std::string& out, const PartsReport& report) {
  append_json_member(out, "z0_ohm");
  append_json_number(out, report.options->z0_ohm);
  append_json_member(out, "parts");
  out += '{';
  for (const PartMembers& m : kParts) {
    append_json_member(out, role_member(m.role));
    append_part_object(out, m, *report.calculation, *report.options);
  }
  out += '}';
}

void append_harmonic_part_members(std::string& out, const PartsReport& report, std::size_t n) {
  const RealCalculation& c = *report.calculation;
  // `h` is null when nothing was evaluated; everything below tests it, so the member names stay
  // the same and the loss is a default InsertionLoss.
  const RealHarmonic* h = c.evaluated ? &c.network.harmonics[n] : nullptr;
  const InsertionLoss loss = h ? insertion_loss(h->immittance, report.options->z0_ohm) : InsertionLoss{};
  append_json_member(out, "shunt_insertion_loss_db");
  append_json_number(out, loss.shunt_db);
  append_json_member(out, "series_insertion_loss_db");
  append_json_number(out, loss.series_db);
  for (const PartMembers& m : kParts) {
    // The pointer is null in two cases, no evaluation or no such part at this harmonic, and both
    // give null for the reactance and the flag.
    const PartAtHarmonic* at = h && (h->*m.at) ? &*(h->*m.at) : nullptr;
    append_json_member(out, std::string(role_member(m.role)) + "_reactance_ohm");
    append_json_number(out, reactance_of(at));
    append_json_member(out, std::string(role_member(m.role)) + "_above_resonance");
    append_flag(out, at);
  }
  append_json_member(out, "notes");
  out += '[';
  // Without an evaluation the notes are an empty array rather than null, so a reader can loop over
  // them without a test.
  if (h) {
    for (std::size_t i = 0; i < h->notes.size(); ++i) {
      if (i > 0) out += ',';
      append_json_string(out, h->notes[i]);
    }
  }
  out += ']';
}

void append_part_info(std::string& out, const PartInfo& info, bool json) {
  if (!json) {
    out += part_info_text(info);
    return;
  }
  out += '{';
  append_json_member(out, "file");
  append_json_string(out, info.name);
  append_json_member(out, "ports");
  append_json_number(out, info.ports);
  append_json_member(out, "fixture");
  out += fixture_json(info.ports, info.fixture);
  append_json_member(out, "band_ghz");
  // As in append_file_members, the band is taken from the first and last point and needs them in
  // ascending order.
  if (info.points.empty()) {
    out += "null";
  } else {
    append_json_range(out, ValueRange{info.points.front().freq_ghz, info.points.back().freq_ghz});
  }
  append_json_member(out, "points");
  append_json_number(out, static_cast<double>(info.points.size()));
  append_json_member(out, "nominal");
  append_nominal(out, info.nominal);
  append_json_member(out, "srf_ghz");
  append_json_number(out, info.srf_ghz);
  append_json_member(out, "data");
  out += '[';
  for (std::size_t i = 0; i < info.points.size(); ++i) {
    const PartPoint& p = info.points[i];
    if (i > 0) out += ',';
    out += '{';
    append_json_member(out, "freq_ghz");
    append_json_number(out, p.freq_ghz);
    append_json_member(out, "resistance_ohm");
    append_json_number(out, p.impedance_ohm.real());
    append_json_member(out, "reactance_ohm");
    append_json_number(out, p.impedance_ohm.imag());
    append_json_member(out, "type");
    // type, value and unit all hang on p.value, so a point has either all three or three nulls.
    append_json_text(out, p.value ? std::optional<std::string_view>(kind_name(p.value->kind)) : std::nullopt);
    append_json_member(out, "value");
    append_json_number(out, p.value ? std::optional<double>(p.value->value) : std::nullopt);
    append_json_member(out, "unit");
    append_json_text(out, p.value ? std::optional<std::string_view>(kind_unit(p.value->kind)) : std::nullopt);
    append_json_member(out, "q");
    append_json_number(out, p.q);
    out += '}';
  }
  // Closes the data array and the object and ends the line; the text form above leaves its line
  // end to part_info_text.
  out += "]}\n";
}

}  // namespace veltrane::cli
