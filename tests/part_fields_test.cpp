// SPDX-License-Identifier: MIT
#include "veltrane/part_fields.h"

#include <gtest/gtest.h>

#include <complex>
#include <optional>
#include <string>
#include <string_view>

namespace {

using veltrane::FieldState;
using veltrane::PartField;

struct FieldCase {
  const char* name;
  PartField field;
  std::string_view text;
  std::optional<double> value;  // empty: refused
};

// Each quantity in its own units and in another of its own.
const FieldCase kFieldCases[] = {
    {"esl_bare_in_nh", PartField::esl, "0.4", 0.4},
    {"esl_in_ph", PartField::esl, "400pH", 0.4},
    {"esl_zero", PartField::esl, "0", 0.0},
    {"esl_negative", PartField::esl, "-0.4", std::nullopt},
    {"esl_of_another_quantity", PartField::esl, "0.4pF", std::nullopt},
    {"cpar_in_ff", PartField::cpar, "70fF", 0.07},
    {"cpar_bare_in_pf", PartField::cpar, "0.07", 0.07},
    {"rs_in_milliohm", PartField::rs, "500mΩ", 0.5},
    {"esr_bare_in_ohm", PartField::esr, "0.25", 0.25},
    {"srf_bare_in_ghz", PartField::cp_srf, "2.52", 2.52},
    {"srf_in_mhz", PartField::lp_srf, "2520MHz", 2.52},
    {"srf_zero", PartField::lp_srf, "0", std::nullopt},
    {"not_a_number", PartField::rs, "0.5x", std::nullopt},
};

class PartFieldReading : public testing::TestWithParam<FieldCase> {};

TEST_P(PartFieldReading, ReadsInTheQuantitysUnits) {
  const FieldCase& c = GetParam();
  const std::optional<double> v = veltrane::read_part_field(c.field, c.text);
  ASSERT_EQ(v.has_value(), c.value.has_value());
  if (c.value) {
    EXPECT_NEAR(*v, *c.value, 1e-12 * *c.value);
  }
  EXPECT_EQ(veltrane::part_field_refusal(c.field, c.text).empty(), c.value.has_value());
}

INSTANTIATE_TEST_SUITE_P(Fields, PartFieldReading, testing::ValuesIn(kFieldCases),
                         [](const testing::TestParamInfo<FieldCase>& row) { return std::string(row.param.name); });

TEST(PartFields, EachRefusalNamesItsFieldAndRule) {
  veltrane::PartTexts texts{};
  texts[veltrane::part_field_index(PartField::esl)] = "0.4x";
  texts[veltrane::part_field_index(PartField::lp_srf)] = "0";
  texts[veltrane::part_field_index(PartField::esr)] = " \t";
  const veltrane::PartFieldsReading r = veltrane::read_part_fields(texts);
  EXPECT_EQ(r.message,
            "Lp SRF: give the self-resonant frequency in GHz, a finite number above 0 (2.52, 2520MHz), or "
            "leave it blank, not '0'. Cp ESL: give the inductance in nH, a finite number of 0 or more "
            "(0.4, 0.4nH, 400pH), or leave it blank, not '0.4x'.");
  EXPECT_EQ(r.state(PartField::esl), FieldState::invalid);
  EXPECT_EQ(r.state(PartField::esr), FieldState::blank);
  EXPECT_TRUE(r.parasitics.none());
}

TEST(PartFields, ValidFieldsFillTheirPartsParasitics) {
  veltrane::PartTexts texts{};
  texts[veltrane::part_field_index(PartField::cpar)] = "70fF";
  texts[veltrane::part_field_index(PartField::rs)] = "0.5";
  texts[veltrane::part_field_index(PartField::cp_srf)] = "2.52GHz";
  const veltrane::PartFieldsReading r = veltrane::read_part_fields(texts);
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(r.parasitics.inductor.cpar_pf, 0.07);
  EXPECT_EQ(r.parasitics.inductor.rs_ohm, 0.5);
  EXPECT_FALSE(r.parasitics.inductor.srf_ghz);
  EXPECT_EQ(r.parasitics.capacitor.srf_ghz, 2.52);
  EXPECT_FALSE(r.parasitics.capacitor.esl_nh);
}

// 10 pF with 0.4 nH resonates at 1 / (2 pi sqrt(0.4 nH x 10 pF)) = 2.516 GHz,
// below 3 Fo of a 1 GHz fundamental.
TEST(PartFields, LinesGiveThePartAndTheNoteOfItsResonance) {
  veltrane::PartTexts texts{};
  texts[veltrane::part_field_index(PartField::esl)] = "0.4nH";
  veltrane::RealParts parts;
  parts.parasitics = veltrane::read_part_fields(texts).parasitics;
  const veltrane::RealCalculation c = veltrane::run_calculate_real({"1.0", "10", "10"}, parts);
  const std::vector<std::string> lines = veltrane::real_part_lines(c);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("Cp: ESL 0.4 nH", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "the capacitor is above its own resonance (2.52 GHz) at 3 Fo");
}

TEST(PartFields, IdealPartsHaveNoLines) {
  const veltrane::RealCalculation c = veltrane::run_calculate_real({"1.0", "10", "10"}, {});
  EXPECT_TRUE(veltrane::real_part_lines(c).empty());
}

}  // namespace

