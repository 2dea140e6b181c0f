// SPDX-License-Identifier: MIT
// The readers of a stream, apart from those of a text: a program that reads
// files as text links none of the stream's code.
#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "touchstone_lines.h"
#include "veltrane/parts.h"

namespace veltrane {
namespace {

constexpr std::size_t kChunkBytes = 1 << 16;  // read from a stream at a time

}  // namespace

// The stream is read in chunks and split into lines where they lie; only a
// line that spans two chunks is copied.
TouchstoneReading read_touchstone(std::istream& in, int ports) {
  TouchstoneLineReader reader(ports);
  std::vector<char> chunk(kChunkBytes);
  std::string spanning;
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const std::streamsize got = in.gcount();
    if (got <= 0) break;
    std::string_view rest(chunk.data(), static_cast<std::size_t>(got));
    for (std::size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
      bool fed = false;
      if (spanning.empty()) {
        fed = reader.feed(rest.substr(0, end));
      } else {
        spanning.append(rest.substr(0, end));
        fed = reader.feed(spanning);
        spanning.clear();
      }
      if (!fed) return reader.finish();
      rest.remove_prefix(end + 1);
    }
    spanning.append(rest);
  }
  if (!spanning.empty()) reader.feed(spanning);
  return reader.finish();
}

PartReading read_measured_part(std::istream& in, std::string_view name, Fixture fixture) {
  return part_from(read_touchstone(in, ports_from_file_name(name)), name, fixture);
}

}  // namespace veltrane
