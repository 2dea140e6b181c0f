// SPDX-License-Identifier: MIT
// What a part is, as the front-ends say it beside its field, and what a
// measured file holds.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frequency_text.h"
#include "veltrane/parts.h"
#include "veltrane/texts.h"

namespace veltrane {
namespace {

constexpr double kNano = 1e-9;
constexpr double kPico = 1e-12;
constexpr int kDerivedDigits = 3;
// nH x rad/ns is ohm; pF x rad/ns is mS.
constexpr double kPicofaradNanohenryScale = 1000;
constexpr int kTableDigits = 6;
constexpr int kQDigits = 4;
constexpr std::size_t kColumn = 12;

// "Lp" or "Cp": the field's caption without its unit.
std::string_view part_caption(PartRole role) {
  const std::string_view caption =
      kInputFields[input_index(role == PartRole::inductor ? Quantity::inductance : Quantity::capacitance)].caption;
  return caption.substr(0, caption.find(' '));
}

std::string value_text(const HarmonicResult& value) {
  return std::string(without_leading_blanks(effective_value_text(value.kind, value.value)));
}

std::string measured_line(std::string_view caption, const MeasuredPart& part) {
  std::string line = std::string(caption) + ": measured, " + part.name;
  if (const std::optional<NominalValue> nominal = nominal_value(part)) {
    line += " (" + value_text(nominal->value) + " at " + frequency_text(nominal->at_ghz) + ")";
  }
  return line;
}

void add_item(std::string& line, const std::string& item) {
  line += line.back() == ':' ? " " : ", ";
  line += item;
}

void add_given(std::string& line, std::string_view name, const std::optional<double>& v, std::string_view unit) {
  if (v) add_item(line, std::string(name) + " " + number_with_unit(*v, unit));
}

// The self-resonance, given or from the parasitic; with an SRF given, the
// value it makes ("ESL 0.399 nH").
void add_resonance(std::string& line, const std::optional<double>& given_srf, const std::optional<double>& srf,
                   const std::string& derived) {
  if (!srf) return;
  std::string item = "self-resonance " + frequency_text(*srf);
  if (given_srf && !derived.empty()) item += " (" + derived + ")";
  add_item(line, item);
}

std::string capacitor_line(std::string_view caption, const RealNetworkInputs& net) {
  const CapacitorParasitics& p = net.parasitics.capacitor;
  const double cp = net.inputs.Cp;
  std::string line = std::string(caption) + ":";
  add_given(line, "ESL", p.esl_nh, "nH");
  add_given(line, "ESR", p.esr_ohm, "Ω");
  std::optional<double> srf = p.srf_ghz;
  std::string derived;
  if (p.srf_ghz && cp > 0) {
    derived = "ESL " + significant_text(parasitic_esl_nh(p, cp) * kNano, "H", -9, kDerivedDigits);
  } else if (p.esl_nh && *p.esl_nh > 0) {
    srf = resonant_frequency(*p.esl_nh, cp);
  }
  add_resonance(line, p.srf_ghz, srf, derived);
  return line.back() == ':' ? std::string() : line;
}

std::string inductor_line(std::string_view caption, const RealNetworkInputs& net) {
  const InductorParasitics& p = net.parasitics.inductor;
  const double lp = net.inputs.Lp;
  std::string line = std::string(caption) + ":";
  add_given(line, "Cpar", p.cpar_pf, "pF");
  add_given(line, "Rs", p.rs_ohm, "Ω");
  std::optional<double> srf = p.srf_ghz;
  std::string derived;
  if (p.srf_ghz && lp > 0) {
    derived = "Cpar " + significant_text(parasitic_cpar_pf(p, lp) * kPico, "F", -12, kDerivedDigits);
  } else if (p.cpar_pf && *p.cpar_pf > 0) {
    srf = resonant_frequency(lp, *p.cpar_pf);
  }
  add_resonance(line, p.srf_ghz, srf, derived);
  return line.back() == ':' ? std::string() : line;
}

std::string general_text(double v, int digits) {
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, digits);
  return std::string(buffer, r.ptr);
}

void append_cell(std::string& out, std::string_view text) {
  if (text.size() < kColumn) out.append(kColumn - text.size(), ' ');
  out += text;
}

std::string fixture_words(int ports, Fixture fixture) {
  if (ports == 1) return "a one-port";
  return fixture == Fixture::series_through ? "a two-port measured series-through"
                                            : "a two-port measured shunt-through";
}

}  // namespace