namespace {

// With ideal parts the files are those of the ideal network; with an ESL the
// SPICE subcircuit holds it as an element of its own.
TEST(RealExportFiles, IdealPartsGiveTheIdealFilesAndParasiticsTheirElements) {
  const veltrane::RealCalculation ideal = veltrane::run_calculate_real({"1.0", "10", "10"}, {});
  const veltrane::NetworkAnalysis analysis = veltrane::analyse_network({1.0, 10, 10});
  for (const veltrane::ExportFormat f : {veltrane::ExportFormat::touchstone_one_port, veltrane::ExportFormat::spice,
                                         veltrane::ExportFormat::csv}) {
    EXPECT_EQ(veltrane::export_real_file(f, ideal).text, veltrane::export_file(f, analysis, ideal.texts).text);
  }
  veltrane::RealParts parts;
  parts.parasitics.capacitor.esl_nh = 0.4;
  const veltrane::RealCalculation real = veltrane::run_calculate_real({"1.0", "10", "10"}, parts);
  const veltrane::ExportText spice = veltrane::export_real_file(veltrane::ExportFormat::spice, real);
  EXPECT_TRUE(spice.error.empty()) << spice.error;
  EXPECT_NE(spice.text.find("\nL2 nc1 n 400p\n"), std::string::npos) << spice.text;
}

TEST(RealExportFiles, ACalculationRefusedGivesItsMessage) {
  const veltrane::RealCalculation c = veltrane::run_calculate_real({"1.0", "10x", "10"}, {});
  const veltrane::ExportText file = veltrane::export_real_file(veltrane::ExportFormat::csv, c);
  EXPECT_TRUE(file.text.empty());
  EXPECT_EQ(file.error, c.texts.message);
}

}  // namespace

namespace {

using Complex = std::complex<double>;

// Lp 10 nH across Cp 10 pF with 0.4 nH in series, from the closed form.
Complex closed_form_impedance(double f_ghz) {
  const double w = 2 * 3.1415926 * f_ghz;  // rad/ns, with the program's pi
  const Complex inductor{0, w * 10};
  const Complex capacitor{0, w * 0.4 - 1000 / (w * 10)};
  return 1.0 / (1.0 / inductor + 1.0 / capacitor);
}

TEST(RealSmithChart, TheDetailsTraceIsTheRealNetworksOverTheDefaultGrid) {
  veltrane::RealParts parts;
  parts.parasitics.capacitor.esl_nh = 0.4;
  const veltrane::RealCalculation c = veltrane::run_calculate_real({"1.0", "10", "10"}, parts);
  const std::optional<veltrane::SmithChartData> data = veltrane::real_smith_chart_data(c, veltrane::chart_options(c.texts));
  ASSERT_TRUE(data);
  const veltrane::FrequencyGrid grid = veltrane::default_grid(1.0);
  ASSERT_EQ(data->trace.size(), grid.points);
  for (const std::size_t i : {std::size_t{0}, grid.points - 1}) {
    const double f = i == 0 ? grid.from_ghz : grid.to_ghz;
    const Complex z = closed_form_impedance(f);
    const Complex gamma = (z - 50.0) / (z + 50.0);
    EXPECT_NEAR(std::abs(data->trace[i] - gamma), 0.0, 1e-9) << f;
  }
  const veltrane::RealCalculation refused = veltrane::run_calculate_real({"x", "10", "10"}, parts);
  EXPECT_TRUE(veltrane::render_real_smith_svg(refused).empty());
  EXPECT_NE(veltrane::render_real_smith_svg(c).find("<svg"), std::string::npos);
}

veltrane::Calculation calculation_of(std::string f, std::string l, std::string c) {
  return veltrane::calculate({std::move(f), std::move(l), std::move(c)});
}

TEST(RealCalculationDetails, IdealPartsGiveTheDetailsAsBefore) {
  const veltrane::Calculation c = calculation_of("1.9", "3.3", "2.2");
  const veltrane::ExtraTexts extras{"5", "5", "40", ""};
  const veltrane::RealCalculationDetails real = veltrane::calculation_details_real(c, extras, {}, nullptr, nullptr);
  const veltrane::CalculationDetails ideal = veltrane::calculation_details(c, extras);
  EXPECT_FALSE(real.real);
  EXPECT_TRUE(real.lines.empty());
  EXPECT_EQ(real.shown.details.harmonics[2].effective_value, ideal.details.harmonics[2].effective_value);
  EXPECT_EQ(real.shown.details.harmonics[2].verdict, ideal.details.harmonics[2].verdict);
  EXPECT_EQ(real.shown.tolerance_reading, ideal.tolerance_reading);
  EXPECT_EQ(real.shown.note, ideal.note);
}

TEST(RealCalculationDetails, AnEslTurnsThirdHarmonicAndAFieldRefusedSaysWhy) {
  const veltrane::Calculation c = calculation_of("1.0", "10", "10");
  veltrane::PartTexts parts{};
  parts[veltrane::part_field_index(PartField::esl)] = "0.4";
  const veltrane::RealCalculationDetails real = veltrane::calculation_details_real(c, {}, parts, nullptr, nullptr);
  ASSERT_TRUE(real.real);
  ASSERT_TRUE(real.shown.analysis);
  EXPECT_EQ(real.shown.texts.LC3_txt, " Ind");
  EXPECT_EQ(real.lines.back(), "the capacitor is above its own resonance (2.52 GHz) at 3 Fo");
  EXPECT_TRUE(veltrane::real_chart_in_box(veltrane::ChartKind::reactance, real, 560, 320));
  EXPECT_TRUE(veltrane::real_details_file(veltrane::ExportFormat::spice, real).ok());
  parts[veltrane::part_field_index(PartField::esl)] = "0.4x";
  const veltrane::RealCalculationDetails refused = veltrane::calculation_details_real(c, {}, parts, nullptr, nullptr);
  EXPECT_FALSE(refused.shown.analysis);
  EXPECT_EQ(refused.shown.note.rfind("Cp ESL: give the inductance in nH", 0), 0u) << refused.shown.note;
  EXPECT_FALSE(veltrane::real_details_file(veltrane::ExportFormat::spice, refused).ok());
}

}  // namespace
