// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <utility>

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
  const char* typed;
  const char* shown;
};

const ReadingRow kReadingRows[] = {
    {"one_for_both", "5", "Lp \xC2\xB1" "5 %, Cp \xC2\xB1" "5 %"},
    {"two_parts_with_percent_signs", "2.5 %, 10%", "Lp \xC2\xB1" "2.5 %, Cp \xC2\xB1" "10 %"},
    {"zero", "0", "Lp \xC2\xB1" "0 %, Cp \xC2\xB1" "0 %"},
    {"blank", "  ", ""},
    {"empty", "", ""},
    {"hundred", "100", "Give PCT or LPCT,CPCT, each from 0 to below 100, not '100'"},
    {"negative", "-1", "Give PCT or LPCT,CPCT, each from 0 to below 100, not '-1'"},
    {"three_parts", "1,2,3", "Give PCT or LPCT,CPCT, each from 0 to below 100, not '1,2,3'"},
};

class ToleranceReading : public testing::TestWithParam<ReadingRow> {};

TEST_P(ToleranceReading, SaysHowTheTextWasRead) {
  EXPECT_EQ(tolerance_reading_text(GetParam().typed), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Rows, ToleranceReading, testing::ValuesIn(kReadingRows), RowName());

TEST(CalculationDetails, AnalyseTheNumbersReadWithTheTolerance) {
  const CalculationDetails d = calculation_details(run_calculate("1000 MHz", "3n3", "2.2"), "5");
  ASSERT_TRUE(d.analysis.has_value());
  EXPECT_DOUBLE_EQ(d.analysis->inputs.freq, 1.0);
  EXPECT_EQ(d.details.harmonics[0].effective_value, "4.626 nH");
  EXPECT_EQ(d.details.harmonics[0].verdict, "Ind holds  (4.23 to 5.07 nH)");
  EXPECT_EQ(d.note, "");
  // A tolerance that is not read checks nothing.
  EXPECT_EQ(calculation_details(run_calculate("1.0", "3.3", "2.2"), "x").details.harmonics[0].verdict,
            "");
}

TEST(CalculationDetails, NothingFromTextsThatWereNotRead) {
  for (const char* freq : {"abc", "1.9 pF", ""}) {
    const DisplayTexts texts = run_calculate(freq, "3.3", "2.2");
    const CalculationDetails d = calculation_details(texts, "5");
    EXPECT_FALSE(d.analysis.has_value()) << freq;
    EXPECT_EQ(d.details.harmonics[0].effective_value, "") << freq;
    EXPECT_EQ(d.details.resonance, "") << freq;
    EXPECT_EQ(d.note, texts.message) << freq;
    EXPECT_FALSE(d.note.empty()) << freq;
  }
}

// With QL and QC the details are those of the lossy network, with its lossy
// lines; a factor that cannot be read is refused, never taken as lossless.
TEST(CalculationDetails, QualityFactorsGiveTheLossyDetails) {
  const DisplayTexts texts = run_calculate("1.9", "3.3", "2.2");
  const CalculationDetails lossy = calculation_details(texts, "", "40", " 200 ");
  ASSERT_TRUE(lossy.analysis.has_value());
  EXPECT_EQ(*lossy.analysis->quality.inductor, 40.0);
  EXPECT_EQ(*lossy.analysis->quality.capacitor, 200.0);
  ASSERT_EQ(lossy.details.lossy.size(), kLossyLineCaptions.size());
  EXPECT_EQ(lossy.details.lossy[2].value, "33.34");
  EXPECT_EQ(lossy.details.harmonics[0].effective_value,
            details_texts(analyse_network({1.9, 3.3, 2.2}, std::nullopt, {40.0, 200.0}))
                .harmonics[0].effective_value);
  EXPECT_TRUE(calculation_details(texts, "", " ", "").details.lossy.empty());  // blanks: lossless
  for (const auto& [ql, qc] : {std::pair{"abc", ""}, std::pair{"40", "40x"}, std::pair{"0", "5"}}) {
    const CalculationDetails refused = calculation_details(texts, "", ql, qc);
    EXPECT_FALSE(refused.analysis.has_value()) << ql << " " << qc;
    EXPECT_TRUE(refused.details.lossy.empty());
    EXPECT_NE(refused.note.find("give the quality factor"), std::string::npos) << refused.note;
  }
}

// A window's calculation: with factors its charts and files are labelled with
// the lossy network's texts, as veltrane-calc --ql --qc gives them.
TEST(CalculationDetails, AWindowsCalculationIsLabelledWithTheLossyTexts) {
  const Calculation calculation = calculate({"1.9", "3.3", "2.2"});
  ASSERT_EQ(calculation.texts.eff_txt, "  0.07 pF");
  const LabelledDetails lossy = calculation_details(calculation, "", "5", "50");
  ASSERT_TRUE(lossy.shown.analysis.has_value());
  EXPECT_EQ(lossy.texts.eff_txt, "  0.15 pF");
  EXPECT_EQ(lossy.texts.eff2_txt, "  1.69 pF");
  EXPECT_EQ(lossy.texts.eff3_txt, "  1.97 pF");
  const LabelledDetails lossless = calculation_details(calculation, "5", "", "");
  EXPECT_EQ(lossless.texts.eff2_txt, calculation.texts.eff2_txt);
  EXPECT_TRUE(lossless.shown.details.lossy.empty());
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

}  // namespace
}  // namespace veltrane
