// SPDX-License-Identifier: MIT
#include <optional>
#include <string_view>

#include "../reading/utf8_text.h"
#include "veltrane/analysis.h"
#include "veltrane/number_text.h"

namespace veltrane {

std::optional<double> read_tolerance_percent(std::string_view text) noexcept {
  text = reading::trim_spaces_and_tabs(text);
  if (!text.empty() && text.back() == '%') text.remove_suffix(1);
  const ParsedNumber number = parse_number(text);
  if (number.status != NumberStatus::ok || !is_valid_tolerance({number.value, number.value})) {
    return std::nullopt;
  }
  return number.value;
}

}  // namespace veltrane
