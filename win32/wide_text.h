// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace veltrane::win32 {

// UTF-16 (what the window's controls hold) to UTF-8 (what the core reads).
// An unpaired surrogate, which has no UTF-8 form, becomes U+FFFD.
std::string to_utf8(std::wstring_view text);

// UTF-8 to UTF-16. A byte sequence that is not UTF-8 becomes U+FFFD.
std::wstring to_utf16(std::string_view text);

}  // namespace veltrane::win32
