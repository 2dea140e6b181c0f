// SPDX-License-Identifier: MIT
#include "frequency_text.h"

#include "veltrane/texts.h"

namespace veltrane {
namespace {

constexpr double kHzPerGhz = 1e9;
constexpr int kDigits = 3;
constexpr int kMaxDigits = 17;

std::string text_with(double ghz, int digits) {
  return significant_text(ghz * kHzPerGhz, "Hz", 0, digits);
}

}  // namespace

std::string frequency_text(double ghz) { return text_with(ghz, kDigits); }

std::pair<std::string, std::string> distinct_frequency_texts(double a_ghz, double b_ghz) {
  int digits = kDigits;
  std::pair<std::string, std::string> texts{text_with(a_ghz, digits), text_with(b_ghz, digits)};
  while (a_ghz != b_ghz && texts.first == texts.second && digits < kMaxDigits) {
    ++digits;
    texts = {text_with(a_ghz, digits), text_with(b_ghz, digits)};
  }
  return texts;
}

}  // namespace veltrane
