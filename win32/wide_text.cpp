// SPDX-License-Identifier: MIT
#include "wide_text.h"

#include <windows.h>


namespace veltrane::win32 {
namespace {

// The Windows conversion calls count in int; longer texts go in pieces that
// never split a surrogate pair (UTF-16) or a character (UTF-8).
constexpr std::size_t kPiece = 1u << 30;

std::size_t utf16_piece(std::wstring_view text) {
  if (text.size() <= kPiece) return text.size();
  std::size_t n = kPiece;
  if (text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  return n;
}

std::size_t utf8_piece(std::string_view text) {
  if (text.size() <= kPiece) return text.size();
  std::size_t n = kPiece;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}

}  // namespace

std::string to_utf8(std::wstring_view text) {
  std::string out;
  while (!text.empty()) {
    const std::size_t n = utf16_piece(text);
    const int length = static_cast<int>(n);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr,
                                          nullptr);
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(bytes));
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data() + start, bytes, nullptr,
                        nullptr);
    text.remove_prefix(n);
  }
  return out;
}

std::wstring to_utf16(std::string_view text) {
  std::wstring out;
  while (!text.empty()) {
    const std::size_t n = utf8_piece(text);
    const int length = static_cast<int>(n);
    const int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(units));
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, out.data() + start, units);
    text.remove_prefix(n);
  }
  return out;
}

}  // namespace veltrane::win32
