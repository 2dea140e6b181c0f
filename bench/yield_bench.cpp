// SPDX-License-Identifier: MIT
// The yield of a million boards against the least work it can be: a plain
// loop that draws two numbers per board and evaluates the three harmonics'
// susceptances, on one thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>

#include "veltrane/network.h"
#include "veltrane/yield.h"

namespace {

constexpr std::int64_t kBoards = 1'000'000;
const veltrane::NetworkInputs kInitial{1.9, 3.3, 2.2};
constexpr double kFivePercent = 0.05;

std::uint64_t mix(std::uint64_t seed, std::uint64_t counter) {
  std::uint64_t z = seed + (counter + 1) * 0x9E3779B97F4A7C15;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
  return z ^ (z >> 31);
}

double uniform_deviation(std::uint64_t bits) {
  return static_cast<double>(bits >> 11) * (2.0 / 9007199254740992.0) - 1;
}

// The floor: two numbers drawn, B1..B3 evaluated, per board.
double floor_loop(std::uint64_t seed) {
  const double w1 = kInitial.freq * (veltrane::kPi * 2);
  double sum = 0;
  for (std::int64_t i = 0; i < kBoards; ++i) {
    const auto counter = static_cast<std::uint64_t>(i) * 2;
    const double Lp = kInitial.Lp * (1 + kFivePercent * uniform_deviation(mix(seed, counter)));
    const double Cp = kInitial.Cp * (1 + kFivePercent * uniform_deviation(mix(seed, counter + 1)));
    const double XL = Lp * w1;
    const double XC = 1000.0 / (Cp * w1);
    sum += (1.0 / XC - 1.0 / XL) + (2.0 / XC - 0.5 / XL) + (3.0 / XC - (1.0 / 3.0) / XL);
  }
  return sum;
}

// The floor's best time over a few runs, ns per board.
double floor_ns_per_board() {
  static const double ns = [] {
    constexpr int kRuns = 7;
    double best = 1e300;
    for (int run = 0; run < kRuns; ++run) {
      const auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(floor_loop(static_cast<std::uint64_t>(run)));
      const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
      best = std::min(best, took.count() / kBoards);
    }
    return best;
  }();
  return ns;
}

veltrane::YieldRequest initial_request() {
  veltrane::YieldRequest request;
  request.network = kInitial;
  request.lp_tolerance_percent = 5;
  request.cp_tolerance_percent = 5;
  request.samples = kBoards;
  return request;
}

// The yield's best time on one thread over a few runs, ns per board.
double one_thread_ns_per_board() {
  static const double ns = [] {
    constexpr int kRuns = 5;
    const veltrane::YieldRequest request = initial_request();
    double best = 1e300;
    for (int run = 0; run < kRuns; ++run) {
      const auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(veltrane::run_yield(request, 1));
      const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
      best = std::min(best, took.count() / kBoards);
    }
    return best;
  }();
  return ns;
}

// Runs `work` per iteration, timed by the wall clock: ns per board, the
// floor's, and how many times the floor's time this takes (`vs_floor`) and
// how much faster than the floor it is (`speed_up`).
template <typename Work>
void time_per_board(benchmark::State& state, const Work& work) {
  const double floor_ns = floor_ns_per_board();
  double total_ns = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    total_ns += took.count();
  }
  const double ns = total_ns / static_cast<double>(state.iterations()) / kBoards;
  state.counters["ns_per_board"] = ns;
  state.counters["floor_ns"] = floor_ns;
  state.counters["vs_floor"] = ns / floor_ns;
  state.counters["speed_up"] = floor_ns / ns;
}

void BM_yield_floor(benchmark::State& state) {
  std::uint64_t seed = 0;
  time_per_board(state, [&] { benchmark::DoNotOptimize(floor_loop(seed++)); });
}
BENCHMARK(BM_yield_floor)->Unit(benchmark::kMillisecond)->UseRealTime();

// A million boards of the initial network with ±5 % parts; the argument is
// the number of threads, 0 for all. `vs_one_thread`: how much faster than
// the best of a few runs on one thread.
void BM_yield(benchmark::State& state) {
  const veltrane::YieldRequest request = initial_request();
  const auto threads = static_cast<unsigned>(state.range(0));
  time_per_board(state, [&] { benchmark::DoNotOptimize(veltrane::run_yield(request, threads)); });
  state.counters["vs_one_thread"] = one_thread_ns_per_board() / state.counters["ns_per_board"];
}
BENCHMARK(BM_yield)->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
