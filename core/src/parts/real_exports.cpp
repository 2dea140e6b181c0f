// SPDX-License-Identifier: MIT
// The sweep, the Touchstone file and the SPICE subcircuit of the network
// with its real parts.
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "../evaluation/network_model.h"
#include "../exports/description.h"
#include "../exports/touchstone_text.h"
#include "veltrane/parts.h"
#include "veltrane/texts.h"
#include "veltrane/version.h"

namespace veltrane {
namespace {

constexpr double kMillisiemensPerSiemens = 1000.0;
// These exponents tell spice_number the unit of the value passed: nH go with -9, pF with -12 and
// ohms with 0.
constexpr int kNanoExponent = -9;
constexpr int kPicoExponent = -12;
constexpr int kOhmExponent = 0;
// pF x rad/ns is mS: 1/(wC) in ohms is this over w C.
constexpr double kReactanceScale = model::kUnitFactor;
constexpr std::string_view kSweepPoint = "A sweep point";

// Carries one evaluated harmonic over to the ideal sweep's point type, so the same CSV writer
// serves both.
SweepPoint sweep_point(const RealHarmonic& h) {
  SweepPoint p;
  p.freq_ghz = h.freq_ghz;
  const Immittance& at = h.immittance;
  // The scaled value is tested because a finite susceptance can still overflow when multiplied by
  // 1000.
  if (at.susceptance_s && std::isfinite(*at.susceptance_s * kMillisiemensPerSiemens)) {
    p.susceptance_ms = *at.susceptance_s * kMillisiemensPerSiemens;
  }
  p.reactance_ohm = at.reactance_ohm;
  p.impedance_ohm = at.impedance_ohm;
  if (h.effective) {
    p.kind = h.effective->kind;
    p.value = h.effective->value;
  } else {
    // Without an effective value the point stays in the sweep: it is marked here, and kind and
    // value keep their defaults.
    p.failure = InvalidOperation::zero_susceptance;
  }
  return p;
}

bool measured(const RealNetworkInputs& net) { return net.measured_inductor || net.measured_capacitor; }

// The description: the real parts in place of the ideal ones' line; the
// resonance of ideal parts only where no part is measured.
std::vector<std::string> real_description(const RealNetworkInputs& net, std::string_view form) {
  // The edits below rely on the order of these lines: the first is the title and the second the
  // ideal parts' line, so at least two must come back.
  std::vector<std::string> lines = description_lines(net.inputs, form, net.quality);
  lines.front() = "Veltrane " + std::string(kVersionText) + ": parallel LC with real parts " + std::string(form);
  // The ideal values of the parts not measured, then each part that is not ideal.
  std::string values;
  if (!net.measured_inductor) values = "Lp = " + number_with_unit(net.inputs.Lp, "nH");
  if (!net.measured_capacitor) {
    // The inner parentheses build the Cp text first; the separator appears only when Lp was
    // written before it.
    values += (values.empty() ? "" : ", ") + ("Cp = " + number_with_unit(net.inputs.Cp, "pF"));
  }
  std::vector<std::string> parts;
  if (!values.empty()) parts.push_back(values);
  for (const PartRole role : {PartRole::inductor, PartRole::capacitor}) {
    const std::string line = part_line(role, net);
    if (!line.empty()) parts.push_back(line);
  }
  // Removes the ideal parts' line, then puts the collected lines in the same place, keeping their
  // order: values first, then inductor, then capacitor.
  lines.erase(lines.begin() + 1);
  lines.insert(lines.begin() + 1, parts.begin(), parts.end());
  if (measured(net)) {
    // Matches by prefix, so this text must stay the same as the one description_lines writes.
    std::erase_if(lines, [](const std::string& line) { return line.starts_with("Resonance:"); });
  }
  return lines;
}

void append_element(std::string& out, std::string_view name, std::string_view from, std::string_view to,
                    const std::string& value) {
  out += std::string(name) + ' ' + std::string(from) + ' ' + std::string(to) + ' ' + value + '\n';
}

// A branch of elements in series from p to n, each with its node after it.
struct Element {
  // Only a view: the name must outlive the element, as the string literals used below do.
  std::string_view name;
  std::string value;
};
// Chains the elements through numbered nodes. Three elements with prefix nc run p to nc1, nc1 to
// nc2 and nc2 to n; a single element goes straight from p to n, and an empty list writes nothing.
void append_branch(std::string& out, const std::vector<Element>& elements, std::string_view node_prefix) {
  std::string from = "p";
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const std::string to = i + 1 == elements.size() ? std::string("n") : std::string(node_prefix) + std::to_string(i + 1);
    append_element(out, elements[i].name, from, to, elements[i].value);
    from = to;
  }
}

// The series resistance of a part: its Rs or ESR, or its reactance at the
// frequency (only asked for with a Q, which needs the frequency) over its Q.
template <class Reactance>
std::optional<double> branch_resistance(const std::optional<double>& given, const std::optional<double>& q,
                                        Reactance reactance) {
  // A given resistance above 0 wins over the Q; a given 0 falls through to it. With a reactance of
  // 100 ohms and a Q of 50 the result is 2 ohms. With neither, no resistor is written.
  if (given && *given > 0) return given;
  if (q) return reactance() / *q;
  return std::nullopt;
}

}  // namespace