std::string part_line(PartRole role, const RealNetworkInputs& net) {
  const std::string_view caption = part_caption(role);
  if (role == PartRole::inductor) {
    return net.measured_inductor ? measured_line(caption, *net.measured_inductor) : inductor_line(caption, net);
  }
  return net.measured_capacitor ? measured_line(caption, *net.measured_capacitor) : capacitor_line(caption, net);
}

PartInfo part_info(const MeasuredPart& part, int ports, Fixture fixture) {
  PartInfo info;
  info.name = part.name;
  info.ports = ports;
  info.fixture = fixture;
  info.nominal = nominal_value(part);
  info.srf_ghz = measured_resonance_ghz(part);
  const std::size_t count = std::min(part.freq_ghz.size(), part.impedance_ohm.size());
  info.points.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    PartPoint p;
    p.freq_ghz = part.freq_ghz[i];
    p.impedance_ohm = part.impedance_ohm[i];
    const double x = p.impedance_ohm.imag();
    const double r = p.impedance_ohm.real();
    const double w = p.freq_ghz * (kPi * 2.0);
    const HarmonicResult value = x > 0 ? HarmonicResult{ReactanceKind::Inductive, x / w}
                                       : HarmonicResult{ReactanceKind::Capacitive, -kPicofaradNanohenryScale / (x * w)};
    if (x != 0 && w > 0 && std::isfinite(value.value)) p.value = value;
    if (r > 0 && std::isfinite(std::abs(x) / r)) p.q = std::abs(x) / r;
    info.points.push_back(p);
  }
  return info;
}

std::string part_info_text(const PartInfo& info) {
  std::string out = info.name + ": " + fixture_words(info.ports, info.fixture) + ", " +
                    std::to_string(info.points.size()) + (info.points.size() == 1 ? " point" : " points");
  if (!info.points.empty()) {
    const auto [from, to] = distinct_frequency_texts(info.points.front().freq_ghz, info.points.back().freq_ghz);
    out += " from " + from + " to " + to;
  }
  out += "\nNominal value: ";
  out += info.nominal ? value_text(info.nominal->value) + " at " + frequency_text(info.nominal->at_ghz)
                      : std::string("none (no reactance at its first frequency)");
  out += "\nSelf-resonance: ";
  out += info.srf_ghz ? frequency_text(*info.srf_ghz) : std::string("none in the band");
  out += '\n';
  for (const std::string_view head : {"Freq (GHz)", "R (Ω)", "X (Ω)", "Value", "Type", "Q"}) {
    // The Ω takes two bytes and one column.
    const bool ohm = head.find("Ω") != std::string_view::npos;
    if (ohm) out += ' ';
    append_cell(out, head);
  }
  out += '\n';
  for (const PartPoint& p : info.points) {
    append_cell(out, general_text(p.freq_ghz, kTableDigits));
    append_cell(out, general_text(p.impedance_ohm.real(), kTableDigits));
    append_cell(out, general_text(p.impedance_ohm.imag(), kTableDigits));
    append_cell(out, p.value ? value_text(*p.value) : std::string("--"));
    append_cell(out, p.value ? std::string(without_leading_blanks(type_text(p.value->kind))) : std::string("--"));
    append_cell(out, p.q ? general_text(*p.q, kQDigits) : std::string("--"));
    out += '\n';
  }
  return out;
}

}  // namespace veltrane
