// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstddef>
#include <optional>
#include <string>

#include "row_name.h"
#include "veltrane/losses.h"
#include "veltrane/network.h"
#include "veltrane/parts.h"

namespace veltrane {
namespace {

using test::PrintTo;
using Complex = std::complex<double>;

// The parts in SI units and complex arithmetic, with the program's pi:
// the inductor (Rs + jwL) beside its Cpar, the capacitor ESR + jwESL +
// 1/(jwC).
struct Parts {
  double lp_nh = 0, cp_pf = 0;
  double rs = 0, cpar_pf = 0;  // inductor
  double esr = 0, esl_nh = 0;  // capacitor
};

Complex closed_form(double f_ghz, const Parts& p) {
  const double w = 2 * kPi * f_ghz * 1e9;
  Complex y = 0;
  if (p.lp_nh != 0) {
    y += 1.0 / Complex(p.rs, w * p.lp_nh * 1e-9) + Complex(0, w * p.cpar_pf * 1e-12);
  }
  if (p.cp_pf != 0) {
    y += 1.0 / Complex(p.esr, w * p.esl_nh * 1e-9 - 1 / (w * p.cp_pf * 1e-12));
  }
  return y;
}

struct ParasiticRow {
  const char* name;
  double freq;
  Parts parts;
};

const ParasiticRow kParasiticRows[] = {
    {"capacitor_0402_esl", 1.0, {10, 10, 0, 0, 0, 0.4}},
    {"capacitor_esl_and_esr", 1.9, {3.3, 2.2, 0, 0, 0.3, 0.4}},
    {"inductor_cpar", 2.0, {10, 1, 0, 0.07, 0, 0}},
    {"inductor_rs_and_cpar", 0.3, {100, 4.7, 1.5, 0.4, 0, 0}},
    {"every_parasitic", 1.9, {3.3, 2.2, 0.8, 0.05, 0.2, 0.25}},
    {"inductor_alone_with_cpar", 1.0, {12, 0, 0.5, 0.1, 0, 0}},
};

class ParasiticModel : public testing::TestWithParam<ParasiticRow> {};

RealNetworkInputs network_of(double freq, const Parts& p) {
  RealNetworkInputs net;
  net.inputs = {freq, p.lp_nh, p.cp_pf};
  if (p.rs != 0) net.parasitics.inductor.rs_ohm = p.rs;
  if (p.cpar_pf != 0) net.parasitics.inductor.cpar_pf = p.cpar_pf;
  if (p.esr != 0) net.parasitics.capacitor.esr_ohm = p.esr;
  if (p.esl_nh != 0) net.parasitics.capacitor.esl_nh = p.esl_nh;
  return net;
}

// G and B within 1e-12 of |G| + |B| of the closed form, at each harmonic;
// the type and value from that B.
TEST_P(ParasiticModel, AgreesWithTheClosedForm) {
  const ParasiticRow& row = GetParam();
  const RealNetworkResult r = evaluate_real_network(network_of(row.freq, row.parts));
  ASSERT_TRUE(r.ok()) << r.message;
  for (int n = 1; n <= 3; ++n) {
    const RealHarmonic& h = r.harmonics[static_cast<std::size_t>(n - 1)];
    const Complex y = closed_form(row.freq * n, row.parts);
    const double scale = std::abs(y.real()) + std::abs(y.imag());
    ASSERT_TRUE(h.immittance.conductance_s && h.immittance.susceptance_s);
    EXPECT_NEAR(*h.immittance.conductance_s, y.real(), 1e-12 * scale) << n;
    EXPECT_NEAR(*h.immittance.susceptance_s, y.imag(), 1e-12 * scale) << n;
    const Complex z = 1.0 / y;
    EXPECT_NEAR(*h.immittance.resistance_ohm, z.real(), 1e-12 * std::abs(z)) << n;
    EXPECT_NEAR(*h.immittance.reactance_ohm, z.imag(), 1e-12 * std::abs(z)) << n;
    ASSERT_TRUE(h.effective);
    const double w = 2 * kPi * row.freq * n * 1e9;
    const double expected = y.imag() > 0 ? y.imag() / w * 1e12 : -1 / (w * y.imag()) * 1e9;
    EXPECT_EQ(h.effective->kind, y.imag() > 0 ? ReactanceKind::Capacitive : ReactanceKind::Inductive);
    EXPECT_NEAR(h.effective->value, expected, 1e-11 * expected) << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Networks, ParasiticModel, testing::ValuesIn(kParasiticRows), RowName());

struct IdealRow {
  const char* name;
  NetworkInputs inputs;
  QualityFactors quality;
};

const IdealRow kIdealRows[] = {
    {"lossless", {1.9, 3.3, 2.2}, {}},
    {"both_lossy", {1.9, 3.3, 2.2}, {40.0, 200.0}},
    {"inductor_alone", {1.9, 3.3, 0}, {25.0, std::nullopt}},
    {"short", {1.9, 0, 2.2}, {}},
    {"large_values", {0.05, 300, 10}, {30.0, 500.0}},
};

class WithoutParasitics : public testing::TestWithParam<IdealRow> {};

// The evaluation of today, bit for bit: the same admittance, type and value.
TEST_P(WithoutParasitics, IsTheLossEvaluationItself) {
  const IdealRow& row = GetParam();
  RealNetworkInputs net;
  net.inputs = row.inputs;
  net.quality = row.quality;
  const RealNetworkResult r = evaluate_real_network(net);
  ASSERT_TRUE(r.ok()) << r.message;
  const NetworkResult nominal = evaluate_network(row.inputs);
  for (int n = 1; n <= 3; ++n) {
    const RealHarmonic& h = r.harmonics[static_cast<std::size_t>(n - 1)];
    const std::optional<Immittance> want = immittance_at(row.inputs, nominal, row.quality, n);
    ASSERT_TRUE(want);
    EXPECT_EQ(h.immittance.is_short, want->is_short);
    EXPECT_EQ(h.immittance.susceptance_s, want->susceptance_s);
    EXPECT_EQ(h.immittance.conductance_s, want->conductance_s);
    EXPECT_EQ(h.immittance.reactance_ohm, want->reactance_ohm);
    const std::optional<HarmonicResult> value = effective_value_with_losses(row.inputs, *want, n);
    ASSERT_EQ(h.effective.has_value(), value.has_value());
    if (value) {
      EXPECT_EQ(h.effective->kind, value->kind);
      EXPECT_EQ(h.effective->value, value->value);
    }
    EXPECT_TRUE(h.notes.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Networks, WithoutParasitics, testing::ValuesIn(kIdealRows), RowName());

// 10 pF with 0.4 nH resonates by itself at 2.52 GHz: from a 1 GHz
// fundamental the network turns inductive at 3 Fo, where the ideal one is
// capacitive, and the capacitor is flagged there only.
TEST(SelfResonance, TurnsTheVerdictAndIsFlaggedAtAndAboveIt) {
  RealNetworkInputs net;
  net.inputs = {1.0, 10, 10};
  net.parasitics.capacitor.esl_nh = 0.4;
  const RealNetworkResult r = evaluate_real_network(net);
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(evaluate_network(net.inputs).harmonics[2].kind, ReactanceKind::Capacitive);
  EXPECT_EQ(r.harmonics[2].effective->kind, ReactanceKind::Inductive);
  ASSERT_TRUE(r.harmonics[2].capacitor && r.harmonics[2].capacitor->srf_ghz);
  EXPECT_NEAR(*r.harmonics[2].capacitor->srf_ghz, 2.5164, 1e-4);
  EXPECT_TRUE(r.harmonics[2].capacitor->above_own_resonance);
  EXPECT_FALSE(r.harmonics[1].capacitor->above_own_resonance);
  EXPECT_TRUE(r.harmonics[1].notes.empty());
  ASSERT_EQ(r.harmonics[2].notes.size(), 1u);
  EXPECT_EQ(r.harmonics[2].notes[0], "the capacitor is above its own resonance (2.52 GHz) at 3 Fo");
  // Its own reactance there is that of 0.4 nH less 10 pF's.
  const double w = 2 * kPi * 3e9;
  EXPECT_NEAR(r.harmonics[2].capacitor->reactance_ohm, w * 0.4e-9 - 1 / (w * 10e-12), 1e-12);
}

// A harmonic exactly at the part's own resonance is flagged.
TEST(SelfResonance, AnInductorGivenByItsSrfIsFlaggedFromIt) {
  RealNetworkInputs net;
  net.inputs = {2.0, 10, 1};
  net.parasitics.inductor.srf_ghz = 6.0;
  const RealNetworkResult r = evaluate_real_network(net);
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_TRUE(r.harmonics[1].notes.empty());
  ASSERT_EQ(r.harmonics[2].notes.size(), 1u);
  EXPECT_EQ(r.harmonics[2].notes[0], "the inductor is above its own resonance (6.00 GHz) at 3 Fo");
}

// An SRF stands for ESL = 1/(w^2 C) and Cpar = 1/(w^2 L).
TEST(SelfResonance, AnSrfIsTheParasiticItImplies) {
  const double ws = 2 * kPi * 5.0;  // rad/ns
  RealNetworkInputs by_srf;
  by_srf.inputs = {1.3, 8.2, 3.9};
  by_srf.parasitics.inductor.srf_ghz = 5.0;
  by_srf.parasitics.capacitor.srf_ghz = 5.0;
  RealNetworkInputs by_value = by_srf;
  by_value.parasitics = {};
  by_value.parasitics.inductor.cpar_pf = 1000 / (ws * ws * 8.2);
  by_value.parasitics.capacitor.esl_nh = 1000 / (ws * ws * 3.9);
  const RealNetworkResult a = evaluate_real_network(by_srf);
  const RealNetworkResult b = evaluate_real_network(by_value);
  ASSERT_TRUE(a.ok() && b.ok());
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(*a.harmonics[k].immittance.susceptance_s, *b.harmonics[k].immittance.susceptance_s,
                1e-12 * std::abs(*b.harmonics[k].immittance.susceptance_s));
    EXPECT_NEAR(*a.harmonics[k].capacitor->srf_ghz, 5.0, 1e-12);
    EXPECT_NEAR(*b.harmonics[k].inductor->srf_ghz, 5.0, 1e-12);
  }
}

// A Q with parasitics adds its resistance at each frequency: QL gives
// Rs = wL/QL, QC gives ESR = 1/(wC QC).
TEST(SelfResonance, QualityFactorsAddTheirResistance) {
  RealNetworkInputs net;
  net.inputs = {1.9, 3.3, 2.2};
  net.quality = {40.0, 200.0};
  net.parasitics.inductor.cpar_pf = 0.05;
  net.parasitics.capacitor.esl_nh = 0.25;
  const RealNetworkResult r = evaluate_real_network(net);
  ASSERT_TRUE(r.ok()) << r.message;
  for (int n = 1; n <= 3; ++n) {
    const double w = 2 * kPi * 1.9 * n * 1e9;
    Parts p{3.3, 2.2, w * 3.3e-9 / 40, 0.05, 1 / (w * 2.2e-12 * 200), 0.25};
    const Complex y = closed_form(1.9 * n, p);
    const auto& h = r.harmonics[static_cast<std::size_t>(n - 1)];
    EXPECT_NEAR(*h.immittance.conductance_s, y.real(), 1e-12 * std::abs(y)) << n;
    EXPECT_NEAR(*h.immittance.susceptance_s, y.imag(), 1e-12 * std::abs(y)) << n;
  }
}

struct RefusalRow {
  const char* name;
  RealNetworkInputs net;
  const char* message;
};

RealNetworkInputs with(NetworkInputs in, QualityFactors q, Parasitics p) {
  RealNetworkInputs net;
  net.inputs = in;
  net.quality = q;
  net.parasitics = p;
  return net;
}

const RefusalRow kRefusalRows[] = {
    {"rs_and_ql", with({1, 3.3, 2.2}, {40.0, std::nullopt}, {{std::nullopt, 1.0, std::nullopt}, {}}),
     "the inductor has both an Rs and a QL: give one of them"},
    {"esr_and_qc", with({1, 3.3, 2.2}, {std::nullopt, 40.0}, {{}, {std::nullopt, 0.1, std::nullopt}}),
     "the capacitor has both an ESR and a QC: give one of them"},
    {"esl_and_srf", with({1, 3.3, 2.2}, {}, {{}, {0.4, std::nullopt, 3.0}}),
     "the capacitor has both an ESL and an SRF: give one of them"},
    {"cpar_and_srf", with({1, 3.3, 2.2}, {}, {{0.1, std::nullopt, 3.0}, {}}),
     "the inductor has both a Cpar and an SRF: give one of them"},
    {"negative_esl", with({1, 3.3, 2.2}, {}, {{}, {-0.4, std::nullopt, std::nullopt}}),
     "the capacitor's ESL and ESR must be finite and 0 or more, its SRF above 0"},
    {"zero_srf", with({1, 3.3, 2.2}, {}, {{std::nullopt, std::nullopt, 0.0}, {}}),
     "the inductor's Cpar and Rs must be finite and 0 or more, its SRF above 0"},
    {"nan_rs", with({1, 3.3, 2.2}, {}, {{std::nullopt, std::nan(""), std::nullopt}, {}}),
     "the inductor's Cpar and Rs must be finite and 0 or more, its SRF above 0"},
    {"parasitics_without_capacitor", with({1, 3.3, 0}, {}, {{}, {0.4, std::nullopt, std::nullopt}}),
     "the capacitor's parasitics need a Cp above 0"},
    {"negative_part", with({1, -3.3, 2.2}, {}, {{}, {0.4, std::nullopt, std::nullopt}}),
     "with real parts, Lp must be 0 or more"},
    {"no_frequency", with({0, 3.3, 2.2}, {}, {{}, {0.4, std::nullopt, std::nullopt}}),
     "the frequency must be above 0"},
};

class Refusals : public testing::TestWithParam<RefusalRow> {};

TEST_P(Refusals, NameTheFault) {
  const RealNetworkResult r = evaluate_real_network(GetParam().net);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Parasitics, Refusals, testing::ValuesIn(kRefusalRows), RowName());

}  // namespace
}  // namespace veltrane
