// SPDX-License-Identifier: MIT
#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>

#include "evaluation/network_model.h"
#include "texts/effective_value.h"
#include "veltrane/calculate.h"
#include "veltrane/network.h"
#include "veltrane/number_text.h"

namespace {

struct Input {
  const char* freq;
  const char* lp;
  const char* cp;
  veltrane::NetworkInputs numbers;
};

// The six reference rows, taken in turn.
const std::array<Input, 6> kInputs{{
    {"1.9", "3.3", "2.2", {1.9, 3.3, 2.2}},
    {"1.0", "3.3", "2.2", {1.0, 3.3, 2.2}},
    {"0.2", "30", "2.2", {0.2, 30, 2.2}},
    {"0.05", "300", "10", {0.05, 300, 10}},
    {"1.9", "0", "2.2", {1.9, 0, 2.2}},
    {"1.9", "3.3", "0", {1.9, 3.3, 0}},
}};

// Runs `body` on the six rows in turn, one row an iteration.
template <class Body>
void over_inputs(benchmark::State& state, Body body) {
  std::size_t i = 0;
  for (auto _ : state) {
    body(kInputs[i]);
    i = (i + 1) % kInputs.size();
  }
}

void BM_evaluate_network(benchmark::State& state) {
  over_inputs(state, [](const Input& in) {
    benchmark::DoNotOptimize(veltrane::evaluate_network(in.numbers));
  });
}
BENCHMARK(BM_evaluate_network);

void BM_parse_number(benchmark::State& state) {
  over_inputs(state, [](const Input& in) { benchmark::DoNotOptimize(veltrane::parse_number(in.lp)); });
}
BENCHMARK(BM_parse_number);

// A field's text with its unit read too, as the Calculate command reads it.
void BM_parse_field(benchmark::State& state) {
  over_inputs(state, [](const Input& in) {
    benchmark::DoNotOptimize(veltrane::parse_number(in.lp, veltrane::Quantity::inductance));
  });
}
BENCHMARK(BM_parse_field);

void BM_format_number(benchmark::State& state) {
  over_inputs(state, [](const Input& in) {
    benchmark::DoNotOptimize(
        veltrane::format_number(in.numbers.freq * 3, veltrane::kPatternTwoDecimals));
  });
}
BENCHMARK(BM_format_number);

void BM_run_calculate(benchmark::State& state) {
  over_inputs(state, [](const Input& in) {
    benchmark::DoNotOptimize(veltrane::run_calculate(in.freq, in.lp, in.cp));
  });
}
BENCHMARK(BM_run_calculate);

// The least any implementation must do: the network model's arithmetic
// without checks, and the seven fixed-decimal conversions of the texts. A
// missing part takes the design's stand-in values, so that no branch is
// skipped.
void BM_floor(benchmark::State& state) {
  namespace model = veltrane::model;
  constexpr double kMissingInductorXL = 1e-6;
  constexpr double kMissingCapacitorXC = 1e6;
  constexpr double kMissingInductance = 1e-7;
  constexpr double kMissingCapacitance = 1e-5;
  char buffer[7][64];
  over_inputs(state, [&](const Input& row) {
    const veltrane::NetworkInputs in = row.numbers;
    const double w1 = model::fundamental_omega(in.freq);
    const double XL = in.Lp != 0 ? model::inductive_reactance(in.Lp, w1) : kMissingInductorXL;
    const double XC = in.Cp != 0 ? model::capacitive_reactance(in.Cp, w1) : kMissingCapacitorXC;
    const double L = in.Lp != 0 ? in.Lp : kMissingInductance;
    const double C = in.Cp != 0 ? in.Cp : kMissingCapacitance;
    const double Fres = model::resonance(L, C);
    double values[7] = {in.freq, in.freq * 2, in.freq * 3, Fres, 0, 0, 0};
    for (std::size_t n = 0; n < 3; ++n) {
      const double wn = model::harmonic_omega(in.freq, n);
      const double Rn = 1 / model::susceptance(XC, XL, n);
      values[4 + n] = in.freq * static_cast<double>(n + 1) > Fres ? model::capacitive_value(Rn, wn)
                                                                  : model::inductive_value(Rn, wn);
    }
    for (std::size_t k = 0; k < 7; ++k) {
      const auto precision = k < 4 || values[k] < veltrane::kOneDecimalFrom  ? 2
                             : values[k] < veltrane::kNoDecimalsFrom ? 1
                                                                     : 0;
      benchmark::DoNotOptimize(std::to_chars(buffer[k], buffer[k] + sizeof buffer[k], values[k],
                                             std::chars_format::fixed, precision));
    }
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_floor);

}  // namespace
