// SPDX-License-Identifier: MIT
// The pieces every user-facing message is built from, and the messages more
// than one command gives.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace veltrane::messages {

// The parts joined into one string.
std::string concat(std::initializer_list<std::string_view> parts);

// Typed text as a message shows it: as much of it as a message line holds
// (an ellipsis after a cut), control characters as \xNN.
std::string shown(std::string_view text);

// shown(text) in double quotes.
std::string quoted(std::string_view text);

// A number in a message: the shortest text that reads back as it.
std::string number_text(double value);

// Appends `sentence` to `message` after a blank, ending it with a full stop
// when it has none; an empty sentence adds nothing.
void add_sentence(std::string& message, std::string_view sentence);

// The frequency field holds no number, is 0, or is below 0.
std::string no_frequency();
std::string_view zero_frequency() noexcept;
std::string_view negative_frequency() noexcept;

// "Lp (nH) holds no number. <advice>", naming the input field at `field`.
std::string holds_no_number(std::size_t field, std::string_view advice);

// "Lp (nH) is not above 0. <advice>".
std::string not_above_zero(std::size_t field, std::string_view advice);

}  // namespace veltrane::messages
