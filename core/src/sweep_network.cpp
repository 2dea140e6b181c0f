// SPDX-License-Identifier: MIT
#include "veltrane/sweep.h"

#include <array>
#include <charconv>
#include <system_error>
#include <cmath>
#include <string_view>
#include <utility>

#include "veltrane/analysis.h"
#include "veltrane/number_text.h"

namespace veltrane {

bool is_valid_sweep(double from_ghz, double to_ghz, std::size_t points) noexcept {
  if (!std::isfinite(from_ghz) || !std::isfinite(to_ghz) || from_ghz <= 0) return false;
  if (points == 1) return from_ghz == to_ghz;
  return from_ghz < to_ghz && points >= 2 && points <= kMaxSweepPoints;
}

double sweep_frequency(double from_ghz, double to_ghz, std::size_t points, std::size_t i) noexcept {
  if (i == 0 || points < 2) return from_ghz;
  if (i + 1 >= points) return to_ghz;
  // A power of the whole ratio, so that points on exact powers come out
  // exact (1:16:5 gives 1, 2, 4, 8, 16).
  const double t = static_cast<double>(i) / static_cast<double>(points - 1);
  const double ratio = to_ghz / from_ghz;
  if (std::isfinite(ratio)) return from_ghz * std::pow(ratio, t);
  // A range wider than the largest double: between the logarithms.
  const double log_from = std::log(from_ghz);
  return std::exp(log_from + t * (std::log(to_ghz) - log_from));
}

std::string frequency_grid_rule(std::string_view from, std::string_view to) {
  std::string rule = "frequencies with 0 < ";
  rule.append(from).append(" < ").append(to).append(" (1.9, 1.9GHz, 900MHz) and 2 to ");
  rule.append(std::to_string(kMaxSweepPoints)).append(" points, or ");
  rule.append(from).append(" = ").append(to).append(" and 1 point");
  return rule;
}

std::optional<FrequencyGrid> read_frequency_grid(std::string_view text) noexcept {
  const std::size_t first = text.find(':');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = text.find(':', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const ParsedNumber from = parse_number(text.substr(0, first), Quantity::frequency);
  const ParsedNumber to = parse_number(text.substr(first + 1, second - first - 1), Quantity::frequency);
  if (from.status != NumberStatus::ok || to.status != NumberStatus::ok) return std::nullopt;
  const std::string_view count = text.substr(second + 1);
  std::size_t points = 0;
  const auto r = std::from_chars(count.data(), count.data() + count.size(), points);
  if (count.empty() || r.ec != std::errc{} || r.ptr != count.data() + count.size()) {
    return std::nullopt;
  }
  if (!is_valid_sweep(from.value, to.value, points)) return std::nullopt;
  return FrequencyGrid{from.value, to.value, points};
}

namespace {

// The point at `at` from the evaluation there, without losses.
SweepPoint lossless_point(const NetworkInputs& at, const NetworkResult& r) {
  const HarmonicAnalysis h = analyse_harmonic(at, r, 1);
  SweepPoint p;
  p.freq_ghz = at.freq;
  p.failure = r.failure.operation;
  p.susceptance_ms = h.susceptance_ms;
  p.reactance_ohm = h.reactance_ohm;
  if (h.reactance_ohm) p.impedance_ohm = std::fabs(*h.reactance_ohm);
  p.kind = h.kind;
  p.value = h.value;
  return p;
}

// The same with losses: where the lossless network is exactly at resonance
// the lossy one still has a value.
SweepPoint lossy_point(const NetworkInputs& at, const NetworkResult& r, const QualityFactors& q) {
  const InvalidOperation failed = r.failure.operation;
  if (failed != InvalidOperation::none && failed != InvalidOperation::zero_susceptance) {
    return lossless_point(at, r);
  }
  SweepPoint p;
  p.freq_ghz = at.freq;
  const std::optional<Immittance> z = immittance_at(at, r, q, 1);
  const std::optional<HarmonicResult> h = z ? effective_value_with_losses(at, *z, 1) : std::nullopt;
  if (!z || !h) {
    const bool at_resonance = z && z->susceptance_s && *z->susceptance_s == 0;
    p.failure = at_resonance ? InvalidOperation::zero_susceptance : InvalidOperation::overflow;
    return p;
  }
  if (z->susceptance_s && std::isfinite(*z->susceptance_s * 1000.0)) {
    p.susceptance_ms = *z->susceptance_s * 1000.0;
  }
  p.reactance_ohm = z->reactance_ohm;
  p.impedance_ohm = z->impedance_ohm;
  p.kind = h->kind;
  p.value = h->value;
  return p;
}

}  // namespace

std::vector<SweepPoint> sweep_network(const NetworkInputs& inputs, double from_ghz, double to_ghz,
                                      std::size_t points, const QualityFactors& quality) {
  std::vector<SweepPoint> out;
  if (!is_valid_sweep(from_ghz, to_ghz, points)) return out;
  if ((quality.inductor && !is_valid_quality_factor(*quality.inductor)) ||
      (quality.capacitor && !is_valid_quality_factor(*quality.capacitor))) {
    return out;
  }
  out.reserve(points);
  for (std::size_t i = 0; i < points; ++i) {
    const NetworkInputs at{sweep_frequency(from_ghz, to_ghz, points, i), inputs.Lp, inputs.Cp};
    const NetworkResult r = evaluate_network(at);
    out.push_back(quality.lossless() ? lossless_point(at, r) : lossy_point(at, r, quality));
  }
  return out;
}

namespace {

// What a failed point's frequency "is" or "are", by the cause.
std::string_view failure_phrase(InvalidOperation op) {
  switch (op) {
    case InvalidOperation::zero_susceptance: return "exactly at resonance";
    case InvalidOperation::square_root_of_negative:
      return "not calculated: exactly one of Lp and Cp is negative";
    case InvalidOperation::underflow:
    case InvalidOperation::tiny_divisor:
      return "not calculated: the values are too small to calculate with";
    case InvalidOperation::zero_frequency: return "not calculated: the frequency is 0";
    case InvalidOperation::negative_frequency: return "not calculated: the frequency is negative";
    case InvalidOperation::none:
    case InvalidOperation::non_finite_input:
    case InvalidOperation::overflow: break;
  }
  return "not calculated: the values are too large to calculate with";
}

}  // namespace

std::string sweep_failure_counts(const std::vector<SweepPoint>& points, bool with_resonance) {
  // Counted by phrase, in the order each first occurs.
  std::vector<std::pair<std::string_view, std::size_t>> counts;
  for (const SweepPoint& p : points) {
    if (p.failure == InvalidOperation::none) continue;
    if (!with_resonance && p.failure == InvalidOperation::zero_susceptance) continue;
    const std::string_view phrase = failure_phrase(p.failure);
    auto it = counts.begin();
    while (it != counts.end() && it->first != phrase) ++it;
    if (it == counts.end()) {
      counts.emplace_back(phrase, 1);
    } else {
      ++it->second;
    }
  }
  std::string message;
  for (const auto& [phrase, count] : counts) {
    if (!message.empty()) message += "; ";
    message += std::to_string(count);
    message += count == 1 ? " of the frequencies is " : " of the frequencies are ";
    message += phrase;
  }
  return message;
}

std::string sweep_failure_message(const std::vector<SweepPoint>& points) {
  std::size_t failed = 0;
  for (const SweepPoint& p : points) failed += p.failure != InvalidOperation::none;
  if (failed == 0) return {};
  return sweep_failure_counts(points, true) +
         (failed == 1 ? "; its cells are empty." : "; their cells are empty.");
}

}  // namespace veltrane
