// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "veltrane/calculate.h"

namespace veltrane {
namespace {

std::string joined(const DisplayTexts& d) {
  std::string s;
  for (const auto& field : kDisplayOrder) s += d.*field.text + "|";
  return s + d.message;
}

// The window's toolkit adopts the user's locale at start-up; no text may change.
TEST(Locale, CommaDecimalLocaleChangesNoText) {
  const char* const inputs[][3] = {
      {"1.9", "3.3", "2.2"}, {"0,2", "30", "2,2"}, {"0.05", "300", "10"}, {"0", "1", "1"},
      {"1e999", "", ""},
  };
  std::vector<std::string> before;
  for (const auto& in : inputs) before.push_back(joined(run_calculate(in[0], in[1], in[2])));

  const char* locale = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
    if ((locale = std::setlocale(LC_ALL, name)) != nullptr) break;
  }
  if (locale == nullptr) {
    if (std::getenv("VELTRANE_REQUIRE_COMMA_LOCALE")) FAIL() << "no decimal-comma locale installed";
    GTEST_SKIP() << "no decimal-comma locale installed (scripts/deps.sh test makes one)";
  }
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");

  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(joined(run_calculate(inputs[i][0], inputs[i][1], inputs[i][2])), before[i]);
  }
  EXPECT_EQ(run_calculate("1.9", "3.3", "2.2").fo_txt, "  1.90");
  std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace veltrane
