// SPDX-License-Identifier: MIT
#include "veltrane/chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "picture_items.h"
#include "row_name.h"
#include "veltrane/calculate.h"

namespace veltrane {
namespace {

using test::PrintTo;
using test::read_file;
using test::shapes_of;

// The chart as veltrane-calc draws it: labels from the ten texts.
std::string chart_for(const char* freq, const char* lp, const char* cp,
                      std::optional<Tolerance> tolerance = std::nullopt) {
  const DisplayTexts t = run_calculate(freq, lp, cp);
  const InputReading reading = read_inputs(freq, lp, cp);
  if (!reading.ok()) return {};
  return render_chart_svg(analyse_network(reading.inputs, tolerance), chart_options(t));
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct ChartRow {
  std::string name;
  const char* texts[3];
  std::optional<Tolerance> tolerance;
  std::vector<std::string> labels;  // each must be the body of a <text>
  std::size_t markers;
};


class Chart : public testing::TestWithParam<ChartRow> {};

TEST_P(Chart, IsSelfContainedAndShowsTheWindowsTexts) {
  const ChartRow& row = GetParam();
  const std::string svg = chart_for(row.texts[0], row.texts[1], row.texts[2], row.tolerance);
  ASSERT_FALSE(svg.empty());
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
  EXPECT_NE(svg.find("version=\"1.1\" width=\"720.0\" height=\"405.0\""), std::string::npos);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
  EXPECT_EQ(count(svg, "<title>"), 1u);
  EXPECT_EQ(count(svg, "<desc>"), 1u);
  EXPECT_EQ(count(svg, "<circle"), row.markers);
  for (const std::string& label : row.labels) {
    EXPECT_NE(svg.find(">" + label + "</text>"), std::string::npos) << label;
  }
  for (const char* banned : {"<script", "href", "<image", "@import", "url(http", "nan\"", "inf\"", "NaN"}) {
    EXPECT_EQ(svg.find(banned), std::string::npos) << banned;
  }
  EXPECT_EQ(svg, chart_for(row.texts[0], row.texts[1], row.texts[2], row.tolerance));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Chart,
    testing::Values(
        ChartRow{"initial_texts", {"1.9", "3.3", "2.2"}, std::nullopt,
                 {"Fo 0.07 pF Cap", "2 Fo 1.67 pF Cap", "3 Fo 1.96 pF Cap", "Fres 1.87 GHz",
                  "inductive (Ind)", "capacitive (Cap)", "1 GHz", "10 kΩ"},
                 3},
        ChartRow{"low_frequency", {"0.05", "300", "10"}, std::nullopt,
                 {"Fo 426. nH Ind", "2 Fo 1.56 pF Cap", "Fres 0.09 GHz (91.9 MHz)", "50 MHz"}, 3},
        ChartRow{"with_tolerance", {"1.9", "3.3", "2.2"}, Tolerance{5, 5},
                 {"Fo 0.07 pF Cap, may flip", "2 Fo 1.67 pF Cap", "±5 % Lp, ±5 % Cp"}, 3},
        ChartRow{"no_capacitor", {"1.9", "3.3", "0"}, std::nullopt,
                 {"Fo 3.30 nH Ind", "No resonance: Cp is missing, so the network is the inductor alone"},
                 3},
        ChartRow{"no_inductor", {"1.9", "0", "2.2"}, std::nullopt,
                 {"3 Fo 0.00 nH Ind", "0 Ω"}, 3},
        ChartRow{"third_harmonic_within_two_percent", {"0.63", "3.3", "2.2"}, std::nullopt,
                 {"3 Fo 0.05 pF Cap"}, 3},
        ChartRow{"rounded_across_resonance_at_fo", {"1.867892286594625", "3.3", "2.2"},
                 std::nullopt, {"Fo at resonance", "Fres 1.87 GHz"}, 1}),
    RowName{});

// The picture of the same calculation, for tests that measure it.
ChartPicture picture_for(const char* freq, const char* lp, const char* cp,
                         std::optional<Tolerance> tolerance = std::nullopt) {
  const InputReading reading = read_inputs(freq, lp, cp);
  const std::optional<ChartPicture> picture =
      layout_reactance_chart(analyse_network(reading.inputs, tolerance), chart_options(run_calculate(freq, lp, cp)));
  return picture.value_or(ChartPicture{});
}

bool overlaps(const ChartRect& a, const ChartRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// A label box over a marker's dot hides it; two label boxes over each other
// hide a text.
TEST_P(Chart, LabelsKeepClearOfEachOtherAndOfTheMarkers) {
  const ChartRow& row = GetParam();
  const ChartPicture picture = picture_for(row.texts[0], row.texts[1], row.texts[2], row.tolerance);
  const auto boxes = shapes_of<ChartRect>(picture, ChartRole::label_box);
  const auto dots = shapes_of<ChartCircle>(picture, ChartRole::marker);
  ASSERT_EQ(boxes.size(), row.markers);
  ASSERT_EQ(dots.size(), row.markers);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    for (std::size_t j = i + 1; j < boxes.size(); ++j) EXPECT_FALSE(overlaps(boxes[i], boxes[j])) << i << " " << j;
    for (const ChartCircle& dot : dots) {
      const ChartRect square{dot.center.x - dot.radius, dot.center.y - dot.radius, 2 * dot.radius, 2 * dot.radius};
      EXPECT_FALSE(overlaps(boxes[i], square)) << i;
    }
    EXPECT_GE(boxes[i].x, picture.clip->x);
    EXPECT_LE(boxes[i].x + boxes[i].width, picture.clip->x + picture.clip->width);
  }
}

// The frequency axis is logarithmic, so Fo, 2 Fo and 3 Fo sit log 2 : log 3
// apart; each marker of a harmonic off resonance lies on the curve.
TEST(Chart, MarkersSitOnTheCurveAtTheHarmonics) {
  const ChartPicture picture = picture_for("0.05", "300", "10");
  const auto dots = shapes_of<ChartCircle>(picture, ChartRole::marker);
  ASSERT_EQ(dots.size(), 3u);
  const double fo = dots[0].center.x;
  EXPECT_NEAR((dots[1].center.x - fo) / (dots[2].center.x - fo), std::log(2.0) / std::log(3.0), 1e-12);
  const auto curves = shapes_of<ChartPath>(picture, ChartRole::curve);
  ASSERT_EQ(curves.size(), 1u);
  for (const ChartCircle& dot : dots) {
    bool found = false;
    for (const auto& run : curves[0].runs) {
      for (std::size_t i = 1; i < run.size(); ++i) {
        if (run[i - 1].x <= dot.center.x && dot.center.x <= run[i].x) {
          const double t = (dot.center.x - run[i - 1].x) / (run[i].x - run[i - 1].x);
          EXPECT_NEAR(run[i - 1].y + t * (run[i].y - run[i - 1].y), dot.center.y, 0.5);
          found = true;
        }
      }
    }
    EXPECT_TRUE(found) << dot.center.x;
  }
}

// With losses the curve is |Z| of the lossy impedance, which peaks near the
// resonance instead of rising to a pole, and the markers (|Z| at the
// harmonics) sit on it.
TEST(Chart, LossyMarkersSitOnTheLossyCurve) {
  const NetworkAnalysis a = analyse_network({1.9, 3.3, 2.2}, std::nullopt, QualityFactors{40.0, 200.0});
  const std::optional<ChartPicture> picture =
      layout_reactance_chart(a, chart_options(run_calculate(InputTexts{"1.9", "3.3", "2.2"}, {40.0, 200.0})));
  ASSERT_TRUE(picture);
  EXPECT_NE(picture->title.find("QL 40, QC 200"), std::string::npos) << picture->title;
  const auto dots = shapes_of<ChartCircle>(*picture, ChartRole::marker);
  const auto curves = shapes_of<ChartPath>(*picture, ChartRole::curve);
  ASSERT_EQ(dots.size(), 3u);
  ASSERT_EQ(curves.size(), 1u);
  ASSERT_EQ(curves[0].runs.size(), 1u);  // no turn at a pole
  const auto& run = curves[0].runs[0];
  for (const ChartCircle& dot : dots) {
    bool found = false;
    for (std::size_t i = 1; i < run.size(); ++i) {
      if (run[i - 1].x <= dot.center.x && dot.center.x <= run[i].x) {
        const double t = (dot.center.x - run[i - 1].x) / (run[i].x - run[i - 1].x);
        EXPECT_NEAR(run[i - 1].y + t * (run[i].y - run[i - 1].y), dot.center.y, 1.0);
        found = true;
      }
    }
    EXPECT_TRUE(found) << dot.center.x;
  }
}

// The regions of a lossy chart follow the sign of the lossy susceptance, as
// the texts do: with QL 5 and QC 50 the zero phase is at 1.832 GHz, below the
// lossless resonance (1.868 GHz), so 1.85 GHz is capacitive (as the texts at
// Fo 1.85 say) and 1.80 GHz inductive. The zero phase is marked, and |Z| is
// largest at its peak (1.850 GHz), with no notch there.
TEST(Chart, LossyRegionsFollowTheLossySusceptance) {
  const QualityFactors quality{5.0, 50.0};
  const NetworkAnalysis a = analyse_network({1.9, 3.3, 2.2}, std::nullopt, quality);
  ASSERT_TRUE(a.lossy_resonance);
  const DisplayTexts at_185 = run_calculate(InputTexts{"1.85", "3.3", "2.2"}, quality);
  ASSERT_EQ(at_185.LC_txt, " Cap");
  ASSERT_EQ(run_calculate(InputTexts{"1.80", "3.3", "2.2"}, quality).LC_txt, " Ind");
  const std::optional<ChartPicture> picture =
      layout_reactance_chart(a, chart_options(run_calculate(InputTexts{"1.9", "3.3", "2.2"}, quality)));
  ASSERT_TRUE(picture);
  // The frequency axis from the markers at Fo and 2 Fo: log-spaced.
  const auto dots = shapes_of<ChartCircle>(*picture, ChartRole::marker);
  ASSERT_EQ(dots.size(), 3u);
  const auto x_at = [&](double f) {
    return dots[0].center.x + (dots[1].center.x - dots[0].center.x) * std::log(f / 1.9) / std::log(2.0);
  };
  const auto regions = shapes_of<ChartRect>(*picture, ChartRole::region);
  std::vector<const ChartItem*> region_items;
  for (const ChartItem& item : picture->items) {
    if (item.role == ChartRole::region) region_items.push_back(&item);
  }
  const auto fill_at = [&](double f) -> std::optional<Rgb> {
    for (std::size_t i = 0; i < regions.size(); ++i) {
      if (regions[i].x <= x_at(f) && x_at(f) < regions[i].x + regions[i].width) {
        return region_items[i]->fill->color;
      }
    }
    return std::nullopt;
  };
  ASSERT_TRUE(fill_at(1.85) && fill_at(1.80) && fill_at(5.7));
  EXPECT_EQ(*fill_at(1.85), *fill_at(5.7));  // capacitive, as 3 Fo
  EXPECT_NE(*fill_at(1.80), *fill_at(1.85));
  EXPECT_EQ(*fill_at(1.83), *fill_at(1.80));  // just below zero phase
  // The zero-phase line and its label.
  bool zero_phase_line = false;
  for (const ChartLine& line : shapes_of<ChartLine>(*picture, ChartRole::resonance)) {
    zero_phase_line = zero_phase_line || std::fabs(line.from.x - x_at(a.lossy_resonance->zero_phase_ghz)) < 1e-9;
  }
  EXPECT_TRUE(zero_phase_line);
  bool labelled = false;
  for (const ChartText& text : shapes_of<ChartText>(*picture, ChartRole::resonance_label)) {
    labelled = labelled || text.body == "zero phase 1.832 GHz";
  }
  EXPECT_TRUE(labelled);
  // |Z|: the curve is highest (least y) next to the |Z| peak, not a notch.
  const auto curves = shapes_of<ChartPath>(*picture, ChartRole::curve);
  ASSERT_EQ(curves.size(), 1u);
  ASSERT_EQ(curves[0].runs.size(), 1u);
  Point top = curves[0].runs[0].front();
  for (const Point& p : curves[0].runs[0]) {
    if (p.y < top.y) top = p;
  }
  const double step = (curves[0].runs[0].back().x - curves[0].runs[0].front().x) / 360;
  EXPECT_NEAR(top.x, x_at(a.lossy_resonance->peak_ghz), step);
  bool axis_named = false;
  for (const ChartText& text : shapes_of<ChartText>(*picture, ChartRole::axis_title)) {
    axis_named = axis_named || text.body == "|Z| of the network";
  }
  EXPECT_TRUE(axis_named);
}

TEST(Chart, NothingToDrawGivesNoChart) {
  for (const auto& row : {std::array<const char*, 3>{"0", "3.3", "2.2"}, {"-1.9", "3.3", "2.2"},
                          {"1.9", "-3.3", "2.2"}, {"x", "3.3", "2.2"}}) {
    EXPECT_EQ(chart_for(row[0], row[1], row[2]), "") << row[0] << " " << row[1];
  }
}

// The committed pictures are the program's output, byte for byte: the
// README's chart and a harmonic close to resonance with a tolerance band.
TEST(Chart, MatchesTheCommittedPictures) {
  EXPECT_EQ(chart_for("1.9", "3.3", "2.2"), read_file(VELTRANE_SOURCE_DIR "/docs/chart.svg"));
  EXPECT_EQ(chart_for("1.84", "3.3", "2.2", Tolerance{5, 5}),
            read_file(VELTRANE_SOURCE_DIR "/tests/cli/chart_near_resonance.svg"));
}

}  // namespace
}  // namespace veltrane
