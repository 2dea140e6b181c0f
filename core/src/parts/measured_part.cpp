// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "../evaluation/network_model.h"
#include "frequency_text.h"
#include "touchstone_lines.h"
#include "veltrane/parts.h"

namespace veltrane {
namespace {

using Complex = std::complex<double>;

constexpr double kHzPerGhz = 1e9;

bool finite(Complex z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

// The impedance of a one-port from its parameter.
Complex one_port(NetworkParameter parameter, Complex v, double z0) {
  switch (parameter) {
    case NetworkParameter::S: return z0 * (1.0 + v) / (1.0 - v);
    case NetworkParameter::Y: return 1.0 / v;
    case NetworkParameter::Z: return v;
  }
  return {};
}

// The series branch between the ports, -1/Y21; from S with equal references
// that is Z0 ((1 + S11)(1 + S22) - S12 S21) / (2 S21).
Complex series_through(NetworkParameter parameter, Complex p11, Complex p12, Complex p21,
                       Complex p22, double z0) {
  switch (parameter) {
    case NetworkParameter::S: return z0 * ((1.0 + p11) * (1.0 + p22) - p12 * p21) / (2.0 * p21);
    case NetworkParameter::Y: return -1.0 / p21;
    case NetworkParameter::Z: return (p11 * p22 - p12 * p21) / p21;
  }
  return {};
}

// The shunt branch to ground, Z21; from S that is
// 2 Z0 S21 / ((1 - S11)(1 - S22) - S12 S21).
Complex shunt_through(NetworkParameter parameter, Complex p11, Complex p12, Complex p21,
                      Complex p22, double z0) {
  switch (parameter) {
    case NetworkParameter::S: return 2.0 * z0 * p21 / ((1.0 - p11) * (1.0 - p22) - p12 * p21);
    case NetworkParameter::Y: return -p21 / (p11 * p22 - p12 * p21);
    case NetworkParameter::Z: return p21;
  }
  return {};
}

}  // namespace

PartReading measured_part(const TouchstoneData& data, Fixture fixture, std::string_view name) {
  PartReading out;
  out.part.name = name;
  if (data.ports < 1 || data.ports > 2 || data.points() == 0 ||
      data.values.size() != data.points() * static_cast<std::size_t>(data.ports * data.ports) ||
      data.reference_ohm.size() != static_cast<std::size_t>(data.ports)) {
    out.message = std::string(name) + " holds no one-port or two-port data";
    return out;
  }
  const double z0 = data.reference_ohm[0];
  if (data.parameter == NetworkParameter::S && data.ports == 2 && data.reference_ohm[1] != z0) {
    out.message = std::string(name) + ": the ports have different references; a part is read "
                  "from ports of one reference";
    return out;
  }
  out.part.freq_ghz.reserve(data.points());
  out.part.impedance_ohm.reserve(data.points());
  for (std::size_t i = 0; i < data.points(); ++i) {
    Complex z;
    if (data.ports == 1) {
      z = one_port(data.parameter, data.at(i, 0, 0), z0);
    } else if (fixture == Fixture::series_through) {
      z = series_through(data.parameter, data.at(i, 0, 0), data.at(i, 0, 1), data.at(i, 1, 0),
                         data.at(i, 1, 1), z0);
    } else {
      z = shunt_through(data.parameter, data.at(i, 0, 0), data.at(i, 0, 1), data.at(i, 1, 0),
                        data.at(i, 1, 1), z0);
    }
    if (!finite(z)) {
      out.message = std::string(name) + ", line " + std::to_string(data.lines[i]) + ": the part's "
                    "impedance at " + frequency_text(data.freq_hz[i] / kHzPerGhz) + " is not finite";
      out.part.freq_ghz.clear();
      out.part.impedance_ohm.clear();
      return out;
    }
    out.part.freq_ghz.push_back(data.freq_hz[i] / kHzPerGhz);
    out.part.impedance_ohm.push_back(z);
  }
  return out;
}

PartReading part_from(TouchstoneReading reading, std::string_view name, Fixture fixture) {
  if (!reading.ok()) {
    PartReading out;
    out.part.name = name;
    out.message = std::string(name) + ", " + reading.message;
    return out;
  }
  return measured_part(reading.data, fixture, name);
}

PartReading read_measured_part(std::string_view text, std::string_view name, Fixture fixture) {
  return part_from(read_touchstone(text, ports_from_file_name(name)), name, fixture);
}

ImpedanceAt impedance_at(const MeasuredPart& part, double f_ghz, std::string_view what) {
  ImpedanceAt out;
  const auto& f = part.freq_ghz;
  if (f.empty() || f.size() != part.impedance_ohm.size()) {
    out.message = part.name + " holds no data";
    return out;
  }
  if (!(f_ghz >= f.front()) || !(f_ghz <= f.back())) {
    const bool below = !(f_ghz >= f.front());
    const double edge = below ? f.front() : f.back();
    const auto [at, edge_text] = distinct_frequency_texts(f_ghz, edge);
    out.message = std::string(what) + " = " + at + " is " + (below ? "below the lowest" : "above the highest") +
                  " frequency in " + part.name + ", " + edge_text;
    return out;
  }
  const auto upper = std::lower_bound(f.begin(), f.end(), f_ghz);
  const auto i = static_cast<std::size_t>(upper - f.begin());
  if (*upper == f_ghz) {
    out.impedance_ohm = part.impedance_ohm[i];
    return out;
  }
  const double t = (f_ghz - f[i - 1]) / (f[i] - f[i - 1]);
  const Complex z0 = part.impedance_ohm[i - 1];
  const Complex z1 = part.impedance_ohm[i];
  // Weighted, so that no difference of large values overflows.
  out.impedance_ohm = {z0.real() * (1 - t) + z1.real() * t, z0.imag() * (1 - t) + z1.imag() * t};
  return out;
}

std::optional<NominalValue> nominal_value(const MeasuredPart& part) noexcept {
  if (part.freq_ghz.empty() || part.impedance_ohm.empty()) return std::nullopt;
  const double x = part.impedance_ohm.front().imag();
  const double w = model::fundamental_omega(part.freq_ghz.front());
  if (x == 0 || !(w > 0)) return std::nullopt;
  NominalValue v;
  v.at_ghz = part.freq_ghz.front();
  v.value = x > 0 ? HarmonicResult{ReactanceKind::Inductive, x / w}
                  : HarmonicResult{ReactanceKind::Capacitive, -1000.0 / (x * w)};
  if (!std::isfinite(v.value.value)) return std::nullopt;
  return v;
}

std::optional<double> measured_resonance_ghz(const MeasuredPart& part) noexcept {
  const auto& f = part.freq_ghz;
  const auto& z = part.impedance_ohm;
  if (f.size() != z.size()) return std::nullopt;
  for (std::size_t i = 0; i < f.size(); ++i) {
    const double x = z[i].imag();
    if (x == 0) return f[i];
    if (i + 1 < f.size()) {
      const double next = z[i + 1].imag();
      if ((x < 0) != (next < 0) && next != 0) {
        return f[i] + (f[i + 1] - f[i]) * (x / (x - next));
      }
    }
  }
  return std::nullopt;
}

}  // namespace veltrane
