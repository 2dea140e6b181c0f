// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "picture_items.h"
#include "row_name.h"
#include "veltrane/calculate.h"
#include "veltrane/chart.h"
#include "veltrane/exports.h"
#include "veltrane/sweep.h"

namespace veltrane {
namespace {

using test::PrintTo;
using test::read_file;
using test::shapes_of;
using namespace std::complex_literals;

constexpr double kZ0 = 50;

// Γ of the lossless parallel LC one-port from its closed form: Y = j(ωC -
// 1/(ωL)), y = Y·Z0, Γ = (1 - y)/(1 + y); GHz, nH, pF, with the program's
// seven-decimal π.
std::complex<double> closed_form_gamma(double f_ghz, double lp_nh, double cp_pf, double z0 = kZ0) {
  const double omega = 2 * kPi * f_ghz * 1e9;
  const std::complex<double> y = 1i * (omega * cp_pf * 1e-12 - 1 / (omega * lp_nh * 1e-9)) * z0;
  return (1.0 - y) / (1.0 + y);
}

struct Disc {
  Point center;
  double radius = 0;
  Point at(std::complex<double> g) const { return {center.x + radius * g.real(), center.y - radius * g.imag()}; }
};

Disc rim_of(const ChartPicture& picture) {
  for (const ChartItem& item : picture.items) {
    if (item.role == ChartRole::rim) {
      const auto& c = std::get<ChartCircle>(item.shape);
      return {c.center, c.radius};
    }
  }
  ADD_FAILURE() << "no rim";
  return {};
}

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

struct SmithRow {
  std::string name;
  const char* texts[3];
  std::vector<std::string> labels;  // of the markers, in order
};

class SmithChart : public testing::TestWithParam<SmithRow> {
 protected:
  NetworkAnalysis analysis() const {
    const SmithRow& row = GetParam();
    return analyse_network(read_inputs(row.texts[0], row.texts[1], row.texts[2]).inputs);
  }
  ChartOptions options() const {
    const SmithRow& row = GetParam();
    return chart_options(run_calculate(row.texts[0], row.texts[1], row.texts[2]));
  }
};

// A lossless network reflects everything: each of its Γ lies on the rim.
TEST_P(SmithChart, LosslessTraceLiesOnTheRim) {
  const NetworkInputs in = analysis().inputs;
  SmithChartData data;
  constexpr std::size_t kPoints = 400;
  for (std::size_t i = 0; i < kPoints; ++i) {
    const double f = in.freq / 4 * std::pow(24.0, static_cast<double>(i) / (kPoints - 1));
    data.trace.push_back(closed_form_gamma(f, in.Lp, in.Cp));
  }
  const ChartPicture picture = layout_smith_chart(data);
  const Disc rim = rim_of(picture);
  const auto paths = shapes_of<ChartPath>(picture, ChartRole::curve);
  ASSERT_EQ(paths.size(), 1u);
  std::size_t points = 0;
  for (const auto& run : paths[0].runs) {
    for (const Point& p : run) {
      EXPECT_NEAR(distance(p, rim.center), rim.radius, 1e-9);
      ++points;
    }
  }
  EXPECT_EQ(points, kPoints);
}

// The markers of a calculation are Γ at Fo, 2 Fo, 3 Fo and the resonance,
// drawn where those Γ are, with the window's texts.
TEST_P(SmithChart, MarkersSitWhereTheirGammaIs) {
  const SmithRow& row = GetParam();
  const NetworkAnalysis a = analysis();
  const std::optional<SmithChartData> data = smith_chart_data(a, options());
  ASSERT_TRUE(data);
  std::vector<double> freqs = {a.inputs.freq, 2 * a.inputs.freq, 3 * a.inputs.freq};
  if (a.resonance_ghz) freqs.push_back(*a.resonance_ghz);
  ASSERT_EQ(data->markers.size(), freqs.size());
  ASSERT_EQ(row.labels.size(), freqs.size());
  const ChartPicture picture = layout_smith_chart(*data);
  const Disc rim = rim_of(picture);
  const auto dots = shapes_of<ChartCircle>(picture, ChartRole::marker);
  const auto texts = shapes_of<ChartText>(picture, ChartRole::marker_label);
  ASSERT_EQ(dots.size(), freqs.size());
  ASSERT_EQ(texts.size(), freqs.size());
  for (std::size_t i = 0; i < freqs.size(); ++i) {
    const std::complex<double> expected = closed_form_gamma(freqs[i], a.inputs.Lp, a.inputs.Cp);
    EXPECT_NEAR(std::abs(data->markers[i].gamma - expected), 0, 1e-9) << row.labels[i];
    EXPECT_NEAR(distance(dots[i].center, rim.at(expected)), 0, 1e-6) << row.labels[i];
    EXPECT_EQ(texts[i].body, row.labels[i]);
  }
}

TEST_P(SmithChart, IsTheSameSelfContainedDocumentTwice) {
  const std::string svg = render_smith_svg(analysis(), options());
  ASSERT_FALSE(svg.empty());
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
  EXPECT_NE(svg.find("\n<title>Smith chart of the parallel LC network: Lp "), std::string::npos);
  EXPECT_NE(svg.find("</title>\n<desc>Reflection coefficient of the network to Z0 = 50 Ω"), std::string::npos);
  for (const std::string& label : GetParam().labels) {
    EXPECT_NE(svg.find(">" + label + "</text>"), std::string::npos) << label;
  }
  for (const char* banned : {"<script", "href", "<image", "@import", "url(", "nan\"", "inf\"", "NaN"}) {
    EXPECT_EQ(svg.find(banned), std::string::npos) << banned;
  }
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
  EXPECT_EQ(svg, render_smith_svg(analysis(), options()));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SmithChart,
    testing::Values(
        SmithRow{"initial_texts",
                 {"1.9", "3.3", "2.2"},
                 {"Fo 0.07 pF Cap", "2 Fo 1.67 pF Cap", "3 Fo 1.96 pF Cap", "Fres 1.87 GHz"}},
        SmithRow{"low_frequency",
                 {"0.05", "300", "10"},
                 {"Fo 426. nH Ind", "2 Fo 1.56 pF Cap", "3 Fo 6.25 pF Cap", "Fres 0.09 GHz (91.9 MHz)"}},
        SmithRow{"no_capacitor", {"1.9", "3.3", "0"}, {"Fo 3.30 nH Ind", "2 Fo 3.30 nH Ind", "3 Fo 3.30 nH Ind"}}),
    RowName{});

// Γ of the lossy network from its closed form: the inductor L in series with
// R_L = ωL/QL, the capacitor C in series with ESR = 1/(ωC·QC).
std::complex<double> closed_form_lossy_gamma(double f_ghz, double lp_nh, double cp_pf, double ql, double qc) {
  const double omega = 2 * kPi * f_ghz * 1e9;
  const double l = lp_nh * 1e-9, c = cp_pf * 1e-12;
  const std::complex<double> z_inductor(omega * l / ql, omega * l);
  const std::complex<double> z_capacitor(1 / (omega * c * qc), -1 / (omega * c));
  const std::complex<double> y = (1.0 / z_inductor + 1.0 / z_capacitor) * kZ0;
  return (1.0 - y) / (1.0 + y);
}

// With losses the trace moves inside the rim, each marker where the closed
// form puts it.
TEST(SmithChart, LossyTraceLiesInsideTheRim) {
  const NetworkAnalysis a = analyse_network({1.9, 3.3, 2.2});
  const QualityFactors quality{40.0, 200.0};
  const std::optional<SmithChartData> data = smith_chart_data(a, {}, kZ0, {0.5, 10, 101}, quality);
  ASSERT_TRUE(data);
  ASSERT_EQ(data->trace.size(), 101u);
  for (std::size_t i = 0; i < data->trace.size(); ++i) {
    const double f = 0.5 * std::pow(20.0, static_cast<double>(i) / 100);
    const std::complex<double> expected = closed_form_lossy_gamma(f, 3.3, 2.2, 40, 200);
    EXPECT_LT(std::abs(data->trace[i]), 1 - 1e-6) << f;
    EXPECT_NEAR(std::abs(data->trace[i] - expected), 0, 1e-9) << f;
  }
  const double freqs[] = {1.9, 3.8, 5.7, *a.resonance_ghz};
  ASSERT_EQ(data->markers.size(), 5u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(std::abs(data->markers[i].gamma - closed_form_lossy_gamma(freqs[i], 3.3, 2.2, 40, 200)), 0, 1e-9);
  }
  // The last marker is the zero-phase resonance: Z is real there, so Γ lies
  // on the real axis, at (R - Z0)/(R + Z0) with R of the closed form at
  // w^2 = s_L / (s_C L C), s = 1/(1 + 1/Q^2).
  const SmithMarker& zero_phase = data->markers[4];
  const double s_l = 1 / (1 + 1 / (40.0 * 40.0)), s_c = 1 / (1 + 1 / (200.0 * 200.0));
  const double f0 = *a.resonance_ghz * std::sqrt(s_l / s_c);
  EXPECT_EQ(zero_phase.label, "zero phase 1.867 GHz");
  EXPECT_EQ(zero_phase.kind, SmithMarkerKind::resonance);
  EXPECT_NEAR(zero_phase.gamma.imag(), 0, 1e-9);
  EXPECT_NEAR(std::abs(zero_phase.gamma - closed_form_lossy_gamma(f0, 3.3, 2.2, 40, 200)), 0, 1e-9);
  // Without losses there is no zero-phase marker.
  ASSERT_TRUE(smith_chart_data(a, {}, kZ0, {0.5, 10, 101}));
  EXPECT_EQ(smith_chart_data(a, {}, kZ0, {0.5, 10, 101})->markers.size(), 4u);
  EXPECT_EQ(smith_chart_data(a, {}, kZ0, {}, QualityFactors{0.0, std::nullopt}), std::nullopt);
}

TEST(SmithChart, AShortLiesAtTheLeftEnd) {
  const NetworkAnalysis a = analyse_network({1.9, 0, 2.2});
  const std::optional<SmithChartData> data = smith_chart_data(a, {});
  ASSERT_TRUE(data);
  ASSERT_EQ(data->markers.size(), 3u);
  for (const std::complex<double> g : data->trace) EXPECT_EQ(g, -1.0);
  for (const SmithMarker& m : data->markers) EXPECT_EQ(m.gamma, -1.0);
}

// A point that is not finite or outside the unit circle (no passive one-port
// gives one) lifts the pen; a lossy network's points inside the rim are drawn.
TEST(SmithChart, PointsOffTheChartBreakTheTrace) {
  SmithChartData data;
  data.trace = {0.5, 0.5i, std::complex<double>(NAN, 0), -0.5, 2.0, 0.25, -0.25i};
  const auto paths = shapes_of<ChartPath>(layout_smith_chart(data), ChartRole::curve);
  ASSERT_EQ(paths.size(), 1u);
  ASSERT_EQ(paths[0].runs.size(), 3u);
  EXPECT_EQ(paths[0].runs[0].size(), 2u);
  EXPECT_EQ(paths[0].runs[1].size(), 1u);
  EXPECT_EQ(paths[0].runs[2].size(), 2u);
}

// Each constant-reactance arc runs from the rim to Γ = 1 and stays inside.
TEST(SmithChart, ReactanceArcsRunFromTheRimToTheOpen) {
  const ChartPicture picture = layout_smith_chart({});
  const Disc rim = rim_of(picture);
  const auto arcs = shapes_of<ChartArc>(picture, ChartRole::grid);
  ASSERT_EQ(arcs.size(), 10u);
  const auto point = [](const ChartArc& arc, double deg) {
    const double rad = deg * kPi / 180;
    return Point{arc.center.x + arc.radius * std::cos(rad), arc.center.y - arc.radius * std::sin(rad)};
  };
  for (const ChartArc& arc : arcs) {
    const Point from = point(arc, arc.start_deg), to = point(arc, arc.start_deg + arc.sweep_deg);
    EXPECT_NEAR(distance(from, rim.center), rim.radius, 1e-4);
    EXPECT_NEAR(distance(to, rim.center), rim.radius, 1e-4);
    EXPECT_NEAR(std::min(distance(from, rim.at(1)), distance(to, rim.at(1))), 0, 1e-4);
    EXPECT_LT(distance(point(arc, arc.start_deg + arc.sweep_deg / 2), rim.center), rim.radius);
  }
}

struct GammaRow {
  std::string name;
  Admittance admittance;
  std::complex<double> gamma;
};

class ReflectionCoefficient : public testing::TestWithParam<GammaRow> {};

// The chart's Γ is the Touchstone file's S11: (1 - y)/(1 + y), y = Y·Z0.
TEST_P(ReflectionCoefficient, IsOfTheAdmittanceToZ0) {
  const std::complex<double> g = one_port_s11(GetParam().admittance, kZ0);
  EXPECT_NEAR(std::abs(g - GetParam().gamma), 0, 1e-15);
}

INSTANTIATE_TEST_SUITE_P(Rows, ReflectionCoefficient,
                         testing::Values(GammaRow{"matched", {1 / kZ0, false}, 0.0},
                                         GammaRow{"open", {0.0, false}, 1.0},
                                         GammaRow{"short", {0.0, true}, -1.0},
                                         GammaRow{"twice_z0", {0.5 / kZ0, false}, 1.0 / 3},
                                         GammaRow{"susceptance_of_z0", {1i / kZ0, false}, -1i}),
                         RowName{});

// With losses Γ moves inside the rim: the trace and the markers are Γ of the
// lossy closed form (Z_L = wL/QL + jwL, Z_C = 1/(wC QC) + 1/(jwC)).
TEST(SmithChart, LossyNetworkLiesInsideTheRimAtItsGamma) {
  const double lp = 3.3, cp = 2.2, ql = 40, qc = 200;
  const auto gamma = [&](double f_ghz) {
    const double w = 2 * kPi * f_ghz * 1e9;
    const double xl = w * lp * 1e-9, xc = 1 / (w * cp * 1e-12);
    const std::complex<double> y =
        (1.0 / std::complex<double>(xl / ql, xl) + 1.0 / std::complex<double>(xc / qc, -xc)) * kZ0;
    return (1.0 - y) / (1.0 + y);
  };
  const NetworkAnalysis a = analyse_network({1.9, lp, cp}, std::nullopt, QualityFactors{ql, qc});
  const std::optional<SmithChartData> data =
      smith_chart_data(a, chart_options(run_calculate(InputTexts{"1.9", "3.3", "2.2"}, {ql, qc})), kZ0, {1, 3, 21});
  ASSERT_TRUE(data);
  ASSERT_EQ(data->trace.size(), 21u);
  for (std::size_t i = 0; i < data->trace.size(); ++i) {
    const double f = sweep_frequency(1, 3, 21, i);
    EXPECT_LT(std::abs(data->trace[i]), 1 - 1e-3) << f;
    EXPECT_NEAR(std::abs(data->trace[i] - gamma(f)), 0, 1e-12) << f;
  }
  ASSERT_EQ(data->markers.size(), 5u);  // and the zero-phase resonance last
  const double marked[] = {1.9, 3.8, 5.7, *a.resonance_ghz, a.lossy_resonance->zero_phase_ghz};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(std::abs(data->markers[i].gamma - gamma(marked[i])), 0, 1e-12) << data->markers[i].label;
  }
  EXPECT_NE(data->network.find("QL 40, QC 200"), std::string::npos) << data->network;
}

TEST(SmithChart, NothingToDrawGivesNoChart) {
  const ChartOptions none;
  EXPECT_EQ(render_smith_svg(analyse_network({0, 3.3, 2.2}), none), "");
  EXPECT_EQ(render_smith_svg(analyse_network({1.9, -3.3, 2.2}), none), "");
  EXPECT_EQ(render_smith_svg(analyse_network({1.9, 3.3, 2.2}), none, 0), "");
  EXPECT_EQ(render_smith_svg(analyse_network({1.9, 3.3, 2.2}), none, kZ0, {2, 1, 10}), "");
}

// The README's Smith chart is the program's output, byte for byte.
TEST(SmithChart, MatchesTheCommittedPicture) {
  const NetworkAnalysis a = analyse_network(read_inputs("1.9", "3.3", "2.2").inputs);
  EXPECT_EQ(render_smith_svg(a, chart_options(run_calculate("1.9", "3.3", "2.2"))),
            read_file(VELTRANE_SOURCE_DIR "/docs/smith.svg"));
}

}  // namespace
}  // namespace veltrane
