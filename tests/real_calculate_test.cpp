// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <optional>
#include <string>

#include "row_name.h"
#include "veltrane/calculate.h"
#include "veltrane/chart.h"
#include "veltrane/design.h"
#include "veltrane/parts.h"

namespace veltrane {
namespace {

using test::PrintTo;
using Complex = std::complex<double>;

// ---------------------------------------------------------- insertion loss

// The closed forms, from the network's Z.
double shunt_closed_form(Complex z, double z0) { return 20 * std::log10(std::abs(1.0 + z0 / (2.0 * z))); }
double series_closed_form(Complex z, double z0) { return 20 * std::log10(std::abs(1.0 + z / (2.0 * z0))); }

Immittance of_impedance(Complex z) {
  const Complex y = 1.0 / z;
  Immittance at;
  at.conductance_s = y.real();
  at.susceptance_s = y.imag();
  at.resistance_ohm = z.real();
  at.reactance_ohm = z.imag();
  return at;
}

struct LossRow {
  const char* name;
  Complex z;
  double z0;
};

class InsertionLossClosedForm : public testing::TestWithParam<LossRow> {};

TEST_P(InsertionLossClosedForm, MatchesBothFormulas) {
  const LossRow& row = GetParam();
  const InsertionLoss loss = insertion_loss(of_impedance(row.z), row.z0);
  ASSERT_TRUE(loss.shunt_db && loss.series_db);
  EXPECT_NEAR(*loss.shunt_db, shunt_closed_form(row.z, row.z0), 1e-12 * (1 + *loss.shunt_db));
  EXPECT_NEAR(*loss.series_db, series_closed_form(row.z, row.z0), 1e-12 * (1 + *loss.series_db));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, InsertionLossClosedForm,
    testing::Values(LossRow{"capacitive", {0, -17.036}, 50}, LossRow{"inductive", {0, 2.2085}, 50},
                    LossRow{"lossy", {3.5, -40}, 50}, LossRow{"on_75_ohm", {0.4, 120}, 75},
                    LossRow{"matched_resistor", {50, 0}, 50}, LossRow{"huge_reactance", {0, 1e300}, 50},
                    LossRow{"tiny_reactance", {0, -1e-300}, 50}),
    RowName{});

TEST(InsertionLoss, AShortPassesNothingAcrossTheLineAndAllInIt) {
  Immittance short_circuit;
  short_circuit.is_short = true;
  short_circuit.resistance_ohm = 0.0;
  short_circuit.reactance_ohm = 0.0;
  const InsertionLoss loss = insertion_loss(short_circuit, 50);
  EXPECT_FALSE(loss.shunt_db);
  ASSERT_TRUE(loss.series_db);
  EXPECT_EQ(*loss.series_db, 0.0);
  EXPECT_EQ(insertion_loss_text(loss), "shunt all: a short across the line, series 0.00 dB");
}

TEST(InsertionLoss, AnUnboundedImpedancePassesAllAcrossTheLineAndNothingInIt) {
  Immittance open;  // lossless resonance: Y = 0, Z unbounded
  open.conductance_s = 0.0;
  open.susceptance_s = 0.0;
  const InsertionLoss loss = insertion_loss(open, 50);
  ASSERT_TRUE(loss.shunt_db);
  EXPECT_EQ(*loss.shunt_db, 0.0);
  EXPECT_FALSE(loss.series_db);
  EXPECT_EQ(insertion_loss_text(loss), "shunt 0.00 dB, series all: an open in the line");
}

TEST(InsertionLoss, TextsAndHeading) {
  EXPECT_EQ(insertion_loss_heading(50), "Insertion loss on 50 Ω:");
  EXPECT_EQ(insertion_loss_heading(75.5), "Insertion loss on 75.5 Ω:");
  EXPECT_EQ(insertion_loss_text({4.987905, 0.1242497}), "shunt 4.99 dB, series 0.12 dB");
  EXPECT_FALSE(insertion_loss(of_impedance({0, 1}), 0).shunt_db);
}

// ------------------------------------------------- the Calculate command

// The ideal parts give the ideal command's texts, text for text.
struct IdealRow {
  const char* name;
  const char* freq;
  const char* lp;
  const char* cp;
  QualityFactors quality;
};

class IdealParts : public testing::TestWithParam<IdealRow> {};

TEST_P(IdealParts, GiveTheTextsOfRunCalculate) {
  const IdealRow& row = GetParam();
  const InputTexts texts{row.freq, row.lp, row.cp};
  RealParts parts;
  parts.quality = row.quality;
  const RealCalculation c = run_calculate_real(texts, parts);
  const DisplayTexts expected = run_calculate(texts, row.quality);
  for (const DisplayField& field : kDisplayOrder) EXPECT_EQ(c.texts.*field.text, expected.*field.text) << field.name;
  EXPECT_EQ(c.texts.produced, expected.produced);
  EXPECT_EQ(c.texts.failure, expected.failure);
  EXPECT_EQ(c.texts.message, expected.message);
}

INSTANTIATE_TEST_SUITE_P(Rows, IdealParts,
                         testing::Values(IdealRow{"lossless", "1.9", "3.3", "2.2", {}},
                                         IdealRow{"lossy", "1.9", "3.3", "2.2", {40.0, 200.0}},
                                         IdealRow{"short", "1.9", "", "2.2", {}},
                                         IdealRow{"at_resonance", "1", "25.330296", "1", {}},
                                         IdealRow{"not_a_number", "1.9", "3.31.9", "2.2", {}},
                                         IdealRow{"zero_frequency", "0", "3.3", "2.2", {}}),
                         RowName{});

TEST(RealCalculation, TheEslTurnsTheVerdictAtTheThirdHarmonic) {
  RealParts parts;
  parts.parasitics.capacitor.esl_nh = 0.4;
  const RealCalculation c = run_calculate_real({"1.0", "10", "10"}, parts);
  ASSERT_TRUE(c.texts.complete()) << c.texts.message;
  EXPECT_EQ(run_calculate("1.0", "10", "10").LC3_txt, " Cap");
  EXPECT_EQ(c.texts.LC3_txt, " Ind");
  EXPECT_EQ(c.texts.eff3_txt, "  0.12 nH");
  EXPECT_EQ(c.texts.Fres_txt, "  0.50");
  EXPECT_EQ(part_line(PartRole::capacitor, c.network_inputs), "Cp: ESL 0.4 nH, self-resonance 2.52 GHz");
  EXPECT_EQ(part_line(PartRole::inductor, c.network_inputs), "");
  ASSERT_EQ(c.network.harmonics[2].notes.size(), 1u);
  EXPECT_EQ(c.network.harmonics[2].notes[0], "the capacitor is above its own resonance (2.52 GHz) at 3 Fo");
  const NetworkAnalysis a = analyse_real_calculation(c);
  ASSERT_TRUE(a.harmonics[2].kind);
  EXPECT_EQ(*a.harmonics[2].kind, ReactanceKind::Inductive);
  EXPECT_EQ(a.harmonics[2].reactance_ohm, c.network.harmonics[2].immittance.reactance_ohm);
}

TEST(RealCalculation, AGivenSelfResonanceShowsThePartItMakes) {
  RealParts parts;
  parts.parasitics.inductor.srf_ghz = 6.0;
  const RealCalculation c = run_calculate_real({"1.0", "10", "10"}, parts);
  ASSERT_TRUE(c.texts.complete()) << c.texts.message;
  // Cpar = 1 / (w^2 L) = 70.4 fF.
  EXPECT_EQ(part_line(PartRole::inductor, c.network_inputs), "Lp: self-resonance 6.00 GHz (Cpar 0.0704 pF)");
}

MeasuredPart capacitor_file() {
  MeasuredPart part;
  part.name = "cap.s2p";
  part.freq_ghz = {0.1, 1.0, 3.0};
  const double w = 2 * kPi * 0.1;
  part.impedance_ohm = {{0.1, -1000 / (w * 2.21)}, {0.1, -10}, {0.1, 5}};
  return part;
}

TEST(RealCalculation, AMeasuredPartIsNamedWithItsNominalValue) {
  const MeasuredPart part = capacitor_file();
  RealParts parts;
  parts.measured_capacitor = &part;
  const RealCalculation c = run_calculate_real({"1.0", "10", ""}, parts);
  ASSERT_TRUE(c.texts.complete()) << c.texts.message;
  EXPECT_EQ(part_line(PartRole::capacitor, c.network_inputs), "Cp: measured, cap.s2p (2.21 pF at 100 MHz)");
  // The resonance of 10 nH with the nominal 2.21 pF.
  EXPECT_EQ(c.texts.Fres_txt, "  1.07");
}

TEST(RealCalculation, AHarmonicOutsideTheFileIsRefusedAfterTheFrequencies) {
  const MeasuredPart part = capacitor_file();
  RealParts parts;
  parts.measured_capacitor = &part;
  const RealCalculation c = run_calculate_real({"1.9", "10", ""}, parts);
  EXPECT_EQ(c.texts.failure, CalculateFailure::real_part_refused);
  EXPECT_EQ(c.texts.produced, 3u);
  EXPECT_EQ(c.texts.fo3_txt, "  5.70");
  EXPECT_EQ(c.texts.message, "2 Fo = 3.80 GHz is above the highest frequency in cap.s2p, 3.00 GHz");
  EXPECT_FALSE(c.evaluated);
}

TEST(RealCalculation, AReadingFailureIsTheIdealCommands) {
  RealParts parts;
  parts.parasitics.capacitor.esl_nh = 0.4;
  const RealCalculation c = run_calculate_real({"1.0", "10", "2.2nH"}, parts);
  const DisplayTexts expected = run_calculate("1.0", "10", "2.2nH");
  EXPECT_EQ(c.texts.failure, expected.failure);
  EXPECT_EQ(c.texts.message, expected.message);
}

std::size_t count_of(const ChartPicture& picture, ChartRole role) {
  std::size_t n = 0;
  for (const ChartItem& item : picture.items) n += item.role == role ? 1 : 0;
  return n;
}

TEST(RealChart, ShadesEveryTurnAndMarksTheOwnResonance) {
  RealParts parts;
  parts.parasitics.capacitor.esl_nh = 0.4;
  const RealCalculation c = run_calculate_real({"1.0", "10", "10"}, parts);
  const std::optional<ChartPicture> picture = layout_real_reactance_chart(c, chart_options(c.texts));
  ASSERT_TRUE(picture);
  // Inductive, capacitive up to 2.52 GHz, inductive again.
  EXPECT_EQ(count_of(*picture, ChartRole::region), 3u);
  EXPECT_EQ(count_of(*picture, ChartRole::self_resonance), 1u);
  bool labelled = false;
  for (const ChartItem& item : picture->items) {
    if (const auto* text = std::get_if<ChartText>(&item.shape)) labelled |= text->body == "Cp SRF 2.52 GHz";
  }
  EXPECT_TRUE(labelled);
  // Ideal parts draw the chart as it is.
  const RealCalculation ideal = run_calculate_real({"1.0", "10", "10"}, RealParts{});
  EXPECT_EQ(render_real_chart_svg(ideal, chart_options(ideal.texts)),
            render_chart_svg(analyse_network(ideal.texts.reading.inputs), chart_options(ideal.texts)));
}

// The exact part the design finds, evaluated as a network with its
// parasitics (complex admittances), meets the target.
struct DesignRow {
  const char* name;
  const char* target;
  const char* lp;
  const char* cp;
  Parasitics parasitics;
};

class DesignWithParasitics : public testing::TestWithParam<DesignRow> {};

TEST_P(DesignWithParasitics, TheExactPartMeetsTheTarget) {
  const DesignRow& row = GetParam();
  const TargetReading target = read_target(row.target);
  ASSERT_TRUE(target.ok()) << target.message;
  const DesignResult r = design_with_parasitics(target.target, {"1.0", row.lp, row.cp}, row.parasitics);
  ASSERT_TRUE(r.ok()) << r.message;
  ASSERT_TRUE(r.exact_Lp && r.exact_Cp);
  ASSERT_FALSE(r.candidates.empty());
  RealNetworkInputs net;
  net.parasitics = row.parasitics;
  net.inputs = {1.0, *r.exact_Lp, *r.exact_Cp};
  if (target.target.kind == TargetKind::resonance) {
    // The susceptance crosses 0 at the target: B at fres is 0 to rounding.
    const RealPoint p = evaluate_real_point(net, target.target.value, "fres");
    ASSERT_TRUE(p.ok());
    const double w = 2 * kPi * target.target.value;
    EXPECT_LT(std::abs(*p.harmonic.immittance.susceptance_s), 1e-9 * (1 / (w * *r.exact_Lp)));
  } else {
    const RealNetworkResult real = evaluate_real_network(net);
    ASSERT_TRUE(real.ok()) << real.message;
    const auto& h = real.harmonics[static_cast<std::size_t>(target.target.n - 1)].effective;
    ASSERT_TRUE(h);
    EXPECT_EQ(h->kind, target.target.type);
    EXPECT_NEAR(h->value, target.target.value, 1e-9 * target.target.value);
  }
  // The ideal design differs: the parasitics matter here.
  const DesignResult ideal = design_from_texts(target.target, {"1.0", row.lp, row.cp});
  ASSERT_TRUE(ideal.exact_Lp && ideal.exact_Cp);
  EXPECT_GT(std::abs(*ideal.exact_Cp - *r.exact_Cp) + std::abs(*ideal.exact_Lp - *r.exact_Lp), 1e-3);
}

Parasitics esl(double nh) {
  Parasitics p;
  p.capacitor.esl_nh = nh;
  return p;
}

Parasitics srf_l(double ghz) {
  Parasitics p;
  p.inductor.srf_ghz = ghz;
  return p;
}

Parasitics srf_c_and_cpar(double ghz, double pf) {
  Parasitics p;
  p.capacitor.srf_ghz = ghz;
  p.inductor.cpar_pf = pf;
  return p;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DesignWithParasitics,
    testing::Values(DesignRow{"capacitor_at_3fo", "3fo=1pF", "10", "?", esl(0.4)},
                    DesignRow{"inductor_for_a_resonance", "fres=0.5", "?", "10", esl(0.4)},
                    DesignRow{"inductor_at_fo", "fo=2nH", "?", "10", srf_l(6)},
                    DesignRow{"capacitor_with_both_srf", "2fo=3pF", "10", "?", srf_c_and_cpar(8, 0.1)},
                    DesignRow{"capacitor_for_a_resonance", "fres=1.2GHz", "12", "?", srf_c_and_cpar(5, 0.05)}),
    RowName{});

TEST(DesignWithParasitics, RefusesBothPartsAndResistances) {
  const DesignTarget target = read_target("fres=1").target;
  EXPECT_EQ(design_with_parasitics(target, {"1", "?", "?"}, esl(0.4)).failure, DesignFailure::bad_input);
  Parasitics lossy = esl(0.4);
  lossy.capacitor.esr_ohm = 0.1;
  EXPECT_EQ(design_with_parasitics(target, {"1", "10", "?"}, lossy).failure, DesignFailure::bad_input);
  // Beside 10 nH only a capacitor above its own resonance is inductive, and
  // with 0.4 nH of ESL never enough to make 5 nH.
  EXPECT_EQ(design_with_parasitics(read_target("fo=5nH").target, {"1", "10", "?"}, esl(0.4)).failure,
            DesignFailure::unreachable);
}

TEST(RealSmithChart, MarksTheRealHarmonics) {
  RealParts parts;
  parts.parasitics.capacitor.esl_nh = 0.4;
  const RealCalculation c = run_calculate_real({"1.0", "10", "10"}, parts);
  const std::optional<SmithChartData> data = real_smith_chart_data(c, chart_options(c.texts));
  ASSERT_TRUE(data);
  ASSERT_EQ(data->markers.size(), 4u);  // Fo, 2 Fo, 3 Fo and the resonance
  // 3 Fo is inductive with the ESL: the upper half of the chart.
  EXPECT_GT(data->markers[2].gamma.imag(), 0);
  EXPECT_EQ(data->markers[2].label, "3 Fo 0.12 nH Ind");
  const RealPoint p = evaluate_real_point(c.network_inputs, 3.0, "3 Fo");
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(data->markers[2].gamma, one_port_s11(admittance_of(p.harmonic.immittance), 50));
  EXPECT_EQ(data->network, "Lp 10 nH, Cp 10 pF, Fo 1 GHz, ESL 0.4 nH");
}

TEST(PartInfo, ValueAndQAtEachPoint) {
  const PartInfo info = part_info(capacitor_file(), 2, Fixture::series_through);
  ASSERT_EQ(info.points.size(), 3u);
  ASSERT_TRUE(info.points[0].value);
  EXPECT_NEAR(info.points[0].value->value, 2.21, 1e-12);
  ASSERT_TRUE(info.points[0].q);
  EXPECT_NEAR(*info.points[0].q, 1000 / (2 * kPi * 0.1 * 2.21) / 0.1, 1e-9);
  ASSERT_TRUE(info.points[2].value);
  EXPECT_EQ(info.points[2].value->kind, ReactanceKind::Inductive);
  ASSERT_TRUE(info.srf_ghz);
  EXPECT_NEAR(*info.srf_ghz, 1.0 + 2.0 * 10.0 / 15.0, 1e-12);
  const std::string text = part_info_text(info);
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "cap.s2p: a two-port measured series-through, 3 points from 100 MHz to 3.00 GHz");
  EXPECT_NE(text.find("\nNominal value: 2.21 pF at 100 MHz\nSelf-resonance: 2.33 GHz\n"), std::string::npos);
}

}  // namespace
}  // namespace veltrane
