// SPDX-License-Identifier: MIT
// What the design says when it cannot offer a part, one line each, in the
// style of the input messages.
#pragma once

#include <string>
#include <string_view>

#include "veltrane/design.h"

namespace veltrane::design {

// Six significant digits, trailing zeros dropped: fixed notation from 1e-6
// to below 1e15 ("0.00000133261"), else scientific.
std::string six_digits(double value);

// Why the request cannot be designed for; empty when it can.
std::string request_problem(const DesignRequest& request);

// Both parts given, or neither marked ?.
std::string_view both_parts_given() noexcept;
std::string_view no_part_to_find() noexcept;

// What to enter in the field of the part at `field` in kInputFields.
std::string_view give_part(std::size_t field) noexcept;

// The given part bounds what the target can be, and the target lies beyond it.
std::string beyond_the_given_part(const DesignRequest& request);

// The part the target needs cannot be calculated with doubles.
std::string_view part_not_calculable() noexcept;

// The closed-form part disagrees with the evaluation: the target lies at the
// limit of what the given part can reach.
std::string too_close_to_the_limit(bool find_cp, double exact);

// The part the target needs lies outside the standard values' range.
std::string outside_the_standard_range(const DesignRequest& request, bool find_cp, double exact);

// No standard value next to the exact part acts as the target asks.
std::string no_standard_neighbour(const DesignRequest& request, bool find_cp, double exact);

// No pair of standard values meets the target.
std::string no_standard_pair(const DesignRequest& request);

std::string_view out_of_memory() noexcept;

}  // namespace veltrane::design
