// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <complex>
#include <numbers>
#include <optional>
#include <string>

#include "row_name.h"
#include "veltrane/analysis.h"
#include "veltrane/calculate.h"
#include "veltrane/losses.h"
#include "veltrane/texts.h"

namespace veltrane {
namespace {

using test::PrintTo;
using Complex = std::complex<double>;

// The closed form in complex arithmetic and SI units, with the program's pi
// (near resonance B is a small difference of large terms, where any other pi
// shows): Z_L = R_L + jwL with R_L = wL/QL, Z_C = ESR + 1/(jwC) with
// ESR = 1/(wC QC).
Complex closed_form_admittance(double f_ghz, double lp_nh, double cp_pf, std::optional<double> ql,
                               std::optional<double> qc) {
  const double w = 2 * kPi * f_ghz * 1e9;
  Complex y = 0;
  if (lp_nh != 0) {
    const double xl = w * lp_nh * 1e-9;
    y += 1.0 / Complex(ql ? xl / *ql : 0.0, xl);
  }
  if (cp_pf != 0) {
    const double xc = 1 / (w * cp_pf * 1e-12);
    y += 1.0 / Complex(qc ? xc / *qc : 0.0, -xc);
  }
  return y;
}

struct LossyRow {
  const char* name;
  double freq, lp, cp;
  std::optional<double> ql, qc;
};

const LossyRow kLossyRows[] = {
    {"both_lossy", 1.9, 3.3, 2.2, 40.0, 200.0},
    {"inductor_lossy_only", 1.0, 3.3, 2.2, 40.0, std::nullopt},
    {"capacitor_lossy_only", 0.5, 3.3, 2.2, std::nullopt, 50.0},
    {"low_q", 1.9, 3.3, 2.2, 0.5, 2.0},
    {"inductor_alone", 1.9, 3.3, 0, 40.0, 200.0},
    {"large_values", 0.05, 300, 10, 30.0, 500.0},
};

// Relative to |Y| or |Z|: what rounding leaves of two ways to the same value.
constexpr double kBound = 1e-9;

class LossyModel : public testing::TestWithParam<LossyRow> {};

TEST_P(LossyModel, MatchesTheClosedFormAtEachHarmonic) {
  const LossyRow& row = GetParam();
  const NetworkInputs in{row.freq, row.lp, row.cp};
  const QualityFactors q{row.ql, row.qc};
  const NetworkResult r = evaluate_network(in);
  for (int n = 1; n <= 3; ++n) {
    const std::optional<Immittance> at = immittance_at(in, r, q, n);
    ASSERT_TRUE(at) << n;
    const Complex y = closed_form_admittance(row.freq * n, row.lp, row.cp, row.ql, row.qc);
    const double scale = std::abs(y);
    EXPECT_NEAR(*at->conductance_s, y.real(), scale * kBound) << n;
    EXPECT_NEAR(*at->susceptance_s, y.imag(), scale * kBound) << n;
    const Complex z = 1.0 / y;
    EXPECT_NEAR(*at->resistance_ohm, z.real(), std::abs(z) * kBound) << n;
    EXPECT_NEAR(*at->reactance_ohm, z.imag(), std::abs(z) * kBound) << n;
    EXPECT_NEAR(*at->impedance_ohm, std::abs(z), std::abs(z) * kBound) << n;
    EXPECT_NEAR(*at->phase_deg, std::arg(z) * 180 / std::numbers::pi, 1e-6) << n;
    ASSERT_TRUE(at->parallel_resistance_ohm) << n;
    EXPECT_NEAR(*at->parallel_resistance_ohm, 1 / y.real(), kBound / y.real()) << n;
  }
}

// The ten texts with losses: type and effective value from the lossy B, in
// the window's formats.
TEST_P(LossyModel, TextsFollowTheLossySusceptance) {
  const LossyRow& row = GetParam();
  const auto text = [](double v) {
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
  };
  const std::string freq = text(row.freq), lp = text(row.lp), cp = text(row.cp);
  const DisplayTexts d = run_calculate(InputTexts{freq, lp, cp}, QualityFactors{row.ql, row.qc});
  ASSERT_TRUE(d.complete()) << d.message;
  const std::string* values[] = {&d.eff_txt, &d.eff2_txt, &d.eff3_txt};
  const std::string* types[] = {&d.LC_txt, &d.LC2_txt, &d.LC3_txt};
  for (int n = 1; n <= 3; ++n) {
    const double b = closed_form_admittance(row.freq * n, row.lp, row.cp, row.ql, row.qc).imag();
    const double w = 2 * kPi * row.freq * n * 1e9;
    const ReactanceKind kind = b > 0 ? ReactanceKind::Capacitive : ReactanceKind::Inductive;
    const double value = b > 0 ? b / w * 1e12 : -1 / (w * b) * 1e9;
    EXPECT_EQ(*values[n - 1], effective_value_text(kind, value)) << n;
    EXPECT_EQ(*types[n - 1], type_text(kind)) << n;
  }
  // The analysis gives the same verdicts and values as the texts.
  const NetworkAnalysis a = analyse_network({row.freq, row.lp, row.cp}, std::nullopt, {row.ql, row.qc});
  ASSERT_TRUE(a.ok());
  for (std::size_t n = 0; n < 3; ++n) {
    EXPECT_EQ(effective_value_text(*a.harmonics[n].kind, *a.harmonics[n].value), *values[n]);
  }
  // The resonance shown stays the lossless one.
  EXPECT_EQ(d.Fres_txt, run_calculate(InputTexts{freq, lp, cp}).Fres_txt);
}

INSTANTIATE_TEST_SUITE_P(Networks, LossyModel, testing::ValuesIn(kLossyRows), RowName());

TEST(LossyModel, WithoutLossesTheSusceptanceIsTheEvaluationsBitForBit) {
  const NetworkInputs in{1.9, 3.3, 2.2};
  const NetworkResult r = evaluate_network(in);
  for (int n = 1; n <= 3; ++n) {
    const auto at = immittance_at(in, r, {}, n);
    ASSERT_TRUE(at);
    EXPECT_EQ(*at->susceptance_s, r.susceptance[static_cast<std::size_t>(n - 1)]);
    EXPECT_EQ(*at->conductance_s, 0.0);
    EXPECT_EQ(*at->resistance_ohm, 0.0);
    EXPECT_FALSE(at->parallel_resistance_ohm);
  }
}

// A quality factor so small that 1/Q^2 overflows still leaves the part its
// conductance: the branch is nearly open, not gone.
TEST(LossyModel, TinyQualityFactorsKeepTheConductance) {
  const NetworkInputs in{1.9, 3.3, 2.2};
  for (const double q : {1e-100, 1e-200, 1e-300}) {
    const auto at = immittance_at(in, evaluate_network(in), {q, q}, 1);
    ASSERT_TRUE(at && at->conductance_s && at->parallel_resistance_ohm) << q;
    const Complex y = closed_form_admittance(1.9, 3.3, 2.2, q, q);
    EXPECT_NEAR(*at->conductance_s, y.real(), y.real() * kBound) << q;
    EXPECT_GT(*at->conductance_s, 0) << q;
    EXPECT_TRUE(std::isfinite(*at->parallel_resistance_ohm)) << q;
  }
}

TEST(LossyModel, AShortStaysAShortWhateverTheLosses) {
  const DisplayTexts d = run_calculate(InputTexts{"1.9", "0", "2.2"}, QualityFactors{40.0, 200.0});
  ASSERT_TRUE(d.complete());
  EXPECT_EQ(d.eff_txt, "  0.00 nH");
  EXPECT_EQ(d.LC3_txt, " Ind");
  EXPECT_EQ(d.Fres_txt, " -- ");
}

// Where the lossless network is exactly at resonance at Fo (B1 is 0 to the
// last bit), the lossy one is not: its texts are complete.
TEST(LossyModel, LosslessExactResonanceIsNoFailureWithLosses) {
  double freq = 1.0 / (kPi * 2);
  while (freq * (kPi * 2) < 1.0) freq = std::nextafter(freq, 1.0);
  while (freq * (kPi * 2) > 1.0) freq = std::nextafter(freq, 0.0);
  char buffer[32];
  const std::string f(buffer, std::to_chars(buffer, buffer + sizeof buffer, freq).ptr);
  ASSERT_EQ(run_calculate(InputTexts{f, "1000", "1"}).failure,
            CalculateFailure::resonance_at_harmonic);
  const DisplayTexts lossy = run_calculate(InputTexts{f, "1000", "1"}, QualityFactors{40.0, {}});
  EXPECT_TRUE(lossy.complete()) << lossy.message;
  EXPECT_EQ(lossy.Fres_txt, "  0.16");
  const NetworkAnalysis a = analyse_network({freq, 1000, 1}, std::nullopt, {40.0, {}});
  EXPECT_TRUE(a.ok());
  ASSERT_TRUE(a.harmonics[0].impedance_ohm);
  EXPECT_GT(*a.harmonics[0].impedance_ohm, 0);
}

TEST(LossyResonance, ZeroPhaseAndPeakBandwidthAndUnloadedQ) {
  const NetworkInputs in{1.9, 3.3, 2.2};
  const QualityFactors q{40.0, 200.0};
  const std::optional<LossyResonance> res = lossy_resonance(in, q);
  ASSERT_TRUE(res);
  // The phase is zero there: B is negligible against G.
  const Complex y0 = closed_form_admittance(res->zero_phase_ghz, 3.3, 2.2, 40.0, 200.0);
  EXPECT_LT(std::abs(y0.imag()), std::abs(y0.real()) * 1e-9);
  EXPECT_NEAR(res->impedance_ohm, 1 / std::abs(y0), kBound / std::abs(y0));
  EXPECT_NEAR(res->zero_phase_ghz, 1.868, 0.01);
  // |Z| peaks above zero phase: |Y| is larger a little below and above.
  const auto magnitude = [](double f) {
    return std::abs(closed_form_admittance(f, 3.3, 2.2, 40.0, 200.0));
  };
  EXPECT_GT(res->peak_ghz, res->zero_phase_ghz);
  EXPECT_GT(magnitude(res->peak_ghz * (1 - 1e-6)), magnitude(res->peak_ghz));
  EXPECT_GT(magnitude(res->peak_ghz * (1 + 1e-6)), magnitude(res->peak_ghz));
  EXPECT_NEAR(res->peak_impedance_ohm, 1 / magnitude(res->peak_ghz), kBound * res->peak_impedance_ohm);
  // |Z| is down by sqrt 2 at both band edges around the peak, found again by
  // the closed form.
  ASSERT_TRUE(res->bandwidth_ghz && res->unloaded_q);
  const double target = magnitude(res->peak_ghz) * std::sqrt(2.0);
  const auto edge = [&](double lo, double hi) {  // |Y| rises from lo to hi
    for (int i = 0; i < 200; ++i) {
      const double mid = (lo + hi) / 2;
      (magnitude(mid) < target ? lo : hi) = mid;
    }
    return lo;
  };
  const double fp = res->peak_ghz;
  const double below = edge(fp, fp / 2);
  const double above = edge(fp, fp * 2);
  EXPECT_NEAR(*res->bandwidth_ghz, above - below, (above - below) * 1e-6);
  EXPECT_NEAR(*res->unloaded_q, fp / (above - below), *res->unloaded_q * 1e-6);
  // 1/Q = 1/QL + 1/QC for a tank of high-Q parts.
  EXPECT_NEAR(*res->unloaded_q, 1 / (1 / 40.0 + 1 / 200.0), 0.5);
}

// With a low factor the frequency of zero phase lies far below the peak of
// |Z|: the band is taken around the peak. With w = 2 pi f and QL only,
// |Y|^2 = C^2 w^2 + s_L / (L^2 w^2) - 2 s_L C / L with s_L = QL^2 / (1 + QL^2),
// least at w^4 = s_L / (L C)^2 and twice that where
// C^2 u^2 - (4 sqrt(s_L) - 2 s_L) (C / L) u + s_L / L^2 = 0, u = w^2.
TEST(LossyResonance, BandAroundThePeakAtAnInductorQOfOneHalf) {
  const std::optional<LossyResonance> res = lossy_resonance({1.9, 3.3, 2.2}, {0.5, {}});
  ASSERT_TRUE(res && res->bandwidth_ghz && res->unloaded_q);
  const double s_l = 0.25 / 1.25;
  const double lp = 3.3;
  const double c = 2.2e-3;  // S per rad/ns
  const double two_pi = 2 * 3.1415926;
  const double p = (4 * std::sqrt(s_l) - 2 * s_l) * c / lp;
  const double root = std::sqrt(p * p - 4 * c * c * s_l / (lp * lp));
  const double below = std::sqrt((p - root) / (2 * c * c)) / two_pi;
  const double above = std::sqrt((p + root) / (2 * c * c)) / two_pi;
  const double peak = std::sqrt(std::sqrt(s_l) / (lp * c)) / two_pi;
  EXPECT_NEAR(res->peak_ghz, peak, peak * 1e-12);
  EXPECT_NEAR(*res->bandwidth_ghz, above - below, (above - below) * 1e-9);
  EXPECT_NEAR(*res->bandwidth_ghz, 1.313, 0.0005);
  EXPECT_NEAR(res->zero_phase_ghz, 0.8353, 0.0001);  // phase zero far below the peak
  EXPECT_NEAR(*res->unloaded_q, peak / (above - below), 1e-9);
}

// The loaded Q of the shunt element across a line of z0: source and load in
// parallel with the network add 2/z0 to its conductance. For parts of very
// high Q the network's own G vanishes, and a tank of constant G + 2/z0 has its
// |S21| peak at the resonance and its -3 dB edges where wC - 1/(wL) = ±G, so
// a bandwidth of (2/z0) / (2 pi C) and Q = 2 pi f C z0 / 2.
TEST(LossyResonance, LoadedQOfTheShuntElementIsThatOfTwoOverZ0) {
  struct Row {
    const char* name;
    double z0;
  };
  for (const Row row : {Row{"ohms_50", 50}, Row{"ohms_75", 75}, Row{"ohms_5", 5}}) {
    SCOPED_TRACE(row.name);
    const std::optional<LossyResonance> res = lossy_resonance({1.9, 3.3, 2.2}, {1e12, 1e12}, row.z0);
    ASSERT_TRUE(res && res->loaded_bandwidth_ghz && res->loaded_q && res->loaded_peak_ghz);
    const double two_pi = 2 * 3.1415926;
    const double width = (2 / row.z0) / (two_pi * 2.2e-3);
    const double fres = *resonant_frequency(3.3, 2.2);
    EXPECT_NEAR(*res->loaded_peak_ghz, fres, fres * 1e-12);
    EXPECT_NEAR(*res->loaded_bandwidth_ghz, width, width * 1e-9);
    EXPECT_NEAR(*res->loaded_q, fres / width, fres / width * 1e-9);
  }
  // Real parts: the line lowers the Q, the more the smaller z0.
  const auto loaded = [](double z0) { return *lossy_resonance({1.9, 3.3, 2.2}, {40.0, 200.0}, z0)->loaded_q; };
  EXPECT_LT(loaded(50), *lossy_resonance({1.9, 3.3, 2.2}, {40.0, 200.0})->unloaded_q);
  EXPECT_LT(loaded(5), loaded(50));
  EXPECT_FALSE(lossy_resonance({1.9, 3.3, 2.2}, {40.0, 200.0}, 0)->loaded_q);
}

// Extreme parts and factors: every member is finite, or empty.
TEST(LossyResonance, NeverInfOrNaN) {
  struct Row {
    const char* name;
    NetworkInputs in;
    QualityFactors q;
    double z0;
  };
  const Row rows[] = {
      {"tiny_factors", {1.9, 3.3, 2.2}, {1e-300, 1e-300}, 50},
      {"huge_factors", {1.9, 3.3, 2.2}, {1e300, 1e300}, 50},
      {"tiny_parts", {1.9, 1e-300, 1e-300}, {40.0, 200.0}, 50},
      {"huge_parts", {1.9, 1e300, 1e300}, {40.0, 200.0}, 50},
      {"tiny_inductor_huge_capacitor", {1.9, 1e-200, 1e200}, {0.5, 2.0}, 1e-300},
      {"huge_line", {1.9, 3.3, 2.2}, {40.0, 200.0}, 1e300},
      {"line_not_finite", {1.9, 3.3, 2.2}, {40.0, 200.0}, INFINITY},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::optional<LossyResonance> res = lossy_resonance(row.in, row.q, row.z0);
    if (!res) continue;
    for (const double v : {res->zero_phase_ghz, res->impedance_ohm, res->peak_ghz, res->peak_impedance_ohm}) {
      EXPECT_TRUE(std::isfinite(v)) << v;
    }
    for (const std::optional<double>& v : {res->bandwidth_ghz, res->unloaded_q, res->loaded_peak_ghz,
                                           res->loaded_bandwidth_ghz, res->loaded_q}) {
      if (v) {
        EXPECT_TRUE(std::isfinite(*v)) << *v;
      }
    }
  }
  EXPECT_FALSE(lossy_resonance({1.9, 3.3, 2.2}, {40.0, 200.0}, INFINITY)->loaded_q);
}

TEST(LossyResonance, NoneWithoutLossesOrWithoutBothParts) {
  EXPECT_FALSE(lossy_resonance({1.9, 3.3, 2.2}, {}));
  EXPECT_FALSE(lossy_resonance({1.9, 0, 2.2}, {40.0, 200.0}));
  EXPECT_FALSE(lossy_resonance({1.9, 3.3, 0}, {40.0, 200.0}));
  EXPECT_FALSE(lossy_resonance({1.9, -3.3, 2.2}, {40.0, 200.0}));
  EXPECT_FALSE(lossy_resonance({1.9, 3.3, 2.2}, {-1.0, {}}));
}

struct QualityRow {
  const char* name;
  const char* text;
  std::optional<double> q;
};

const QualityRow kQualityRows[] = {
    {"plain", "40", 40.0}, {"blanks", " 2.5e2 ", 250.0}, {"fraction", "0.5", 0.5},
    {"zero", "0", std::nullopt}, {"negative", "-40", std::nullopt},
    {"infinite", "1e400", std::nullopt}, {"trailing_text", "40x", std::nullopt},
    {"empty", "", std::nullopt}, {"nan", "nan", std::nullopt},
    // Read as every field is: a decimal comma, any Unicode blank; no unit.
    {"decimal_comma", "40,5", 40.5}, {"ideographic_space", "40\u3000", 40.0},
    {"letters_first", "Q40", std::nullopt}, {"percent", "40%", std::nullopt},
    {"prefix", "1k", std::nullopt}, {"grouped_digits", "1,000", std::nullopt},
};

class QualityFactorText : public testing::TestWithParam<QualityRow> {};

TEST_P(QualityFactorText, IsAPositiveFiniteNumber) {
  EXPECT_EQ(read_quality_factor(GetParam().text), GetParam().q);
}

INSTANTIATE_TEST_SUITE_P(Rows, QualityFactorText, testing::ValuesIn(kQualityRows), RowName());

// An invalid factor is ignored: the texts are the lossless ones.
TEST(LossyModel, InvalidFactorsAreIgnored) {
  const DisplayTexts lossless = run_calculate(InputTexts{"1.9", "3.3", "2.2"});
  const DisplayTexts ignored = run_calculate(InputTexts{"1.9", "3.3", "2.2"},
                                             QualityFactors{0.0, -5.0});
  EXPECT_EQ(ignored.eff_txt, lossless.eff_txt);
  EXPECT_EQ(ignored.eff3_txt, lossless.eff3_txt);
}

}  // namespace
}  // namespace veltrane
