// SPDX-License-Identifier: MIT
#include <cmath>

#include "format_into.h"
#include "veltrane/number_text.h"

namespace veltrane {

std::string format_number(double value, std::string_view pattern) {
  const auto form = read_pattern(pattern);
  if (!form || !std::isfinite(value)) return {};
  char buffer[kMaxFormatted];
  return std::string(format_into(buffer, value, *form));
}

}  // namespace veltrane
