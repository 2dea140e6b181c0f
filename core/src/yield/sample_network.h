// SPDX-License-Identifier: MIT
// The network at many boards, by the model's formulas in evaluate_network's
// order, without its checks, for the yield's hot loop: a few boards at a
// time (lane_kernel.h). A board whose numbers could have met one of
// evaluate_network's refusals is not marked fine, and the yield evaluates it
// again with evaluate_network itself.
#pragma once

#include "lane_widths.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "../evaluation/network_model.h"
#include "counter_random.h"
#include "order_statistics.h"
#include "veltrane/network.h"
#include "veltrane/yield.h"

#if VELTRANE_YIELD_QUADS
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace veltrane::yield {

// Boards evaluated together: the parts drawn, then the network at all of them.
inline constexpr std::size_t kBatch = 256;
// A board's value where it has none: another verdict than the nominal one.
inline constexpr double kExcluded = std::numeric_limits<double>::infinity();

// As 0 or 1, so that tests combine with & and without branches.
inline unsigned bit(bool b) noexcept { return b ? 1U : 0U; }
inline unsigned finite(double v) noexcept { return bit(std::fabs(v) <= std::numeric_limits<double>::max()); }
inline unsigned usable_divisor(double v) noexcept { return finite(v) & bit(v != 0); }

// Whether every board of a run has its frequency and parts within
// [kTameLow, kTameHigh] (the parts' bounds with a factor 2 to spare): then
// no product, quotient or difference of the model overflows or underflows
// (the smallest operand of Bn's difference is above 1e-63, so a non-zero Bn
// is above 1e-79 and Rn below 1e79), and of evaluate_network's refusals only
// a zero Bn and a negative value remain.
inline constexpr double kTameLow = 1e-30;
inline constexpr double kTameHigh = 1e30;
inline bool tame_run(double freq, double Lp, double lp_fraction, double Cp, double cp_fraction) noexcept {
  const auto within = [](double low, double high) { return low >= kTameLow && high <= kTameHigh; };
  return within(freq, freq) && within(Lp * (1 - lp_fraction) / 2, Lp * (1 + lp_fraction) * 2) &&
         within(Cp * (1 - cp_fraction) / 2, Cp * (1 + cp_fraction) * 2);
}

// What depends on the frequency alone, computed once per run.
struct FrequencyTerms {
  double w1 = 0;
  std::array<double, 3> gn{};  // the harmonic frequencies the verdict compares with Fres
  std::array<double, 3> wn{};
  bool fine = false;  // every term finite and the w's not 0: else no board is fine
};

inline FrequencyTerms frequency_terms(double freq) noexcept {
  FrequencyTerms t;
  t.w1 = model::fundamental_omega(freq);
  t.fine = usable_divisor(t.w1) != 0;
  for (std::size_t n = 0; n < 3; ++n) {
    t.gn[n] = model::harmonic_frequency(freq, n);
    t.wn[n] = model::harmonic_omega(freq, n);
    t.fine = t.fine && finite(t.gn[n]) != 0 && usable_divisor(t.wn[n]) != 0;
  }
  return t;
}

// What turns two uniform numbers into a board's parts.
struct PartDraw {
  double Lp = 0, Cp = 0;
  double lp_fraction = 0, cp_fraction = 0;
  std::uint64_t seed = 0;
  YieldDistribution distribution = YieldDistribution::uniform;
};

// A batch of boards, one slot each.
struct BatchParts {
  std::array<double, kBatch> Lp{}, Cp{};
};

// Per board the values the statistics take: at Fo, 2 Fo, 3 Fo the effective
// value where the verdict is the nominal one (else kExcluded), and Fres.
// `all_fine` when every number is evaluate_network's; else, by CheckedLanes
// only, `fine` is all bits set where every number is evaluate_network's,
// none where one of its operations may have been refused.
struct BatchOutcome {
  std::array<std::array<double, kBatch>, 4> q{};
  std::array<std::int64_t, kBatch> fine{};
  bool all_fine = true;
};

inline constexpr std::size_t kResonance = 3;  // q's quantity that is Fres

inline constexpr std::size_t kSinks = 8;  // slots after a histogram's last that share its count

// One thread's running counts of a quantity as the loops add a batch's
// values to them while they evaluate it: per slot, a board without a value
// in one of the kSinks after the last by its place in the batch; and each
// value written at the end of the kept ones, which take it when its slot is
// in a run.
struct QuantityTally {
  SlotScale scale;
  const unsigned char* kept_slot = nullptr;  // per slot 1 when its values are kept
  std::uint32_t* slots = nullptr;
  double* kept = nullptr;  // with room for a batch after `used`
  std::size_t used = 0;
  std::int64_t with_value = 0;
};

// The hot loops once per vector width (lane_widths.h): `pairs` for every
// build, `quads` compiled for AVX2.
namespace pairs {
#define VELTRANE_LANE_BYTES 16
#include "lane_kernel.h"
#undef VELTRANE_LANE_BYTES
}  // namespace pairs

#if VELTRANE_YIELD_QUADS
#pragma GCC push_options
#pragma GCC target("avx2")
namespace quads {
#define VELTRANE_LANE_BYTES 32
#include "lane_kernel.h"
#undef VELTRANE_LANE_BYTES
}  // namespace quads
#pragma GCC pop_options
#endif

// Whether this processor runs `quads`.
inline bool quads_available() noexcept {
#if VELTRANE_YIELD_QUADS
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

}  // namespace veltrane::yield
