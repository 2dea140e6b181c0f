// SPDX-License-Identifier: MIT
// The stream readers of measured files: large files are read in chunks.
#include <cstddef>
#include <istream>
#include <string_view>
#include <vector>

#include "touchstone_chunks.h"
#include "veltrane/parts.h"

namespace veltrane {
namespace {

constexpr std::size_t kChunkBytes = 1 << 16;  // read from a stream at a time

}  // namespace

TouchstoneReading read_touchstone(std::istream& in, int ports) {
  std::vector<char> chunk(kChunkBytes);
  return read_touchstone_chunks(ports, [&]() -> std::string_view {
    if (!in) return {};
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const std::streamsize got = in.gcount();
    if (got <= 0) return {};
    return {chunk.data(), static_cast<std::size_t>(got)};
  });
}

PartReading read_measured_part(std::istream& in, std::string_view name, Fixture fixture) {
  return part_from(read_touchstone(in, ports_from_file_name(name)), name, fixture);
}

}  // namespace veltrane
