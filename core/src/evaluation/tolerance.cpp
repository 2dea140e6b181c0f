// SPDX-License-Identifier: MIT
#include <optional>
#include <string_view>

#include "veltrane/analysis.h"
#include "veltrane/number_text.h"

namespace veltrane {

std::optional<double> read_tolerance_percent(std::string_view text) noexcept {
  const ParsedNumber number = parse_number(text, Quantity::percentage);
  if (number.status != NumberStatus::ok || !is_valid_tolerance({number.value, number.value})) {
    return std::nullopt;
  }
  return number.value;
}

}  // namespace veltrane
