// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace veltrane::cli {

// Calls `each` for every line in a chunk of input that ended at a line feed
// or at the end of the input: a lone CR ends a line too (files from old Mac
// editors), a CR before the line feed belongs to it (CRLF), and a final CR
// ends the last line without starting another.
template <class Each>
void for_each_line(std::string_view chunk, Each&& each) {
  for (;;) {
    const std::size_t cr = chunk.find('\r');
    if (cr == std::string_view::npos) {
      each(chunk);
      return;
    }
    each(chunk.substr(0, cr));
    chunk.remove_prefix(cr + 1);
    if (chunk.empty()) return;
  }
}

}  // namespace veltrane::cli
