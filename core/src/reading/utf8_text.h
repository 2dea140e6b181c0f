// SPDX-License-Identifier: MIT
// The characters a field's text is made of, in UTF-8: blanks and the check
// that every byte belongs to a valid sequence.
#pragma once

#include <cstddef>
#include <string_view>

namespace veltrane::reading {

// The length in bytes of the blank at the start of `text`, or 0. Blanks are
// the tab and every Unicode space separator (category Zs): the space, the
// no-break space, the thin and narrow no-break spaces and the rest.
std::size_t blank_length(std::string_view text) noexcept;

// `ch` in lower case when it is an ASCII capital letter.
constexpr char ascii_lower(char ch) noexcept {
  return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// Whether `a` and `b` are the same text but for the case of ASCII letters.
constexpr bool equal_ignoring_case(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

// `text` without the blanks at its start.
std::string_view skip_blanks(std::string_view text) noexcept;

// `text` without the blanks at its start and its end; `text` is UTF-8.
std::string_view trim_blanks(std::string_view text) noexcept;

// The offset of the first byte of `text` that is not part of a well-formed
// UTF-8 sequence (overlong forms, surrogates and code points above U+10FFFF
// included), or npos when the whole text is UTF-8.
std::size_t first_invalid_utf8(std::string_view text) noexcept;

// The length in bytes of the micro sign (U+00B5) or Greek small mu (U+03BC)
// at the start of `text`, or 0.
inline std::size_t micro_length(std::string_view text) noexcept {
  if (text.size() >= 2 && ((text[0] == '\xC2' && text[1] == '\xB5') ||
                           (text[0] == '\xCE' && text[1] == '\xBC'))) {
    return 2;
  }
  return 0;
}

}  // namespace veltrane::reading
