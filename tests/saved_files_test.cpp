// SPDX-License-Identifier: MIT
// What a window saves and shows for one calculation: the format a chosen file
// name asks for, the files with the calculation's losses, and the charts at
// the size of their boxes.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "row_name.h"
#include "veltrane/analysis.h"
#include "veltrane/calculate.h"
#include "veltrane/chart.h"
#include "veltrane/export_files.h"

namespace veltrane {
namespace {

using veltrane::test::PrintTo;
using F = ExportFormat;

// The order matters: the chosen index of each row below counts into this array, so 0 is the
// one-port format and 1 the two-port.
constexpr std::array kTouchstone{F::touchstone_one_port, F::touchstone_two_port};

struct FormatRow {
  // It becomes part of the GoogleTest case name through RowName, so it must be unique and hold
  // only letters, digits and underscores.
  const char* name;
  const char* file;
  std::size_t chosen;  // the filter chosen in the dialog
  ExportFormat format;
};

// Each row sets the extension against the filter. In the first, filter 0 alone would give
// one-port, but .s2p makes it two-port. An ending counts only after a dot in the last part of the
// path, so as2p, a bare s2p and a folder x.s2p all leave the choice to the filter. Index 7 lies
// past the two formats and falls back to the first.
const FormatRow kFormatRows[] = {
    {"extension_wins_over_the_filter", "/tmp/a.s2p", 0, F::touchstone_two_port},
    {"extension_in_capitals", "C:\\Lab\\A.S1P", 1, F::touchstone_one_port},
    {"no_extension_takes_the_filter", "/tmp/network", 1, F::touchstone_two_port},
    {"another_extension_takes_the_filter", "/tmp/a.txt", 1, F::touchstone_two_port},
    {"extension_without_its_dot", "/tmp/as2p", 0, F::touchstone_one_port},
    {"extension_alone_is_a_name", "s2p", 0, F::touchstone_one_port},
    {"filter_out_of_range_takes_the_first", "/tmp/a", 7, F::touchstone_one_port},
    {"extension_in_a_folder_name", "/tmp/x.s2p/a", 0, F::touchstone_one_port},
};

class SavedFormat : public testing::TestWithParam<FormatRow> {};

TEST_P(SavedFormat, FollowsTheExtensionElseTheFilter) {
  EXPECT_EQ(export_format_for(GetParam().file, kTouchstone, GetParam().chosen), GetParam().format);
}

INSTANTIATE_TEST_SUITE_P(Rows, SavedFormat, testing::ValuesIn(kFormatRows), RowName());

TEST(SavedFormat, EachFormatHasItsOwnExtension) {
  for (const F format : {F::touchstone_one_port, F::touchstone_two_port, F::spice, F::csv, F::svg}) {
    const std::string file = "saved." + std::string(export_extension(format));
    // Filter 0 is SVG, so an extension that was not recognised would come back as SVG and fail for
    // the other four formats.
    EXPECT_EQ(export_format_for(file, std::array{F::svg, F::touchstone_one_port, F::touchstone_two_port,
                                                  F::spice, F::csv},
                                0),
              format)
        << file;
  }
}

// The frequency is in GHz, Lp in nH and Cp in pF. The tests pair this with texts calculated from
// the same three numbers, so change both together.
const NetworkInputs kNetwork{1.9, 3.3, 2.2};

TEST(SavedFiles, CarryTheLossesTheAnalysisWasMadeWith) {
  const DisplayTexts texts = run_calculate("1.9", "3.3", "2.2");
  const NetworkAnalysis lossless = analyse_network(kNetwork);
  // The last argument holds the quality factors, QL 40 and QC 200.
  const NetworkAnalysis lossy = analyse_network(kNetwork, std::nullopt, {40.0, 200.0});
  for (const F format : {F::touchstone_one_port, F::touchstone_two_port, F::spice, F::csv, F::svg}) {
    // Both exports get the same texts, so a difference between the files can come only from the
    // analysis.
    const ExportText plain = export_file(format, lossless, texts);
    const ExportText with_losses = export_file(format, lossy, texts);
    // Checked before the comparison, since a failed export with an empty text would differ from a
    // good one and pass for the wrong reason.
    ASSERT_TRUE(plain.ok() && with_losses.ok()) << export_extension(format);
    EXPECT_NE(plain.text, with_losses.text) << export_extension(format);
  }
  // The leading newline ties the match to the start of a line, where a SPICE netlist names its
  // element; here that is a resistor.
  EXPECT_NE(export_file(F::spice, lossy, texts).text.find("\nR1 "), std::string::npos);
}

TEST(SavedFiles, NoSweepWithoutAFrequency) {
  const NetworkInputs no_frequency{0, 3.3, 2.2};
  const ExportText csv =
      export_file(F::csv, analyse_network(no_frequency), run_calculate("0", "3.3", "2.2"));
  // A refused export leaves the text empty and gives its reason in error. With Fo at 0 both ends
  // of the sweep would be 0, while 1.9 GHz would give 0.19 to 57 GHz.
  EXPECT_EQ(csv.text, "");
  EXPECT_EQ(csv.error, "The frequency must be above 0 for the sweep from Fo/10 to 30 Fo.");
}

TEST(ChartInBox, TheReactanceChartFillsTheBoxAndTheSmithChartIsItsSmallerSquare) {
  const DisplayTexts texts = run_calculate("1.9", "3.3", "2.2");
  const NetworkAnalysis analysis = analyse_network(kNetwork);
  const auto reactance = layout_chart_in_box(ChartKind::reactance, analysis, texts, 560, 320);
  ASSERT_TRUE(reactance);
  EXPECT_EQ(reactance->width, 560);
  EXPECT_EQ(reactance->height, 320);
  // The box is not square, so the chart takes the shorter side: 330 out of 360 by 330.
  const auto smith = layout_chart_in_box(ChartKind::smith, analysis, texts, 360, 330);
  ASSERT_TRUE(smith);
  EXPECT_EQ(smith->width, 330);
  EXPECT_EQ(smith->height, 330);
  // The markers carry the calculation's texts.
  bool labelled = false;
  for (const ChartItem& item : reactance->items) {
    // The shape is a variant, and get_if gives null for an item that is not a text. One label with
    // the value at Fo is enough.
    if (const auto* text = std::get_if<ChartText>(&item.shape)) {
      labelled = labelled || text->body.find("0.07 pF") != std::string::npos;
    }
  }
  EXPECT_TRUE(labelled);
  // Without a frequency above 0 there is no chart at all, and the result is empty rather than a
  // blank picture.
  EXPECT_FALSE(layout_chart_in_box(ChartKind::smith, analyse_network({0, 3.3, 2.2}),
                                   run_calculate("0", "3.3", "2.2"), 360, 330));
}

}  // namespace
}  // namespace veltrane
