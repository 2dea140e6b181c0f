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
