// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "veltrane/details.h"

namespace veltrane {
namespace {

// Checked by hand against the closed form (B = wC - 1/(wL)): at 1 GHz
// B1 = -34.41 mS, so X = 29.06 ohm and the network acts as 4.626 nH.
TEST(Details, FourDigitsOfEveryValueAndTheToleranceVerdicts) {
  const Details d = details_texts(analyse_network({1.0, 3.3, 2.2}, Tolerance{5, 5}));
  EXPECT_EQ(d.resonance, "1.868 GHz");
  const HarmonicDetails expected[] = {
      {"4.626 nH", "29.06 \xCE\xA9", "-34.41 mS", "0.5354", "-46.46 %",
       "Ind holds  (4.23 to 5.07 nH)", {}},
      {"0.2810 pF", "-283.2 \xCE\xA9", "3.532 mS", "1.071", "+7.07 %",
       "Cap holds  (0.07 to 0.48 pF)", {}},
      {"1.347 pF", "-39.38 \xCE\xA9", "25.39 mS", "1.606", "+60.61 %",
       "Cap holds  (1.19 to 1.50 pF)", {}},
  };
  for (std::size_t n = 0; n < 3; ++n) {
    const HarmonicDetails& got = d.harmonics[n];
    EXPECT_EQ(got.effective_value, expected[n].effective_value) << n;
    EXPECT_EQ(got.reactance, expected[n].reactance) << n;
    EXPECT_EQ(got.susceptance, expected[n].susceptance) << n;
    EXPECT_EQ(got.ratio_to_resonance, expected[n].ratio_to_resonance) << n;
    EXPECT_EQ(got.margin, expected[n].margin) << n;
    EXPECT_EQ(got.verdict, expected[n].verdict) << n;
  }
}

TEST(Details, NearResonanceTheVerdictMayFlip) {
  const Details d = details_texts(analyse_network({1.9, 3.3, 2.2}, Tolerance{5, 5}));
  EXPECT_EQ(d.harmonics[0].effective_value, "0.07373 pF");
  EXPECT_EQ(d.harmonics[0].margin, "+1.72 %");
  EXPECT_EQ(d.harmonics[0].verdict, "may flip (resonance 1.78 to 1.97 GHz)");
}

// 1.8678 GHz lies 0.0049 % below the resonance (1.867892 GHz): the margin
// rounds to zero and carries no sign.
TEST(Details, AMarginJustBelowResonanceIsWrittenWithoutSign) {
  const NetworkAnalysis a = analyse_network({1.8678, 3.3, 2.2});
  ASSERT_TRUE(a.harmonics[0].ratio_to_resonance.has_value());
  ASSERT_LT(*a.harmonics[0].ratio_to_resonance, 1.0);
  EXPECT_EQ(details_texts(a).harmonics[0].margin, "0.00 %");
}

TEST(Details, AHarmonicFarAboveResonanceHasItsWholeMargin) {
  const Details d = details_texts(analyse_network({1e300, 3.3, 2.2}));
  const std::string& margin = d.harmonics[0].margin;
  ASSERT_GT(margin.size(), 300u) << margin;
  EXPECT_EQ(margin.substr(0, 2), "+5");
  EXPECT_EQ(margin.substr(margin.size() - 5), ".00 %");
}

TEST(Details, WhatWasNotComputedIsEmpty) {
  const Details missing = details_texts(analyse_network({1.9, 3.3, 0}));
  EXPECT_EQ(missing.resonance, "");
  EXPECT_EQ(missing.harmonics[1].effective_value, "3.300 nH");
  EXPECT_EQ(missing.harmonics[1].ratio_to_resonance, "");
  EXPECT_EQ(missing.harmonics[1].verdict, "");
  const Details stopped = details_texts(analyse_network({0, 3.3, 2.2}));
  for (const HarmonicDetails& h : stopped.harmonics) {
    EXPECT_EQ(h.effective_value, "");
    EXPECT_EQ(h.reactance, "");
  }
}

// The lossy lines, four digits each; the same in the details as in the
// text the table prints. The Q of 33.34 is that of the band around the |Z|
// peak (the closed form in tests/cli/check_lossy_json.py).
TEST(Details, LossyLinesOfTheLossyNetwork) {
  const NetworkAnalysis a = analyse_network({1.9, 3.3, 2.2}, std::nullopt, QualityFactors{40.0, 200.0});
  const std::vector<LossyLine> lines = lossy_lines(a);
  const std::pair<std::string_view, std::string> expected[] = {
      {"Zero-phase resonance", "1.867 GHz"},
      {"|Z| peak", "1.868 GHz, 1.291 k\xCE\xA9"},
      {"Unloaded Q", "33.34"},
      {"-3 dB bandwidth", "56.02 MHz"},
  };
  ASSERT_EQ(lines.size(), std::size(expected));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].caption, expected[i].first) << i;
    EXPECT_EQ(lines[i].value, expected[i].second) << i;
  }
  EXPECT_EQ(lossy_lines_text(a, "\r\n"),
            "Zero-phase resonance: 1.867 GHz\r\n|Z| peak: 1.868 GHz, 1.291 k\xCE\xA9\r\n"
            "Unloaded Q: 33.34\r\n-3 dB bandwidth: 56.02 MHz\r\n");
  const Details d = details_texts(a);
  ASSERT_EQ(d.lossy.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(d.lossy[i].value, lines[i].value) << i;
}

TEST(Details, NoLossyLinesWithoutLossesOrWithoutBothParts) {
  EXPECT_TRUE(lossy_lines(analyse_network({1.9, 3.3, 2.2})).empty());
  EXPECT_TRUE(details_texts(analyse_network({1.9, 3.3, 2.2})).lossy.empty());
  EXPECT_EQ(lossy_lines_text(analyse_network({1.9, 3.3, 2.2})), "");
  EXPECT_TRUE(lossy_lines(analyse_network({1.9, 3.3, 0}, std::nullopt, QualityFactors{40.0, {}})).empty());
  // A frequency of 0 stops the calculation before the resonance.
  EXPECT_TRUE(lossy_lines(analyse_network({0, 3.3, 2.2}, std::nullopt, QualityFactors{40.0, {}})).empty());
}

}  // namespace
}  // namespace veltrane
