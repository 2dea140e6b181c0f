// SPDX-License-Identifier: MIT
// A tally of named checks for the Windows test programs (no test framework
// is cross-built): each failure is printed, the last line is the tally.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "wide_text.h"

namespace veltrane::win32::test {

class Checks {
 public:
  bool expect(bool ok, std::string_view what) {
    if (ok) {
      ++passed_;
    } else {
      ++failed_;
      std::printf("FAILED: %.*s\n", static_cast<int>(what.size()), what.data());
      std::fflush(stdout);
    }
    return ok;
  }

  bool equal(const std::wstring& actual, const std::wstring& expected, std::string_view what) {
    const bool ok = actual == expected;
    expect(ok, what);
    if (!ok) {
      std::printf("    got \"%s\", expected \"%s\"\n", shown(actual).c_str(), shown(expected).c_str());
    }
    return ok;
  }

  bool equal(long long actual, long long expected, std::string_view what) {
    const bool ok = actual == expected;
    expect(ok, what);
    if (!ok) std::printf("    got %lld, expected %lld\n", actual, expected);
    return ok;
  }

  // Prints "N passed, N failed"; the process's exit code (0 when none failed).
  int finish() const {
    std::printf("%d passed, %d failed\n", passed_, failed_);
    std::fflush(stdout);
    return failed_ == 0 ? 0 : 1;
  }

 private:
  static std::string shown(const std::wstring& text) {
    constexpr std::size_t kLongest = 120;
    if (text.size() <= kLongest) return to_utf8(text);
    return to_utf8(text.substr(0, kLongest)) + "... (" + std::to_string(text.size()) + " units)";
  }

  int passed_ = 0;
  int failed_ = 0;
};

}  // namespace veltrane::win32::test
