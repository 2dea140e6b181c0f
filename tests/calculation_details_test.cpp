// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "row_name.h"
#include "veltrane/about.h"
#include "veltrane/details.h"
#include "veltrane/export_files.h"
#include "veltrane/exports.h"

namespace veltrane {
namespace {

using veltrane::test::PrintTo;

struct ReadingRow {
  const char* name;
  const char* lp;
  const char* cp;
  const char* shown;
};

constexpr const char* kLpRule = "Lp tolerance: give a percentage from 0 to below 100, or leave it blank, ";
constexpr const char* kCpRule = "Cp tolerance: give a percentage from 0 to below 100, or leave it blank, ";

const ReadingRow kReadingRows[] = {
    {"each_part", "5", "10", "Lp \xC2\xB1" "5 %, Cp \xC2\xB1" "10 %"},
    {"percent_signs", "2.5 %", "10%", "Lp \xC2\xB1" "2.5 %, Cp \xC2\xB1" "10 %"},
    {"decimal_comma_in_both", "0,5", "0,5", "Lp \xC2\xB1" "0.5 %, Cp \xC2\xB1" "0.5 %"},
    {"once_a_pair", "5,10", "5,10", "Lp \xC2\xB1" "5.1 %, Cp \xC2\xB1" "5.1 %"},
    {"blank_cp_is_exact", "5", " ", "Lp \xC2\xB1" "5 %, Cp \xC2\xB1" "0 %"},
    {"zero", "0", "0", "Lp \xC2\xB1" "0 %, Cp \xC2\xB1" "0 %"},
    {"blank", "  ", "", ""},
    {"hundred_in_lp", "100", "5", "+not '100'."},
    {"negative_in_cp", "5", "-1", "-not '-1'."},
    {"pair_with_a_blank", "5, 10", "", "+not '5, 10'."},
};

// A refusal row's text: '+' before the Lp rule's quote, '-' before the Cp one.
std::string shown_text(const char* shown) {
  if (shown[0] == '+') return std::string(kLpRule) + (shown + 1);
  if (shown[0] == '-') return std::string(kCpRule) + (shown + 1);
  return shown;
}

class ToleranceReading : public testing::TestWithParam<ReadingRow> {};

TEST_P(ToleranceReading, SaysHowTheTextsWereRead) {
  EXPECT_EQ(tolerance_reading_text(GetParam().lp, GetParam().cp), shown_text(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(Rows, ToleranceReading, testing::ValuesIn(kReadingRows), RowName());

TEST(ToleranceReading, BothRefusalsInOrder) {
  EXPECT_EQ(tolerance_reading_text("x", "y"),
            std::string(kLpRule) + "not 'x'. " + kCpRule + "not 'y'.");
}

ExtraTexts tolerance_of(const char* lp, const char* cp) { return {lp, cp, "", ""}; }

TEST(CalculationDetails, AnalyseTheNumbersReadWithTheTolerance) {
  const CalculationDetails d = calculation_details(calculate({"1000 MHz", "3n3", "2.2"}), tolerance_of("5", "5"));
  ASSERT_TRUE(d.analysis.has_value());
  EXPECT_DOUBLE_EQ(d.analysis->inputs.freq, 1.0);
  EXPECT_EQ(d.details.harmonics[0].effective_value, "4.626 nH");
  EXPECT_EQ(d.details.harmonics[0].verdict, "Ind holds  (4.23 to 5.07 nH)");
  EXPECT_EQ(d.note, "");
  // A tolerance that is not read checks nothing, and says why.
  const CalculationDetails refused = calculation_details(calculate({"1.0", "3.3", "2.2"}), tolerance_of("x", "5"));
  EXPECT_EQ(refused.details.harmonics[0].verdict, "");
  EXPECT_EQ(refused.tolerance_reading, std::string(kLpRule) + "not 'x'.");
}

TEST(CalculationDetails, EachPartsToleranceIsItsOwn) {
  // Only Cp varies: the box is Cp ± 10 %, Lp exact, as the analysis gives it.
  const Calculation c = calculate({"1.0", "3.3", "2.2"});
  const CalculationDetails d = calculation_details(c, tolerance_of("", "10"));
  ASSERT_TRUE(d.analysis && d.analysis->tolerance);
  const NetworkAnalysis direct = analyse_network(c.texts.reading.inputs, Tolerance{0, 10});
  EXPECT_EQ(d.analysis->resonance_range->min, direct.resonance_range->min);
  EXPECT_EQ(d.analysis->resonance_range->max, direct.resonance_range->max);
  EXPECT_EQ(d.tolerance_reading, "Lp \xC2\xB1" "0 %, Cp \xC2\xB1" "10 %");
}

TEST(CalculationDetails, LossesGiveTheLossyTextsAndAnalysis) {
  const Calculation c = calculate({"1.9", "3.3", "2.2"});
  const ExtraTexts extras{"", "", "5", "50"};
  const CalculationDetails d = calculation_details(c, extras);
  const QualityFactors q{5.0, 50.0};
  const DisplayTexts lossy = run_calculate(c.inputs(), q);
  EXPECT_EQ(d.texts.eff_txt, lossy.eff_txt);
  EXPECT_EQ(d.texts.LC_txt, lossy.LC_txt);
  ASSERT_TRUE(d.analysis.has_value());
  EXPECT_EQ(d.analysis->quality.inductor, 5.0);
  EXPECT_EQ(d.analysis->quality.capacitor, 50.0);
  EXPECT_TRUE(d.analysis->lossy_resonance.has_value());
  EXPECT_EQ(d.details.harmonics[0].effective_value,
            details_texts(analyse_network(c.texts.reading.inputs, std::nullopt, q)).harmonics[0].effective_value);
  EXPECT_NE(d.texts.eff_txt, c.texts.eff_txt) << "QL 5 changes the effective value at Fo";
}

TEST(CalculationDetails, ARefusedQualityFactorShowsNothingLossless) {
  const CalculationDetails d = calculation_details(calculate({"1.9", "3.3", "2.2"}), {"5", "5", "40x", ""});
  EXPECT_FALSE(d.analysis.has_value());
  EXPECT_EQ(d.details.harmonics[0].effective_value, "");
  EXPECT_EQ(d.note, "QL: give the quality factor, a finite number above 0, or leave it blank, not '40x'.");
  EXPECT_EQ(d.tolerance_reading, "Lp \xC2\xB1" "5 %, Cp \xC2\xB1" "5 %");
}

TEST(CalculationDetails, NothingFromTextsThatWereNotRead) {
  for (const char* freq : {"abc", "1.9 pF", ""}) {
    const Calculation c = calculate({freq, "3.3", "2.2"});
    const CalculationDetails d = calculation_details(c, tolerance_of("5", "5"));
    EXPECT_FALSE(d.analysis.has_value()) << freq;
    EXPECT_EQ(d.details.harmonics[0].effective_value, "") << freq;
    EXPECT_EQ(d.details.resonance, "") << freq;
    EXPECT_EQ(d.note, c.texts.message) << freq;
    EXPECT_FALSE(d.note.empty()) << freq;
  }
}

// With QL and QC the details carry the lossy network's own lines, the same
// as veltrane-calc prints after its table; blank factors give none.
TEST(CalculationDetails, QualityFactorsGiveTheLossyLines) {
  const Calculation c = calculate({"1.9", "3.3", "2.2"});
  const CalculationDetails lossy = calculation_details(c, {"", "", "40", " 200 "});
  ASSERT_TRUE(lossy.analysis.has_value());
  ASSERT_EQ(lossy.details.lossy.size(), kLossyLineCaptions.size());
  EXPECT_EQ(lossy.details.lossy[2].value, "33.34");
  EXPECT_EQ(lossy.details.lossy[3].value, "56.02 MHz");
  EXPECT_TRUE(calculation_details(c, {"", "", " ", ""}).details.lossy.empty());
  EXPECT_TRUE(calculation_details(c, {"", "", "40x", ""}).details.lossy.empty());
}

TEST(About, NamesTheProgramItsVersionAndLicence) {
  EXPECT_EQ(about_title(), "About Veltrane");
  const std::string text = about_text("\r\n");
  EXPECT_EQ(text.rfind("Veltrane\r\nVersion 1.00\r\n", 0), 0u) << text;
  EXPECT_NE(text.find("MIT License"), std::string::npos);
  EXPECT_EQ(text.find('\n', 0), text.find("\r\n", 0) + 1) << "every line ends in CR LF";
}

TEST(ExportFile, EachFormatIsItsWritersFileOverTheDefaultGrid) {
  const DisplayTexts texts = run_calculate("1.9", "3.3", "2.2");
  const NetworkAnalysis analysis = analyse_network(texts.reading.inputs);
  const NetworkInputs network{1.9, 3.3, 2.2};
  const FrequencyGrid grid{0.19, 57, 201};
  EXPECT_EQ(export_file(ExportFormat::touchstone_one_port, analysis, texts).text,
            write_touchstone(network, grid, TouchstoneForm::one_port).text);
  EXPECT_EQ(export_file(ExportFormat::touchstone_two_port, analysis, texts).text,
            write_touchstone(network, grid, TouchstoneForm::two_port).text);
  EXPECT_EQ(export_file(ExportFormat::spice, analysis, texts).text,
            write_spice_subcircuit(network).text);
  EXPECT_EQ(export_file(ExportFormat::csv, analysis, texts).text,
            sweep_csv(sweep_network(network, 0.19, 57, 201)));
  const ExportText svg = export_file(ExportFormat::svg, analysis, texts);
  EXPECT_TRUE(svg.ok());
  EXPECT_EQ(svg.text.rfind("<?xml", 0), 0u);
}

TEST(ExportFile, RefusalsComeBackAsACause) {
  // Opposite signs: no SPICE part values make sense.
  const DisplayTexts texts = run_calculate("1.9", "-3.3", "2.2");
  const NetworkAnalysis analysis = analyse_network(texts.reading.inputs);
  const ExportText spice = export_file(ExportFormat::spice, analysis, texts);
  EXPECT_FALSE(spice.ok());
  EXPECT_TRUE(spice.text.empty());
  EXPECT_EQ(not_saved_text("C:\\a.cir", "It failed."), "C:\\a.cir was not saved: It failed.");
}

// Near resonance with Cp exact, a board acts as a capacitor at Fo when
// w^2 Lp Cp > 1, so with Lp uniform over 3.3 nH +- 5 % the share is
// (Lp max - 1/(w^2 Cp)) / (Lp max - Lp min): the details' yield must hold it
// within its interval, which it misses when it draws Cp's tolerance for Lp.
TEST(CalculationDetails, TheYieldIsOfTheTypedTolerances) {
  const CalculationDetails d = calculation_details(calculate({"1.9", "3.3", "2.2"}), tolerance_of("5", ""));
  ASSERT_TRUE(d.yield.has_value());
  EXPECT_EQ(d.yield->samples, kInteractiveYieldBoards);
  const double w = 2 * 3.14159265358979323846 * 1.9e9;
  const double boundary = 1 / (w * w * 2.2e-12) * 1e9;
  const double exact = (3.3 * 1.05 - boundary) / (3.3 * 0.1);
  const YieldFraction& fo = d.yield->harmonics[0].verdict;
  EXPECT_LE(fo.low, exact);
  EXPECT_GE(fo.high, exact);
  EXPECT_EQ(d.details.harmonics[0].yield.substr(0, 4), "Cap ");
  // The percentiles without their legend, which the lines of veltrane-calc keep.
  EXPECT_TRUE(yield_lines(*d.yield)[1].ends_with(d.details.harmonics[0].yield + " (5th / 50th / 95th percentile)"));
  EXPECT_EQ(d.details.harmonics[1].yield.substr(0, 12), "Cap 100.00 %");
  ASSERT_TRUE(yield_histogram_in_box(d, 2, 320, 240).has_value());
  EXPECT_FALSE(yield_histogram_in_box(calculation_details(calculate({"1.9", "3.3", "2.2"}), tolerance_of("", "")), 2,
                                      320, 240)
                   .has_value());
}

struct YieldAbsentRow {
  const char* name;
  ExtraTexts extras;
  const char* shown;  // each harmonic's yield text
};

const YieldAbsentRow kYieldAbsentRows[] = {
    {"no_tolerance", {"", "", "", ""}, ""},
    {"tolerance_refused", {"5x", "5", "", ""}, ""},
    {"with_ql", {"5", "5", "40", ""}, "none with QL or QC: boards are drawn from lossless parts"},
    {"with_qc", {"5", "5", "", "100"}, "none with QL or QC: boards are drawn from lossless parts"},
};

class DetailsWithoutYield : public testing::TestWithParam<YieldAbsentRow> {};

TEST_P(DetailsWithoutYield, SaysWhyOrNothing) {
  const CalculationDetails d = calculation_details(calculate({"1.9", "3.3", "2.2"}), GetParam().extras);
  EXPECT_FALSE(d.yield.has_value());
  for (const HarmonicDetails& h : d.details.harmonics) EXPECT_EQ(h.yield, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Rows, DetailsWithoutYield, testing::ValuesIn(kYieldAbsentRows), RowName());

}  // namespace
}  // namespace veltrane
