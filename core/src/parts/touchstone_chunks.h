// SPDX-License-Identifier: MIT
// The Touchstone reader's parts that the stream readers share, kept apart
// from std::istream so that a program reading files from memory (the
// windows) links no iostreams.
#pragma once

#include <functional>
#include <string_view>

#include "veltrane/parts.h"

namespace veltrane {

// read_touchstone of the text that `next_chunk` gives piece by piece, until
// it gives an empty piece; each piece stays valid until the next call.
TouchstoneReading read_touchstone_chunks(int ports, const std::function<std::string_view()>& next_chunk);

// The part a reading holds, or its refusal naming the file.
PartReading part_from(TouchstoneReading reading, std::string_view name, Fixture fixture);

}  // namespace veltrane
