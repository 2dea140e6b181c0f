// SPDX-License-Identifier: MIT
#include "design_messages.h"

#include "../texts/messages.h"
#include "closed_form.h"
#include "veltrane/texts.h"

namespace veltrane::design {
namespace {

using messages::concat;
using messages::number_text;

// Positions of the two parts in kInputFields: the helpers below read captions and units through
// them, and give_part compares its argument with them.
constexpr std::size_t kLp = input_index(Quantity::inductance);
constexpr std::size_t kCp = input_index(Quantity::capacitance);

// The part's name, its field's caption without the unit: "Cp" of "Cp (pF)".
std::string_view part_name(bool cp) {
  const std::string_view caption = kInputFields[cp ? kCp : kLp].caption;
  // A caption without " (" comes back whole, since find then gives npos. The result is a view into
  // the caption, not a copy.
  return caption.substr(0, caption.find(" ("));
}
std::string_view part_unit(bool cp) { return units_of(kInputFields[cp ? kCp : kLp].quantity).unit; }

// "Cp 1.5 pF".
std::string part_value(bool cp, double value) {
  return concat({part_name(cp), " ", number_with_unit(value, part_unit(cp))});
}

// "Lp from 0.1 to 1000000 nH".
std::string range_text(bool cp, PartRange range) {
  return concat({part_name(cp), " from ", number_text(range.min), " to ",
                 number_with_unit(range.max, part_unit(cp))});
}

PartRange range_of(const DesignRequest& q, bool cp) { return cp ? q.cp_range : q.lp_range; }

}  // namespace

// Checks run in the order frequency, target, Lp, Cp, and the first that fails gives the message,
// so only one problem is told at a time.
std::string request_problem(const DesignRequest& q) {
  if (!positive_finite(q.freq)) return "The frequency is not above 0. Enter a positive frequency.";
  // harmonic_index subtracts 1 from n and casts to an unsigned type, so n = 0 would wrap to a huge
  // index; holding n to 1 to 3 keeps the index within 0 to 2. A resonance target's n is not looked
  // at.
  if (!positive_finite(q.target.value) ||
      (q.target.kind == TargetKind::harmonic && (q.target.n < 1 || q.target.n > 3))) {
    return "The target is not a resonance or a harmonic's positive value. Enter a target such as "
           "fres=2.4GHz, 2fo=1.5pF or fo=12nH.";
  }
  // A part left empty passes: only a part that was given has a value to check.
  if (q.Lp && !positive_finite(*q.Lp)) return messages::not_above_zero(kLp, give_part(kLp));
  if (q.Cp && !positive_finite(*q.Cp)) return messages::not_above_zero(kCp, give_part(kCp));
  return {};
}

std::string_view both_parts_given() noexcept {
  return "Both Lp and Cp are given, so there is nothing to find. Enter ? for the part to find, "
         "or for both.";
}

std::string_view no_part_to_find() noexcept {
  return "Neither Lp nor Cp is ?, so there is nothing to find. Enter ? for the part to find, or "
         "for both.";
}

// A field other than the two parts gets an empty view.
std::string_view give_part(std::size_t field) noexcept {
  if (field == kLp) return "Enter the inductance the network has, or ? to find it.";
  if (field == kCp) return "Enter the capacitance the network has, or ? to find it.";
  return {};
}

// Needs a harmonic target and at least one part given: without Cp, Lp is dereferenced unchecked.
// It words the case where solve_lp or solve_cp finds that the branch left for the other part is
// not above 0. With Cp 1.5 pF and a wanted 2 pF, the limit quoted is 1.5 pF.
std::string beyond_the_given_part(const DesignRequest& q) {
  const DesignTarget& t = q.target;
  const std::string_view where = harmonic_caption(t.n);
  const std::string wanted = number_with_unit(t.value, target_unit(t));
  if (q.Cp) {
    const std::string limit = number_with_unit(*q.Cp, part_unit(true));
    return concat({"With Cp ", limit, " the network acts at ", where,
                   " as a capacitor of less than ", limit, " whatever Lp is, so ", wanted,
                   " cannot be met. Ask for less than ", limit, ", or ? for Cp too."});
  }
  const std::string limit = number_with_unit(*q.Lp, part_unit(false));
  return concat({"With Lp ", limit, " the network acts at ", where,
                 " as an inductor of more than ", limit, " whatever Cp is, so ", wanted,
                 " cannot be met. Ask for more than ", limit, ", or ? for Lp too."});
}

std::string_view part_not_calculable() noexcept {
  return "The part the target needs is too large or too small to calculate with. Choose a target "
         "nearer the given part's.";
}

// find_cp names the part being sought, not the one given; exact is that part's closed-form value,
// quoted to show how extreme it would be.
std::string too_close_to_the_limit(bool find_cp, double exact) {
  return concat({"The target lies too close to the limit of what the given part can reach to be "
                 "met (it would take ",
                 part_value(find_cp, exact), "). Choose a target further from it."});
}

// exact goes through six_digits because it can lie far outside the range, where that function
// turns to scientific notation; the range's ends use part_text.
std::string outside_the_standard_range(const DesignRequest& q, bool find_cp, double exact) {
  const PartRange range = range_of(q, find_cp);
  return concat({"The target takes ", part_name(find_cp), " ", six_digits(exact), " ",
                 part_unit(find_cp), ", outside the standard values from ", part_text(range.min),
                 " to ", part_text(range.max), " ", part_unit(find_cp),
                 ", so no standard value comes near it. Check the target's unit, or choose a "
                 "target a part in that range can meet."});
}

// The range is quoted along with the series because both limit which values count as neighbours.
std::string no_standard_neighbour(const DesignRequest& q, bool find_cp, double exact) {
  return concat({"The target takes ", part_value(find_cp, exact), ", and no ",
                 series_name(q.series), " value next to it with ",
                 range_text(find_cp, range_of(q, find_cp)), " acts as the target asks."});
}

std::string no_standard_pair(const DesignRequest& q) {
  return concat({"No pair of ", series_name(q.series), " values with ",
                 range_text(false, q.lp_range), " and ", range_text(true, q.cp_range),
                 " can meet the target."});
}

// A view of a literal needs no allocation, so this message can still be returned when memory has
// run out; a built std::string might throw again.
std::string_view out_of_memory() noexcept { return "Out of memory while ranking the candidates."; }

}  // namespace veltrane::design
