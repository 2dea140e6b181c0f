// SPDX-License-Identifier: MIT
// Reading a design target: "fres=2.4GHz", "2fo=1.5pF", "fo=12nH".
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "veltrane/design.h"
#include "veltrane/number_text.h"
#include "veltrane/texts.h"
#include "../reading/utf8_text.h"
#include "../texts/messages.h"
#include "design_messages.h"
#include "../texts/number_chars.h"

namespace veltrane {
namespace {

constexpr std::string_view kTargetExamples =
    "Enter a target such as fres=2.4GHz, 2fo=1.5pF or fo=12nH.";

struct TargetName {
  std::string_view name;  // lower case
  TargetKind kind;
  int n;
};

constexpr std::array<TargetName, 4> kTargetNames{{
    {"fres", TargetKind::resonance, 0},
    {"fo", TargetKind::harmonic, 1},
    {"2fo", TargetKind::harmonic, 2},
    {"3fo", TargetKind::harmonic, 3},
}};

using messages::concat;

using reading::equal_ignoring_case;

TargetReading refused(std::string message) { return TargetReading{{}, std::move(message)}; }

// The text as a message quotes it: control bytes (a line break, a tab) as '?',
// so that the message stays one line.
std::string shown(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') c = '?';
  }
  return s;
}

// Why a value read by a field's rules cannot be used; empty when it can.
std::string value_message(std::string_view text, const ParsedNumber& n, Quantity quantity,
                          std::string_view enter) {
  switch (n.status) {
    case NumberStatus::ok:
      if (n.value > 0) return {};
      return concat({"The target ", text, " is not above 0. ", enter});
    case NumberStatus::no_number:
      return concat({"The target ", text, " holds no number. ", enter});
    case NumberStatus::too_large:
      return concat({"The target ", text,
                     " holds a number too large to calculate with. Enter a smaller number."});
    case NumberStatus::too_small:
      return concat({"The target ", text,
                     " holds a number too small to calculate with. Enter a larger number."});
    case NumberStatus::wrong_unit:
      return concat({"The target ", text, " holds \"", n.unit, "\", a unit of ",
                     quantity_name(n.unit_quantity), ". ", enter});
    case NumberStatus::not_understood:
      if (n.understood.empty()) {
        return concat({"The target ", text, " does not hold a number after \"=\". ", enter});
      }
      return concat({"The target ", text, " holds \"", shown(n.rest),
                     "\" after its number, which is not a unit of ", quantity_name(quantity), ". ",
                     enter});
    case NumberStatus::grouped_digits:
    case NumberStatus::mixed_separators:
      return concat({"The target ", text,
                     " holds a number with its digits grouped or with both \".\" and \",\"; write "
                     "it with one decimal point and no grouping of digits. ",
                     enter});
    case NumberStatus::not_utf8:
      return concat({"The target ", text, " holds a byte that is not UTF-8. ", enter});
    case NumberStatus::unknown_unit:
      break;
  }
  return concat({"The target ", text, " holds \"", n.unit, "\", which is not a unit of ",
                 quantity_name(quantity), ". ", enter});
}

TargetReading read_resonance(std::string_view text, std::string_view value) {
  const ParsedNumber f = parse_number(value, Quantity::frequency);
  std::string message = value_message(
      text, f, Quantity::frequency,
      "Enter the resonant frequency, such as fres=2.4, fres=2.4GHz or fres=2400MHz.");
  if (!message.empty()) return refused(std::move(message));
  return TargetReading{{TargetKind::resonance, 0, ReactanceKind::Capacitive, f.value}, {}};
}

// The value's unit says the type: it reads as a capacitance and is refused
// as an inductance for being a unit of capacitance, or the other way round.
TargetReading read_harmonic(std::string_view text, std::string_view name, int n,
                            std::string_view value) {
  const ParsedNumber c = parse_number(value, Quantity::capacitance);
  const ParsedNumber l = parse_number(value, Quantity::inductance);
  const std::string enter = concat({"Enter the effective value with its unit, such as ", name,
                                    "=1.5pF (a capacitor) or ", name, "=12nH (an inductor)."});
  const auto unit_of = [](const ParsedNumber& p, Quantity q) {
    return p.status == NumberStatus::wrong_unit && p.unit_quantity == q;
  };
  if (unit_of(l, Quantity::capacitance)) {
    std::string message = value_message(text, c, Quantity::capacitance, enter);
    if (!message.empty()) return refused(std::move(message));
    return TargetReading{{TargetKind::harmonic, n, ReactanceKind::Capacitive, c.value}, {}};
  }
  if (unit_of(c, Quantity::inductance)) {
    std::string message = value_message(text, l, Quantity::inductance, enter);
    if (!message.empty()) return refused(std::move(message));
    return TargetReading{{TargetKind::harmonic, n, ReactanceKind::Inductive, l.value}, {}};
  }
  if (c.status == NumberStatus::ok && l.status == NumberStatus::ok) {
    return refused(concat({"The target ", text,
                           " has no unit, so it does not say whether the network should act as "
                           "a capacitor or an inductor. ",
                           enter}));
  }
  // Neither field takes it: a unit of frequency, a prefix neither takes, a
  // number out of range, or no number at all.
  const ParsedNumber& worse = c.status != NumberStatus::ok ? c : l;
  return refused(value_message(text, worse, Quantity::capacitance, enter));
}

}  // namespace

std::string_view target_unit(const DesignTarget& target) noexcept {
  if (target.kind == TargetKind::resonance) return units_of(Quantity::frequency).unit;
  return kind_unit(target.type);
}

