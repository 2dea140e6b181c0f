// SPDX-License-Identifier: MIT
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "../texts/number_chars.h"
#include "description.h"
#include "touchstone_text.h"
#include "veltrane/exports.h"
#include "veltrane/sweep.h"

namespace veltrane {
namespace {

ExportText failure(std::string message) { return {{}, std::move(message)}; }

// The reference as the option line writes it: shortest round-trip.
std::string reference_text(double z0_ohm) {
  char buf[32];
  const auto r = write_shortest(buf, buf + sizeof buf, z0_ohm);
  return std::string(buf, r.ptr);
}

void append_complex(std::string& out, std::complex<double> s) {
  out += ' ';
  out += exponent_text(s.real());
  out += ' ';
  out += exponent_text(s.imag());
}

bool strictly_ascending(const std::vector<SweepPoint>& points) {
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (!(points[i - 1].freq_ghz < points[i].freq_ghz)) return false;
  }
  return true;
}

}  // namespace

std::string_view touchstone_form_words(TouchstoneForm form) noexcept {
  return form == TouchstoneForm::two_port ? "as a shunt element across a through line (S11 S21 S12 S22)"
                                          : "as a one-port to ground (S11)";
}

std::string touchstone_text(const std::vector<std::string>& description,
                            const std::vector<TouchstonePoint>& points, TouchstoneForm form,
                            double z0_ohm) {
  std::string out;
  for (const std::string& line : description) {
    out += "! ";
    out += line;
    out += '\n';
  }
  out += "# GHz S RI R ";
  out += reference_text(z0_ohm);
  out += '\n';
  for (const TouchstonePoint& p : points) {
    out += exponent_text(p.freq_ghz);
    if (form == TouchstoneForm::two_port) {
      const ShuntSParameters s = shunt_s_parameters(p.admittance, z0_ohm);
      append_complex(out, s.s11);
      append_complex(out, s.s21);
      append_complex(out, s.s21);
      append_complex(out, s.s11);
    } else {
      append_complex(out, one_port_s11(p.admittance, z0_ohm));
    }
    out += '\n';
  }
  return out;
}

ExportText write_touchstone(const NetworkInputs& inputs, const FrequencyGrid& grid,
                            TouchstoneForm form, double z0_ohm, const QualityFactors& quality) {
  if (!is_valid_reference(z0_ohm)) {
    return failure("The reference impedance must be a finite number of ohms above 0.");
  }
  if ((quality.inductor && !is_valid_quality_factor(*quality.inductor)) ||
      (quality.capacitor && !is_valid_quality_factor(*quality.capacitor))) {
    return failure("A quality factor must be a finite number above 0.");
  }
  if (!std::isfinite(inputs.Lp) || !std::isfinite(inputs.Cp)) {
    return failure("The values are too large to calculate with.");
  }
  if (!is_valid_sweep(grid.from_ghz, grid.to_ghz, grid.points)) {
    return failure("The frequency grid must run upwards from a frequency above 0, with 2 or more "
                   "points (1 only when it starts and ends at the same frequency).");
  }
  const std::vector<SweepPoint> points =
      sweep_network(inputs, grid.from_ghz, grid.to_ghz, grid.points, quality);
  if (!strictly_ascending(points)) {
    return failure("The frequency grid has points too close together to tell apart. Give fewer "
                   "points or a wider range.");
  }
  // At exact resonance the admittance is 0 and S is finite; any other
  // failure leaves a point without a value.
  const std::string uncalculated = sweep_failure_counts(points, false);
  if (!uncalculated.empty()) return failure(uncalculated + ".");

  std::vector<TouchstonePoint> at;
  at.reserve(points.size());
  for (const SweepPoint& p : points) {
    const std::optional<Admittance> admittance = one_port_admittance(inputs, p.freq_ghz, quality);
    if (!admittance) return failure("The values are too extreme to calculate with.");
    at.push_back({p.freq_ghz, *admittance});
  }
  return {touchstone_text(description_lines(inputs, touchstone_form_words(form), quality), at, form, z0_ohm), {}};
}

}  // namespace veltrane
