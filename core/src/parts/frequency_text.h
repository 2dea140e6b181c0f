// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <utility>

namespace veltrane {

// A frequency in GHz as messages about parts give it: three significant
// digits with its SI prefix ("2.52 GHz", "800 MHz").
std::string frequency_text(double ghz);

// Two frequencies as frequency_text gives them, with more digits where three
// would make different frequencies read the same.
std::pair<std::string, std::string> distinct_frequency_texts(double a_ghz, double b_ghz);

}  // namespace veltrane
