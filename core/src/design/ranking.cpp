// SPDX-License-Identifier: MIT
#include "ranking.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

#include "closed_form.h"

namespace veltrane::design {
namespace {

// Rank keys are compared to twelve digits, so that the same pair shifted by
// whole decades ranks the same and ties go to the smaller Lp.
constexpr double kRankResolution = 1e12;

double quantized(double key) {
  return key < 1 ? std::round(key * kRankResolution) / kRankResolution : key;
}

// Whether harmonic n (1-based) was computed: the evaluation stops at the
// first harmonic that fails, after the resonance.
bool harmonic_computed(const NetworkResult& r, int n) {
  return r.ok() || (r.failure.step == EvaluationStep::effective_value && r.failure.harmonic > n);
}

// The best `limit` pairs seen, kept as a heap with the worst on top.
class BestPairs {
 public:
  explicit BestPairs(std::size_t limit) : limit_(limit) {}

  bool full() const { return pairs_.size() >= limit_; }
  double worst_rank() const { return pairs_.front().rank; }

  void offer(const RankedPair& p) {
    if (!full()) {
      pairs_.push_back(p);
      std::push_heap(pairs_.begin(), pairs_.end(), better);
    } else if (better(p, pairs_.front())) {
      std::pop_heap(pairs_.begin(), pairs_.end(), better);
      pairs_.back() = p;
      std::push_heap(pairs_.begin(), pairs_.end(), better);
    }
  }

  std::vector<RankedPair> sorted() && {
    std::sort_heap(pairs_.begin(), pairs_.end(), better);
    return std::move(pairs_);
  }

 private:
  std::size_t limit_;
  std::vector<RankedPair> pairs_;
};

}  // namespace

Achieved achieved(const DesignTarget& t, const NetworkInputs& in) {
  Achieved a;
  a.resonance = resonance_of(in.Lp, in.Cp);
  if (!positive_finite(a.resonance)) return a;
  if (t.kind == TargetKind::resonance) {
    if (!std::isfinite((a.resonance / t.value - 1) * 100)) return a;
    a.evaluated = a.acts_as_asked = true;
    a.value = a.resonance;
    const double product = resonance_product(t.value);
    if (product == 0) return a;
    a.rank = quantized(std::fabs(in.Lp * in.Cp / product - 1));
    return a;
  }
  const NetworkResult r = evaluate_network(in);
  if (!harmonic_computed(r, t.n)) return a;
  const HarmonicResult& h = r.harmonics[harmonic_index(t)];
  // An error beyond the doubles is no measure of closeness: such a pair is
  // not ranked at all.
  if (!std::isfinite((h.value / t.value - 1) * 100)) return a;
  a.evaluated = true;
  a.acts_as_asked = h.kind == t.type && h.value > 0;
  a.value = h.value;
  a.rank = quantized(std::fabs(h.value / t.value - 1));
  return a;
}

bool within(const std::optional<double>& partner, PartRange range) {
  constexpr double kSlack = 1e-9;
  return partner && *partner >= range.min * (1 - kSlack) && *partner <= range.max * (1 + kSlack);
}

bool better(const RankedPair& a, const RankedPair& b) {
  return std::tie(a.rank, a.lp, a.cp) < std::tie(b.rank, b.lp, b.cp);
}

// The pairs of standard values closest to the target, among the pairs whose
// parts each meet it exactly with a part of the other's range: the standard
// values around the exact networks, not a capacitor beside an inductor too
// large to matter. For one Cp the target's measure grows with Lp (the
// effective value, or LC), so the pairs closest for that Cp lie on either
// side of the exact Lp, getting worse outward: each side is walked only
// while it can still beat the worst pair kept. A side also ends where the
// network stops acting as the type asked, or its Lp stops meeting the target
// with a Cp in range, which then holds for every Lp further out (the Cp that
// meets the target falls as Lp grows).
std::vector<RankedPair> rank_pairs(const DesignTarget& t, double freq, PartRange lp_range,
                                   PartRange cp_range, ESeries series, std::size_t limit) {
  const std::vector<double> lp_values = standard_values(series, lp_range);
  const std::vector<double> cp_values = standard_values(series, cp_range);
  if (limit == 0 || lp_values.empty() || cp_values.empty()) return {};
  BestPairs best(limit);
  const auto consider = [&](double lp, double cp, bool& go_on) {
    if (!within(solve_cp(t, freq, lp), cp_range)) {
      go_on = false;
      return;
    }
    const Achieved a = achieved(t, {freq, lp, cp});
    if (!a.evaluated) return;
    if (!a.acts_as_asked || (best.full() && a.rank > best.worst_rank())) {
      go_on = false;
      return;
    }
    best.offer({a.rank, lp, cp, a});
  };
  for (const double cp : cp_values) {
    const std::optional<double> exact = solve_lp(t, freq, cp);
    if (!within(exact, lp_range)) continue;
    const auto start = static_cast<std::size_t>(
        std::lower_bound(lp_values.begin(), lp_values.end(), *exact) - lp_values.begin());
    bool go_on = true;
    for (std::size_t i = start; go_on && i-- > 0;) consider(lp_values[i], cp, go_on);
    go_on = true;
    for (std::size_t i = start; go_on && i < lp_values.size(); ++i) consider(lp_values[i], cp, go_on);
  }
  return std::move(best).sorted();
}

}  // namespace veltrane::design
