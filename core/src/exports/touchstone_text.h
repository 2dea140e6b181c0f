// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "veltrane/exports.h"

namespace veltrane {

// One frequency of a Touchstone file: the network's admittance there.
struct TouchstonePoint {
  double freq_ghz = 0;
  Admittance admittance;
};

// How the description names the form: "as a one-port to ground (S11)".
std::string_view touchstone_form_words(TouchstoneForm form) noexcept;

// The file: each description line as a "!" comment, the option line, then
// the S-parameters of each point.
std::string touchstone_text(const std::vector<std::string>& description,
                            const std::vector<TouchstonePoint>& points, TouchstoneForm form,
                            double z0_ohm);

}  // namespace veltrane
