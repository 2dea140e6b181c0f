// SPDX-License-Identifier: MIT
#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <system_error>

#include "veltrane/analysis.h"

namespace veltrane::web {

enum class ToleranceText { none, valid, invalid };

struct ToleranceReading {
  ToleranceText status = ToleranceText::none;
  std::optional<Tolerance> tolerance;  // when valid
};

namespace detail {

inline std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// "5", "5%" or "5 %": a finite percentage; nothing else around it.
inline std::optional<double> read_percent(std::string_view text) {
  text = trimmed(text);
  if (!text.empty() && text.back() == '%') text = trimmed(text.substr(0, text.size() - 1));
  double value = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || r.ec != std::errc{} || r.ptr != text.data() + text.size() ||
      !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace detail

// Reads the tolerance field: blank for none, "PCT" for both parts or
// "LPCT,CPCT", each from 0 to below 100, with an optional "%" after each.
inline ToleranceReading read_tolerance_text(std::string_view text) {
  if (detail::trimmed(text).empty()) return {};
  const std::size_t comma = text.find(',');
  const std::optional<double> lp = detail::read_percent(text.substr(0, comma));
  const std::optional<double> cp =
      comma == std::string_view::npos ? lp : detail::read_percent(text.substr(comma + 1));
  if (!lp || !cp || !is_valid_tolerance({*lp, *cp})) return {ToleranceText::invalid, {}};
  return {ToleranceText::valid, Tolerance{*lp, *cp}};
}

}  // namespace veltrane::web
