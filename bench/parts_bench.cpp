// SPDX-License-Identifier: MIT
// Real parts: reading a 10,000-point two-port file, beside the floor of
// std::from_chars alone on the same numbers (goal: within twice the floor),
// and one network with two measured parts (goal: under 10 us).
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <complex>
#include <cstddef>
#include <sstream>
#include <string>
#include <string_view>

#include "veltrane/parts.h"

namespace {

constexpr int kPoints = 10000;
constexpr std::string_view kOptionLine = "# GHz S RI R 50\n";

void append(std::string& out, double v) {
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, 11);
  out.append(buffer, r.ptr);
}

// A two-port as analysers write them: 9 numbers a line, 12 significant digits.
const std::string& two_port_file() {
  static const std::string file = [] {
    std::string text = "! 10,000 points\n";
    text += kOptionLine;
    for (int i = 1; i <= kPoints; ++i) {
      const double f = 0.001 * i;
      append(text, f);
      for (int k = 0; k < 8; ++k) {
        text += ' ';
        append(text, std::sin(f * (k + 1)) * 0.9);
      }
      text += '\n';
    }
    return text;
  }();
  return file;
}

void BM_read_touchstone_10000_points(benchmark::State& state) {
  const std::string_view file = two_port_file();
  for (auto _ : state) {
    const veltrane::TouchstoneReading r = veltrane::read_touchstone(file, 2);
    if (!r.ok() || r.data.points() != kPoints) state.SkipWithError("not read");
    benchmark::DoNotOptimize(r.data.values.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(file.size()));
}
BENCHMARK(BM_read_touchstone_10000_points)->Unit(benchmark::kMillisecond);

void BM_read_touchstone_10000_points_from_stream(benchmark::State& state) {
  for (auto _ : state) {
    std::istringstream in(two_port_file());
    const veltrane::TouchstoneReading r = veltrane::read_touchstone(in, 2);
    if (!r.ok()) state.SkipWithError("not read");
    benchmark::DoNotOptimize(r.data.values.data());
  }
}
BENCHMARK(BM_read_touchstone_10000_points_from_stream)->Unit(benchmark::kMillisecond);

// The floor: the same numbers through std::from_chars and nothing else, the
// blanks between them skipped.
void BM_from_chars_floor_same_numbers(benchmark::State& state) {
  const std::string& file = two_port_file();
  const std::size_t data = file.find(kOptionLine) + kOptionLine.size();
  for (auto _ : state) {
    const char* p = file.data() + data;
    const char* const end = file.data() + file.size();
    double sum = 0;
    while (p != end) {
      if (*p == ' ' || *p == '\n') {
        ++p;
        continue;
      }
      double v = 0;
      p = std::from_chars(p, end, v).ptr;
      sum += v;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_from_chars_floor_same_numbers)->Unit(benchmark::kMillisecond);

// A maker's inductor and capacitor, 201 points from 10 MHz to 6 GHz each.
veltrane::MeasuredPart part(bool inductor) {
  veltrane::MeasuredPart p{inductor ? "l.s2p" : "c.s2p", {}, {}};
  for (int i = 0; i <= 200; ++i) {
    const double f = 0.01 + (6.0 - 0.01) * i / 200;
    const double w = 2 * veltrane::kPi * f;
    p.freq_ghz.push_back(f);
    p.impedance_ohm.push_back(inductor ? std::complex<double>(0.1, w * 3.3)
                                       : std::complex<double>(0.05, w * 0.4 - 1000 / (w * 2.2)));
  }
  return p;
}

void BM_network_with_two_measured_parts(benchmark::State& state) {
  const veltrane::MeasuredPart l = part(true);
  const veltrane::MeasuredPart c = part(false);
  veltrane::RealNetworkInputs net;
  net.inputs = {1.9, 0, 0};
  net.measured_inductor = &l;
  net.measured_capacitor = &c;
  for (auto _ : state) {
    const veltrane::RealNetworkResult r = veltrane::evaluate_real_network(net);
    if (!r.ok()) state.SkipWithError("refused");
    benchmark::DoNotOptimize(r.harmonics.data());
  }
}
BENCHMARK(BM_network_with_two_measured_parts)->Unit(benchmark::kMicrosecond);

void BM_network_with_parasitics(benchmark::State& state) {
  veltrane::RealNetworkInputs net;
  net.inputs = {1.0, 10, 10};
  net.parasitics.capacitor.esl_nh = 0.4;
  net.parasitics.inductor.srf_ghz = 6.0;
  for (auto _ : state) {
    const veltrane::RealNetworkResult r = veltrane::evaluate_real_network(net);
    benchmark::DoNotOptimize(r.harmonics.data());
  }
}
BENCHMARK(BM_network_with_parasitics)->Unit(benchmark::kMicrosecond);

}  // namespace
