// SPDX-License-Identifier: MIT
// A Touchstone file read a line at a time, for the readers of a stream: the
// stream's own code stays out of programs that read files as text.
#pragma once

#include <memory>
#include <string_view>

#include "veltrane/parts.h"

namespace veltrane {

class TouchstoneLineReader {
 public:
  // `ports` as read_touchstone takes it.
  explicit TouchstoneLineReader(int ports);
  ~TouchstoneLineReader();
  TouchstoneLineReader(const TouchstoneLineReader&) = delete;
  TouchstoneLineReader& operator=(const TouchstoneLineReader&) = delete;

  // Takes the next line (without its '\n'); false once the file is refused
  // or has ended, when the lines after it are not needed.
  bool feed(std::string_view line);

  // What the lines given hold, as read_touchstone returns it.
  TouchstoneReading finish();

 private:
  struct Lines;
  std::unique_ptr<Lines> lines_;
};

// The part a reading holds, or the reading's refusal with the file's name.
PartReading part_from(TouchstoneReading reading, std::string_view name, Fixture fixture);

}  // namespace veltrane
