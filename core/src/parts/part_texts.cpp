// SPDX-License-Identifier: MIT
// What a part is, as the front-ends say it beside its field, and what a
// measured file holds.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../evaluation/network_model.h"
#include "../texts/number_chars.h"
#include "frequency_text.h"
#include "veltrane/parts.h"
#include "veltrane/texts.h"

namespace veltrane {
namespace {

constexpr double kNano = 1e-9;
constexpr double kPico = 1e-12;
constexpr int kDerivedDigits = 3;
// nH x rad/ns is ohm; pF x rad/ns is mS.
constexpr double kPicofaradNanohenryScale = model::kUnitFactor;
constexpr int kTableDigits = 6;
constexpr int kQDigits = 4;
constexpr std::size_t kColumn = 12;
constexpr int kLeastFixedExponent = -4;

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

// A part's parasitics as its line names them.
struct ParasiticsText {
  std::string_view reactive_name;  // "ESL", "Cpar"
  std::optional<double> reactive;  // as given
  std::string_view reactive_unit;  // "nH", "pF"
  std::string_view resistance_name;
  std::optional<double> resistance;
  std::optional<double> given_srf_ghz;
  double part_value;               // the ideal part's own value
  double derived;                  // the reactive value the part has with its SRF
  std::string_view derived_symbol;  // "H", "F"
  double derived_scale;            // from the unit to the symbol's
  int derived_exponent;            // the lowest prefix its text takes
};

// "Cp: ESL 0.4 nH, ESR 0.1 Ω, self-resonance 2.52 GHz"; with an SRF given,
// the value it makes ("self-resonance 2.52 GHz (ESL 0.399 nH)"); empty for
// a part without parasitics.
std::string parasitics_line(std::string_view caption, const ParasiticsText& t, bool inductor) {
  std::string line = std::string(caption) + ":";
  add_given(line, t.reactive_name, t.reactive, t.reactive_unit);
  add_given(line, t.resistance_name, t.resistance, "Ω");
  std::optional<double> srf = t.given_srf_ghz;
  std::string item;
  if (!srf && t.reactive && *t.reactive > 0) {
    srf = inductor ? resonant_frequency(t.part_value, *t.reactive) : resonant_frequency(*t.reactive, t.part_value);
  }
  if (srf) {
    item = "self-resonance " + frequency_text(*srf);
    if (t.given_srf_ghz && t.part_value > 0) {
      item += " (" + std::string(t.reactive_name) + " " +
              significant_text(t.derived * t.derived_scale, t.derived_symbol, t.derived_exponent, kDerivedDigits) +
              ")";
    }
    add_item(line, item);
  }
  return line.back() == ':' ? std::string() : line;
}

std::string capacitor_line(std::string_view caption, const RealNetworkInputs& net) {
  const CapacitorParasitics& p = net.parasitics.capacitor;
  const double cp = net.inputs.Cp;
  return parasitics_line(caption,
                         {"ESL", p.esl_nh, "nH", "ESR", p.esr_ohm, p.srf_ghz, cp,
                          cp > 0 ? parasitic_esl_nh(p, cp) : 0.0, "H", kNano, -9},
                         false);
}

std::string inductor_line(std::string_view caption, const RealNetworkInputs& net) {
  const InductorParasitics& p = net.parasitics.inductor;
  const double lp = net.inputs.Lp;
  return parasitics_line(caption,
                         {"Cpar", p.cpar_pf, "pF", "Rs", p.rs_ohm, p.srf_ghz, lp,
                          lp > 0 ? parasitic_cpar_pf(p, lp) : 0.0, "F", kPico, -12},
                         true);
}

// `v` with `digits` significant digits, trailing zeros dropped, as printf's
// %g writes it: fixed from 1e-4 to below 10^digits, else with an exponent.
std::string general_text(double v, int digits) {
  char buffer[kMaxFixedText + 1];
  const double magnitude = std::fabs(v);
  const int exponent = magnitude > 0 ? static_cast<int>(std::floor(std::log10(magnitude))) : 0;
  if (magnitude != 0 && (exponent < kLeastFixedExponent || exponent >= digits)) {
    const auto r = write_scientific(buffer, buffer + sizeof buffer, v, digits - 1);
    return std::string(buffer, r.ptr);
  }
  const int decimals = std::clamp(digits - 1 - exponent, 0, kMaxFixedDecimals);
  const auto r = write_fixed(buffer, buffer + sizeof buffer, v, decimals);
  std::string text(buffer, r.ptr);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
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
    const double w = model::fundamental_omega(p.freq_ghz);
    if (x != 0 && w > 0) {
      const HarmonicResult value = x > 0 ? HarmonicResult{ReactanceKind::Inductive, x / w}
                                         : HarmonicResult{ReactanceKind::Capacitive, -kPicofaradNanohenryScale / (x * w)};
      if (std::isfinite(value.value)) p.value = value;
    }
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