TargetReading read_target(std::string_view text) noexcept {
  try {
    const std::string_view typed = trim_spaces_and_tabs(text);
    const std::string quoted = shown(typed);
    const std::string_view t = quoted;
    const std::size_t equals = typed.find('=');
    if (equals != std::string_view::npos) {
      const std::string_view name = trim_spaces_and_tabs(typed.substr(0, equals));
      const std::string_view value = typed.substr(equals + 1);
      for (const TargetName& known : kTargetNames) {
        if (!equal_ignoring_case(name, known.name)) continue;
        if (known.kind == TargetKind::resonance) return read_resonance(t, value);
        return read_harmonic(t, known.name, known.n, value);
      }
    }
    return refused(concat({"The target \"", t,
                           "\" is not one of fres=, fo=, 2fo= and 3fo= with a value. ",
                           kTargetExamples}));
  } catch (...) {
    return refused("The target cannot be read: out of memory.");
  }
}

std::string error_text(double percent) {
  char buf[kMaxFixedText];
  const auto r = write_fixed(buf, buf + sizeof buf, std::fabs(percent), 3);
  std::string digits(buf, r.ec == std::errc{} ? r.ptr : buf);
  const bool zero = digits.find_first_not_of("0.") == std::string::npos;
  return (percent < 0 && !zero ? "-" : "+") + digits + " %";
}

namespace {

// Ends a decimal text at its last significant digit: "1.50000" is "1.5",
// "2.00" is "2"; a text with an exponent or no point stays.
std::string without_trailing_zeros(std::string s) {
  if (s.find('.') == std::string::npos || s.find('e') != std::string::npos) return s;
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

namespace design {

std::string six_digits(double v) {
  constexpr int kDigits = 6;
  char buf[kMaxFixedText];
  const double magnitude = std::fabs(v);
  std::to_chars_result r{buf, std::errc::value_too_large};
  if (magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e15)) {
    const int exponent = magnitude == 0 ? 0 : static_cast<int>(std::floor(std::log10(magnitude)));
    r = write_fixed(buf, buf + sizeof buf, v, std::clamp(kDigits - 1 - exponent, 0, kMaxFixedDecimals));
  } else {
    r = write_scientific(buf, buf + sizeof buf, v, kDigits - 1);
  }
  return without_trailing_zeros(std::string(buf, r.ec == std::errc{} ? r.ptr : buf));
}

}  // namespace design

using design::six_digits;

std::string target_text(const DesignTarget& t) {
  const std::string value = concat({six_digits(t.value), " ", target_unit(t)});
  if (t.kind == TargetKind::resonance) return "a resonance at " + value;
  return concat({"at ", harmonic_caption(t.n),
                 t.type == ReactanceKind::Capacitive ? " a capacitor of " : " an inductor of ", value});
}

std::string exact_text(const DesignResult& result) {
  if (!result.exact_Lp || !result.exact_Cp) return "not unique: both parts are to be found";
  return concat({"Lp ", six_digits(*result.exact_Lp), " nH, Cp ", six_digits(*result.exact_Cp), " pF"});
}

std::string candidate_text(const DesignTarget& target, const DesignCandidate& c) {
  std::string achieved;
  const DisplayTexts& t = c.texts;
  if (target.kind == TargetKind::resonance) {
    if (t.produced > 3) achieved = concat({"resonance ", without_leading_blanks(t.Fres_txt), " GHz"});
  } else {
    const std::size_t eff = 4 + 2 * static_cast<std::size_t>(target.n - 1);
    if (t.produced > eff + 1) {
      achieved = concat({harmonic_caption(target.n), " ", without_leading_blanks(t.*kDisplayOrder[eff].text),
                         t.*kDisplayOrder[eff + 1].text});
    }
  }
  return concat({"Lp ", c.lp_text, " nH, Cp ", c.cp_text, " pF: ", achieved,
                 achieved.empty() ? "" : ", ", error_text(c.error_percent)});
}

std::string part_text(double value) {
  if (!std::isfinite(value)) return {};
  // The shortest digits, written in fixed notation: "1e+06" would not read
  // back as a number with its exponent everywhere a user may paste it.
  char buf[kMaxScientificText + 8];
  const auto r = write_shortest_scientific(buf, buf + sizeof buf, value);
  const std::string scientific(buf, r.ec == std::errc{} ? r.ptr : buf);
  const std::size_t e = scientific.find('e');
  if (e == std::string::npos) return scientific;
  const bool negative = scientific.front() == '-';
  std::string digits;
  for (const char c : scientific.substr(negative ? 1 : 0, e - (negative ? 1 : 0))) {
    if (c != '.') digits += c;
  }
  std::string_view power = std::string_view(scientific).substr(e + 1);
  const bool below_one = !power.empty() && power.front() == '-';
  if (!power.empty() && (power.front() == '+' || power.front() == '-')) power.remove_prefix(1);
  int magnitude = 0;
  std::from_chars(power.data(), power.data() + power.size(), magnitude);
  const int exponent = below_one ? -magnitude : magnitude;
  // The point goes after digit number exponent + 1.
  std::string fixed;
  const int point = exponent + 1;
  if (point <= 0) {
    fixed = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    fixed = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    fixed = digits.substr(0, static_cast<std::size_t>(point)) + "." +
            digits.substr(static_cast<std::size_t>(point));
  }
  return negative ? "-" + fixed : fixed;
}

}  // namespace veltrane