// A short has no finite admittance, so it is passed as a flag with the numbers left at zero.
// Otherwise a missing conductance or susceptance counts as 0.
Admittance admittance_of(const Immittance& at) noexcept {
  if (at.is_short) return {{}, true};
  return {{at.conductance_s.value_or(0), at.susceptance_s.value_or(0)}, false};
}

// All or nothing: the first refused point clears those already gathered and hands back its
// message.
RealSweep sweep_real_network(const RealNetworkInputs& network, const FrequencyGrid& grid) {
  RealSweep out;
  if (!is_valid_sweep(grid.from_ghz, grid.to_ghz, grid.points)) {
    out.message = "the frequency grid is not a valid sweep";
    return out;
  }
  out.points.reserve(grid.points);
  for (std::size_t i = 0; i < grid.points; ++i) {
    const double f = sweep_frequency(grid.from_ghz, grid.to_ghz, grid.points, i);
    RealPoint at = evaluate_real_point(network, f, kSweepPoint);
    if (!at.ok()) {
      out.points.clear();
      out.message = std::move(at.message);
      return out;
    }
    out.points.push_back(sweep_point(at.harmonic));
  }
  return out;
}

// Evaluates each grid point as an admittance and writes them all as one text. A bad reference
// impedance, a bad grid or a refused point gives an error and no text.
ExportText write_touchstone_real(const RealNetworkInputs& network, const FrequencyGrid& grid, TouchstoneForm form,
                                 double z0_ohm) {
  if (!is_valid_reference(z0_ohm)) return {{}, "The reference impedance must be a finite number of ohms above 0."};
  std::vector<TouchstonePoint> points;
  points.reserve(grid.points);
  double last = 0;
  // The grid check sits in the loop condition: an invalid grid gives no points, and the empty list
  // is reported after the loop.
  for (std::size_t i = 0; i < grid.points && is_valid_sweep(grid.from_ghz, grid.to_ghz, grid.points); ++i) {
    const double f = sweep_frequency(grid.from_ghz, grid.to_ghz, grid.points, i);
    // Touchstone frequencies must rise strictly. On a very narrow grid two neighbours can round to
    // the same double, which this catches; the negated form also refuses a NaN.
    if (i > 0 && !(last < f)) {
      return {{}, "The frequency grid has points too close together to tell apart. Give fewer points or a wider "
                  "range."};
    }
    last = f;
    const RealPoint at = evaluate_real_point(network, f, kSweepPoint);
    if (!at.ok()) return {{}, at.message};
    points.push_back({f, admittance_of(at.harmonic.immittance)});
  }
  if (points.empty()) return {{}, "The frequency grid is not a valid sweep."};
  return {touchstone_text(real_description(network, touchstone_form_words(form)), points, form, z0_ohm), {}};
}

