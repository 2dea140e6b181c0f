// SPDX-License-Identifier: MIT
#include <cstddef>
#include <span>
#include <string_view>

#include "veltrane/export_files.h"

namespace veltrane {
namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether `file` ends in '.' and `extension`, in any case.
bool has_extension(std::string_view file, std::string_view extension) {
  if (file.size() <= extension.size()) return false;
  const std::string_view end = file.substr(file.size() - extension.size());
  if (file[file.size() - extension.size() - 1] != '.') return false;
  for (std::size_t i = 0; i < end.size(); ++i) {
    if (ascii_lower(end[i]) != extension[i]) return false;
  }
  return true;
}

}  // namespace

ExportFormat export_format_for(std::string_view file, std::span<const ExportFormat> offered,
                               std::size_t chosen) noexcept {
  for (const ExportFormat format : offered) {
    if (has_extension(file, export_extension(format))) return format;
  }
  return offered[chosen < offered.size() ? chosen : 0];
}

}  // namespace veltrane
