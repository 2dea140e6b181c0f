// SPDX-License-Identifier: MIT
// parse_number against the C library's strtod in the "C" locale, for texts in
// the number syntax (blanks, signs, digits, points, commas and exponents).
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "veltrane/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == ',' || c == 'e' || c == 'E' || c == '+' ||
          c == '-' || c == ' ' || c == '\t')) {
      return -1;  // outside the syntax: not added to the corpus
    }
  }
  const veltrane::ParsedNumber got = veltrane::parse_number(text);

  std::setlocale(LC_NUMERIC, "C");
  std::string c_text = text;
  for (char& c : c_text) c = c == ',' ? '.' : c;
  errno = 0;
  char* end = nullptr;
  const double expected = std::strtod(c_text.c_str(), &end);
  const bool range = errno == ERANGE;
  const bool no_number = end == c_text.c_str();

  bool ok = false;
  if (no_number) {
    ok = got.status == veltrane::NumberStatus::no_number && got.value == 0;
  } else if (range && std::isinf(expected)) {
    ok = got.status == veltrane::NumberStatus::too_large && got.value == 0;
  } else if (range && expected == 0) {
    ok = got.status == veltrane::NumberStatus::too_small && got.value == 0;
  } else {  // in range, or a subnormal that strtod flags but still returns exactly
    ok = got.status == veltrane::NumberStatus::ok && got.value == expected &&
         std::signbit(got.value) == std::signbit(expected);
  }
  if (!ok) {
    std::fprintf(stderr, "parse_number(\"%s\") = %.17g status %d; strtod gives %.17g%s\n",
                 text.c_str(), got.value, static_cast<int>(got.status), expected,
                 range ? " (ERANGE)" : "");
    std::abort();
  }
  return 0;
}
