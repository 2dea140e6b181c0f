// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "veltrane/calculate.h"

namespace veltrane::cli {

// Appends the texts as one JSON object on one line: the ten fields in display
// order (null when not produced), then "error" (null or the message).
void append_json(std::string& out, const DisplayTexts& texts);

// Appends the ten texts separated by tabs on one line; unproduced ones are empty.
void append_tab_separated(std::string& out, const DisplayTexts& texts);

// Appends the texts as an aligned table with the window's captions.
void append_table(std::string& out, const DisplayTexts& texts);

// Appends `text` with every byte outside printable ASCII replaced by '?'.
void append_printable(std::string& out, std::string_view text);

}  // namespace veltrane::cli
