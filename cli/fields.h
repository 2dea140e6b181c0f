// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string_view>

namespace veltrane::cli {

// Splits a line of input at its first two tabs into the frequency,
// inductance and capacitance texts; missing ones are empty, and the third
// keeps anything after a further tab (it is ignored when read as a number).
inline std::array<std::string_view, 3> split_fields(std::string_view line) {
  std::array<std::string_view, 3> fields;
  for (std::size_t i = 0; i < 2; ++i) {
    const std::size_t tab = line.find('\t');
    fields[i] = line.substr(0, tab);
    line = tab == std::string_view::npos ? std::string_view{} : line.substr(tab + 1);
  }
  fields[2] = line;
  return fields;
}

}  // namespace veltrane::cli
