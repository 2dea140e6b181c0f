// SPDX-License-Identifier: MIT
// The insertion loss of the network on a line, as a shunt and as a series
// element.
#include <algorithm>
#include <cmath>
#include <complex>
#include <optional>
#include <string>

#include "../texts/number_chars.h"
#include "veltrane/parts.h"
#include "veltrane/texts.h"

namespace veltrane {
namespace {

using Complex = std::complex<double>;

constexpr double kDecibelsPerDecade = 20.0;
constexpr int kLossDecimals = 2;

// 20 log10 |a|, scaled so that no magnitude overflows; empty where |a| is 0
// or not finite.
std::optional<double> decibels(Complex a) {
  const double scale = std::max(std::abs(a.real()), std::abs(a.imag()));
  if (!std::isfinite(scale) || !(scale > 0)) return std::nullopt;
  const double db = kDecibelsPerDecade * (std::log10(std::abs(a / scale)) + std::log10(scale));
  return std::isfinite(db) ? std::optional<double>(db) : std::nullopt;
}

std::string decibel_text(double db) {
  char buffer[64];
  const auto r = write_fixed(buffer, buffer + sizeof buffer, db, kLossDecimals);
  std::string text(buffer, r.ptr);
  if (text == "-0.00") text = "0.00";
  return text + " dB";
}

}  // namespace

InsertionLoss insertion_loss(const Immittance& at, double z0_ohm) noexcept {
  InsertionLoss loss;
  if (!std::isfinite(z0_ohm) || !(z0_ohm > 0)) return loss;
  // A shunt Y on the line: 1 + Z0 Y / 2; a short passes nothing.
  if (!at.is_short && at.conductance_s && at.susceptance_s) {
    const Complex y{*at.conductance_s, *at.susceptance_s};
    loss.shunt_db = decibels(1.0 + y * (z0_ohm / 2.0));
  }
  // A series Z in the line: 1 + Z / (2 Z0); an unbounded Z passes nothing.
  if (at.is_short) {
    loss.series_db = 0.0;
  } else if (at.resistance_ohm && at.reactance_ohm) {
    const Complex z{*at.resistance_ohm, *at.reactance_ohm};
    loss.series_db = decibels(1.0 + z / (2.0 * z0_ohm));
  }
  return loss;
}

std::string insertion_loss_heading(double z0_ohm) {
  return "Insertion loss on " + number_with_unit(z0_ohm, "Ω") + ":";
}

std::string insertion_loss_text(const InsertionLoss& loss) {
  const std::string shunt = loss.shunt_db ? decibel_text(*loss.shunt_db) : "all: a short across the line";
  const std::string series = loss.series_db ? decibel_text(*loss.series_db) : "all: an open in the line";
  return "shunt " + shunt + ", series " + series;
}

}  // namespace veltrane
