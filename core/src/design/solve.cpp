// SPDX-License-Identifier: MIT
// The design commands: the part a target needs and the standard values that
// come closest to it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "closed_form.h"
#include "design_messages.h"
#include "ranking.h"
#include "veltrane/design.h"
#include "veltrane/texts.h"
#include "../texts/messages.h"

namespace veltrane {
namespace {

using namespace design;

// A closed-form part agrees with the evaluation to far better than this; a
// larger difference means the target lies where the doubles cannot follow.
constexpr double kAgreement = 1e-6;

// The numbers come from the evaluation already held in the pair, while the display texts come from
// a second pass through run_calculate. That pass gets the frequency as typed and the part texts
// that the candidate itself shows, so the texts belong to the values a user reads.
DesignCandidate make_candidate(const DesignRequest& request, std::string_view freq_text,
                               const RankedPair& pair) {
  DesignCandidate c;
  c.inputs = {request.freq, pair.lp, pair.cp};
  c.resonance_ghz = pair.achieved.resonance;
  c.achieved = pair.achieved.value;
  // Relative to the target and signed: a target of 2.4 with 2.448 achieved gives 2, and 2.352
  // gives -2.
  c.error_percent = (pair.achieved.value / request.target.value - 1) * 100;
  c.lp_text = part_text(pair.lp);
  c.cp_text = part_text(pair.cp);
  // The part texts must be set before this point, because run_calculate works from them and not
  // from the doubles.
  InputTexts texts{};
  texts[input_index(Quantity::frequency)] = freq_text;
  texts[input_index(Quantity::inductance)] = c.lp_text;
  texts[input_index(Quantity::capacitance)] = c.cp_text;
  c.texts = run_calculate(texts);
  if (request.tolerance) c.analysis = analyse_network(c.inputs, request.tolerance);
  return c;
}

DesignResult failed(DesignFailure failure, std::string message) {
  DesignResult r;
  r.failure = failure;
  r.message = std::move(message);
  return r;
}

// Wrapping the message in a std::string selects the overload above, so this call does not recurse.
DesignResult failed(DesignFailure failure, std::string_view message) {
  return failed(failure, std::string(message));
}

// Why no positive part meets the target with the given one. Only two targets
// have a bound, whatever the found part is.
DesignResult no_exact_part(const DesignRequest& q, bool find_cp) {
  const DesignTarget& t = q.target;
  // The two parts are in parallel, so a capacitor cancels some of the inductor's susceptance and
  // the effective inductance ends up above Lp: 10 nH can never act as 8 nH. In the same way an
  // inductor leaves an effective capacitance below Cp. The part that is read here is the given
  // one, so the optional holds a value.
  const bool bounded = t.kind == TargetKind::harmonic &&
                       (find_cp ? t.type == ReactanceKind::Inductive && t.value <= *q.Lp
                                : t.type == ReactanceKind::Capacitive && t.value >= *q.Cp);
  if (bounded) return failed(DesignFailure::unreachable, beyond_the_given_part(q));
  return failed(DesignFailure::unreachable, part_not_calculable());
}

// Whether the evaluation agrees with the closed-form network; it may stop
// before the target's harmonic only where an earlier one lies exactly at
// resonance.
bool evaluation_agrees(const DesignTarget& t, const NetworkInputs& solved) {
  const Achieved check = achieved(t, solved);
  if (!check.evaluated) {
    // Stopping at an exact resonance is accepted, since the closed form is then not contradicted;
    // a stop for another reason counts as disagreement.
    return evaluate_network(solved).failure.operation == InvalidOperation::zero_susceptance;
  }
  // The difference is relative: for a target of 1.5 pF the evaluation must come within 1.5e-6 pF,
  // and with the reactance type that was asked for.
  return check.acts_as_asked && std::fabs(check.value / t.value - 1) < kAgreement;
}

// The standard values just below and above the exact part, each paired with
// the given part, closest first.
std::vector<RankedPair> neighbour_pairs(const DesignRequest& q, bool find_cp, double exact) {
  const StandardNeighbours n =
      standard_neighbours(q.series, exact, find_cp ? q.cp_range : q.lp_range);
  std::vector<RankedPair> pairs;
  for (const std::optional<double>& standard : {n.below, n.above}) {
    // A side without a standard value is empty and skipped. Both sides can name the same value,
    // and the second is then dropped so that the pair is not listed twice.
    if (!standard || (!pairs.empty() && *standard == (find_cp ? pairs[0].cp : pairs[0].lp))) continue;
    const NetworkInputs in{q.freq, find_cp ? *q.Lp : *standard, find_cp ? *standard : *q.Cp};
    const Achieved a = achieved(q.target, in);
    // Rounding to a standard value can carry the network across a resonance, where it acts as the
    // other kind of part; such a neighbour is no candidate.
    if (a.evaluated && a.acts_as_asked) pairs.push_back({a.rank, in.Lp, in.Cp, a});
  }
  // The value below was added first even where the one above is closer, so the order has to be set
  // here.
  std::sort(pairs.begin(), pairs.end(), better);
  return pairs;
}

// One part given: the other in closed form, then its standard neighbours.
DesignResult design_one(const DesignRequest& q, std::string_view freq_text) {
  // design_network calls this with exactly one part given, so no Lp means that Cp holds a value.
  // The dereferences below rely on that.
  const bool find_cp = q.Lp.has_value();
  const std::optional<double> exact =
      find_cp ? solve_cp(q.target, q.freq, *q.Lp) : solve_lp(q.target, q.freq, *q.Cp);
  if (!exact) return no_exact_part(q, find_cp);
  const NetworkInputs solved{q.freq, find_cp ? *q.Lp : *exact, find_cp ? *exact : *q.Cp};
  if (!evaluation_agrees(q.target, solved)) {
    return failed(DesignFailure::unreachable, too_close_to_the_limit(find_cp, *exact));
  }

  DesignResult result;
  // Stored before the range check, so that a result with no_candidates still carries the exact
  // parts for exact_text.
  result.exact_Lp = solved.Lp;
  result.exact_Cp = solved.Cp;
  if (!within(exact, find_cp ? q.cp_range : q.lp_range)) {
    result.failure = DesignFailure::no_candidates;
    result.message = outside_the_standard_range(q, find_cp, *exact);
    return result;
  }
  for (const RankedPair& p : neighbour_pairs(q, find_cp, *exact)) {
    result.candidates.push_back(make_candidate(q, freq_text, p));
  }
  if (result.candidates.empty()) {
    result.failure = DesignFailure::no_candidates;
    result.message = no_standard_neighbour(q, find_cp, *exact);
  }
  return result;
}

// With both parts free there is no single exact solution, so exact_Lp and exact_Cp stay empty and
// exact_text reports the answer as not unique. The candidates keep the order in which rank_pairs
// returns them.
DesignResult design_both(const DesignRequest& q, std::string_view freq_text) {
  const std::vector<RankedPair> pairs =
      rank_pairs(q.target, q.freq, q.lp_range, q.cp_range, q.series, q.max_candidates);
  DesignResult result;
  for (const RankedPair& p : pairs) result.candidates.push_back(make_candidate(q, freq_text, p));
  if (result.candidates.empty()) {
    result.failure = DesignFailure::no_candidates;
    result.message = no_standard_pair(q);
  }
  return result;
}

// Spaces and tabs around the mark are ignored, but an empty field is not a "?" and does not ask
// for a part.
bool is_unknown(std::string_view text) { return trim_spaces_and_tabs(text) == "?"; }

// The frequency as read, or why it cannot be designed for.
std::string frequency_problem(const InputReading& reading) {
  // Tested before the value, so that a missing frequency gets its own message whatever number the
  // reading holds.
  if (reading.frequency_missing) return messages::no_frequency();
  if (reading.inputs.freq == 0) return std::string(messages::zero_frequency());
  if (reading.inputs.freq < 0) return std::string(messages::negative_frequency());
  return {};
}

}  // namespace

// The request is checked before a part is solved for. Which optionals are set then decides the
// path: both leave nothing to find, one leads to design_one, none to design_both. Running out of
// memory becomes a failed result; other exceptions pass through.
DesignResult design_network(const DesignRequest& request, std::string_view freq_text) {
  try {
    std::string problem = request_problem(request);
    if (!problem.empty()) return failed(DesignFailure::bad_input, std::move(problem));
    if (request.Lp && request.Cp) return failed(DesignFailure::nothing_to_find, both_parts_given());
    if (request.Lp || request.Cp) return design_one(request, freq_text);
    return design_both(request, freq_text);
  } catch (const std::bad_alloc&) {
    return failed(DesignFailure::no_candidates, out_of_memory());
  }
}

DesignResult design_from_texts(const DesignTarget& target, const InputTexts& texts,
                               ESeries series, std::optional<Tolerance> tolerance) {
  constexpr std::size_t kFreq = input_index(Quantity::frequency);
  constexpr std::size_t kLp = input_index(Quantity::inductance);
  constexpr std::size_t kCp = input_index(Quantity::capacitance);
  constexpr std::size_t kParts[] = {kLp, kCp};
  std::array<bool, kInputFields.size()> find{};
  for (const std::size_t i : kParts) find[i] = is_unknown(texts[i]);
  if (!find[kLp] && !find[kCp]) return failed(DesignFailure::nothing_to_find, no_part_to_find());
  // The "?" fields are blanked in a copy, so read_inputs does not meet the mark as a malformed
  // number. The original texts are still needed below.
  InputTexts read = texts;
  for (std::size_t i = 0; i < read.size(); ++i) {
    if (find[i]) read[i] = {};
  }
  try {
    const InputReading reading = read_inputs(read);
    if (!reading.ok()) return failed(DesignFailure::bad_input, reading.message);
    std::string problem = frequency_problem(reading);
    if (!problem.empty()) return failed(DesignFailure::bad_input, std::move(problem));
    DesignRequest request;
    request.target = target;
    request.freq = reading.inputs.freq;
    request.series = series;
    request.tolerance = tolerance;
    for (const std::size_t i : kParts) {
      // A part to be found keeps its optional empty, which is how design_network knows what to
      // solve for.
      if (find[i]) continue;
      const double value = reading.inputs.*kInputFields[i].member;
      // Asked of the original text and before the sign test, so that a field without a number is
      // not reported as a value that is not above 0.
      if (parse_number(texts[i], kInputFields[i].quantity).status == NumberStatus::no_number) {
        return failed(DesignFailure::bad_input, messages::holds_no_number(i, give_part(i)));
      }
      // Written as a negation so that a NaN is refused too.
      if (!(value > 0)) {
        return failed(DesignFailure::bad_input, messages::not_above_zero(i, give_part(i)));
      }
      (i == kLp ? request.Lp : request.Cp) = value;
    }
    return design_network(request, texts[kFreq]);
  } catch (const std::bad_alloc&) {
    return failed(DesignFailure::no_candidates, out_of_memory());
  }
}

}  // namespace veltrane