// Checks the modelled parts at one frequency, then writes comment lines and a subcircuit with the
// inductor's and capacitor's branches in parallel between p and n.
ExportText write_spice_real(const RealNetworkInputs& network) {
  // The modelled parts checked as the calculation checks them; their
  // elements hold at every frequency unless a Q makes a resistance of FREQ.
  RealNetworkInputs modelled = network;
  // Cleared only in the copy, so the check concerns just the parts written as elements; the
  // description and the branches below still look at the original network.
  modelled.measured_inductor = nullptr;
  modelled.measured_capacitor = nullptr;
  const bool with_q = network.quality.inductor || network.quality.capacitor;
  if (with_q && !(network.inputs.freq > 0)) return {{}, "A Q is a series resistance at FREQ: give FREQ above 0."};
  // Without a Q the frequency may be missing, and 1 GHz then serves for the check. Only success or
  // the message is used, so no number from this point reaches the file.
  const RealPoint at = evaluate_real_point(modelled, network.inputs.freq > 0 ? network.inputs.freq : 1.0, "FREQ");
  if (!at.ok()) return {{}, at.message};
  const NetworkInputs& in = network.inputs;
  // May be 0 when no frequency is given. It is used only inside the two reactance lambdas, which
  // run only for a Q, and a Q has already required a frequency above 0.
  const double w = model::fundamental_omega(in.freq);
  std::vector<std::string> lines = real_description(network, "between nodes p and n");
  const InductorParasitics& lp = network.parasitics.inductor;
  const CapacitorParasitics& cp = network.parasitics.capacitor;
  if (network.measured_inductor || network.measured_capacitor) {
    lines.push_back("SPICE cannot take a measured part as elements: it is left out of the subcircuit; use "
                    "the file itself where the simulator reads Touchstone");
  }
  if (network.quality.inductor || network.quality.capacitor) {
    lines.push_back("A Q is a series resistance at FREQ, constant Q exact there only");
  }
  std::string out;
  for (const std::string& line : lines) out += "* " + line + '\n';
  out += ".subckt " + std::string(kSubcircuitName) + " p n\n";
  if (!network.measured_inductor) {
    if (in.Lp == 0) {
      // A source of 0 V is a short in SPICE, which stands for an inductance of 0.
      append_element(out, "V1", "p", "n", "DC 0");
    } else {
      std::vector<Element> branch{{"L1", spice_number(in.Lp, kNanoExponent)}};
      // rad/ns times nH gives ohms: at 1 GHz w is about 6.283, so 10 nH has 62.8 ohms, and a Q of
      // 50 makes R1 about 1.26 ohms.
      if (const auto r = branch_resistance(lp.rs_ohm, network.quality.inductor, [&] { return w * in.Lp; })) {
        branch.push_back({"R1", spice_number(*r, kOhmExponent)});
      }
      append_branch(out, branch, "nl");
      const double cpar = parasitic_cpar_pf(lp, in.Lp);
      // Lies across the whole branch from p to n, in parallel with L1 and R1 together.
      if (cpar > 0) append_element(out, "C3", "p", "n", spice_number(cpar, kPicoExponent));
    }
  }
  // A capacitance of 0 is an open circuit, so no branch is written; this also keeps the reactance
  // below from dividing by 0.
  if (!network.measured_capacitor && in.Cp != 0) {
    std::vector<Element> branch{{"C1", spice_number(in.Cp, kPicoExponent)}};
    const double esl = parasitic_esl_nh(cp, in.Cp);
    if (esl > 0) branch.push_back({"L2", spice_number(esl, kNanoExponent)});
    // The factor of 1000 comes from pF times rad/ns being mS: at 1 GHz, 2 pF has 1000 / (6.283 x
    // 2), about 79.6 ohms, and a Q of 100 makes R2 about 0.8 ohms.
    const auto reactance = [&] { return kReactanceScale / (w * in.Cp); };
    if (const auto r = branch_resistance(cp.esr_ohm, network.quality.capacitor, reactance)) {
      branch.push_back({"R2", spice_number(*r, kOhmExponent)});
    }
    append_branch(out, branch, "nc");
  }
  out += ".ends " + std::string(kSubcircuitName) + '\n';
  return {std::move(out), {}};
}

}  // namespace veltrane
