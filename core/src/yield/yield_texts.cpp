// SPDX-License-Identifier: MIT
// The texts of a yield: what a front-end reads (the number of boards, the
// seed, a window) and the lines it shows.
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "../reading/utf8_text.h"
#include "../texts/messages.h"
#include "veltrane/captions.h"
#include "veltrane/number_text.h"
#include "veltrane/texts.h"
#include "veltrane/yield.h"

namespace veltrane {
namespace {

using messages::concat;

constexpr double kPercent = 100;
constexpr std::size_t kCaptionWidth = 7;  // "2 Fo   ": as the tolerance's lines
constexpr std::string_view kPercentiles = " (5th / 50th / 95th percentile)";
constexpr std::string_view kResonanceName = "Fres";

// Ties a name typed before the "=" to its harmonic, counted from 1 for the fundamental. The input
// is compared without regard to case, so the names here must stay lower case and distinct.
struct WindowName {
  std::string_view name;  // lower case
  int harmonic;
};
constexpr std::array<WindowName, 3> kWindowNames{{{"fo", 1}, {"2fo", 2}, {"3fo", 3}}};

// Reads a whole number within [low, high], blanks and tabs around it allowed. Leading zeros pass,
// so "007" gives 7; whatever is refused gives nullopt, never a clamped value.
template <typename Whole>
std::optional<Whole> read_whole(std::string_view text, Whole low, Whole high) noexcept {
  const std::string_view digits = trim_spaces_and_tabs(text);
  // std::from_chars would take a minus sign for a signed type and stop quietly at the first
  // character that is no digit. Refusing all but digits first turns away "-5", "+5", "1e3" and an
  // empty text.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  Whole value{};
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // A number too large for Whole comes back as an error in ec: 99999999999999999999 does not fit
  // 64 bits and is refused here, before the bounds could be compared with a value never written.
  if (ec != std::errc{} || end != digits.data() + digits.size() || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

using reading::equal_ignoring_case;

using messages::quoted;

// One end of a window: its value, and its kind when its unit says one.
struct WindowEnd {
  bool read = false;
  double value = 0;
  std::optional<ReactanceKind> kind;
};

// As the effective value's field reads it: a unit of capacitance is refused
// as an inductance, and the other way round; a number alone is either.
WindowEnd read_end(std::string_view text) {
  // Both readings are made every time, because only the pair of outcomes tells whether a unit was
  // typed and which one.
  const ParsedNumber c = parse_number(text, Quantity::capacitance);
  const ParsedNumber l = parse_number(text, Quantity::inductance);
  const auto refused_for = [](const ParsedNumber& p, Quantity unit) {
    return p.status == NumberStatus::wrong_unit && p.unit_quantity == unit;
  };
  // "1.5pF" reads as a capacitance, while the inductance reading fails with wrong_unit and names
  // capacitance as the unit's quantity: the end is Capacitive.
  if (c.status == NumberStatus::ok && refused_for(l, Quantity::capacitance)) {
    return {true, c.value, ReactanceKind::Capacitive};
  }
  if (l.status == NumberStatus::ok && refused_for(c, Quantity::inductance)) {
    return {true, l.value, ReactanceKind::Inductive};
  }
  // A bare number is accepted by both readings. Its kind stays empty, for the window's other end
  // to supply, so the value has to be the same whichever kind that turns out to be.
  if (c.status == NumberStatus::ok && l.status == NumberStatus::ok && c.value == l.value) {
    return {true, c.value, std::nullopt};
  }
  return {};
}

// Carries only the message; the harmonic and the window keep their defaults.
YieldWindowReading refused(std::string message) {
  YieldWindowReading r;
  r.message = std::move(message);
  return r;
}

std::string percent_text(double fraction) {
  return std::string(without_leading_blanks(format_number(fraction * kPercent, kPatternTwoDecimals))) + " %";
}

// "52.31 % (52.21 to 52.41 %)"
std::string share_text(const YieldFraction& f) {
  return percent_text(f.fraction) + " (" +
         std::string(without_leading_blanks(format_number(f.low * kPercent, kPatternTwoDecimals))) + " to " +
         percent_text(f.high) + ")";
}

// A value as the results show it, without its unit.
std::string value_text(ReactanceKind kind, double v) {
  std::string s(without_leading_blanks(effective_value_text(kind, v)));
  // Cuts at the last blank, where the unit begins: "1.50 pF" becomes "1.50". Without a blank rfind
  // gives npos and the text stays whole.
  return s.substr(0, s.rfind(' '));
}

// `text` is any callable that turns a double into a string, so that harmonics and Fres share one
// layout.
std::string three(const YieldPercentiles& p, const auto& text) {
  return text(p.p5) + " / " + text(p.p50) + " / " + text(p.p95);
}

// Pads to the common width so that the lines' values align: "Fres" gets three blanks. A longer
// text is neither cut nor padded.
std::string caption(std::string_view text) {
  std::string s(text);
  if (s.size() < kCaptionWidth) s.append(kCaptionWidth - s.size(), ' ');
  return s;
}

// With `legend`, the percentiles are followed by kPercentiles.
std::string harmonic_text(const HarmonicYield& h, bool legend) {
  const auto value = [&](double v) { return value_text(h.kind, v); };
  const std::string unit(kind_unit(h.kind));
  std::string s(without_leading_blanks(type_text(h.kind)));
  s += ' ' + share_text(h.verdict);
  // The percentiles exist only when h.value is set; otherwise the line says so instead of showing
  // numbers.
  s += h.value ? ", " + three(*h.value, value) + ' ' + unit + (legend ? std::string(kPercentiles) : std::string())
               : ", none keeps it";
  if (h.window && h.window_given) {
    s += "; window " + value(h.window_given->low) + " to " + value(h.window_given->high) + ' ' + unit + ": " +
         share_text(*h.window);
  }
  if (h.unresolved > 0) {
    s += "; " + std::to_string(h.unresolved) + (h.unresolved == 1 ? " board" : " boards") + " not evaluated";
  }
  return s;
}

}  // namespace

// Zero boards are refused, whereas a seed of 0 is valid.
std::optional<std::int64_t> read_yield_samples(std::string_view text) noexcept {
  return read_whole<std::int64_t>(text, 1, kMaxYieldSamples);
}

std::optional<std::uint64_t> read_yield_seed(std::string_view text) noexcept {
  return read_whole<std::uint64_t>(text, 0, kMaxYieldSeed);
}

// Built from the same constant as the reader's upper bound, so the rule shown and the rule applied
// change together.
std::string yield_samples_rule() {
  return "give the number of boards, a whole number from 1 to " + std::to_string(kMaxYieldSamples);
}

std::string yield_seed_rule() { return "give the seed, a whole number from 0 to " + std::to_string(kMaxYieldSeed); }

YieldWindowReading read_yield_window(std::string_view text) {
  const std::string_view typed = trim_spaces_and_tabs(text);
  const std::string shown = quoted(typed);
  constexpr std::string_view kEnter = "Enter the window such as 2fo=1.5pF:1.8pF or fo=10nH:12nH.";
  const std::size_t equals = typed.find('=');
  const WindowName* known = nullptr;
  if (equals != std::string_view::npos) {
    const std::string_view name = trim_spaces_and_tabs(typed.substr(0, equals));
    for (const WindowName& w : kWindowNames) {
      if (equal_ignoring_case(name, w.name)) known = &w;
    }
  }
  // Also the way out when there is no "=": the substr below relies on `equals` being a real
  // position.
  if (!known) return refused(concat({"The window ", shown, " does not begin with fo=, 2fo= or 3fo=. ", kEnter}));
  const std::string_view ends = typed.substr(equals + 1);
  const std::size_t colon = ends.find(':');
  if (colon == std::string_view::npos) {
    return refused(concat({"The window ", shown, " has no \":\" between its ends. ", kEnter}));
  }
  const WindowEnd low = read_end(ends.substr(0, colon));
  const WindowEnd high = read_end(ends.substr(colon + 1));
  if (!low.read || !high.read) {
    return refused(concat({"The window ", shown, " has an end that is not a capacitance or an inductance. ", kEnter}));
  }
  // One unit is enough: in "fo=10:12nH" the low end takes its kind from the high one.
  if (!low.kind && !high.kind) {
    return refused(concat({"The window ", shown,
                           " has no unit, so it does not say whether the network should act as a capacitor or an "
                           "inductor. ",
                           kEnter}));
  }
  if (low.kind && high.kind && *low.kind != *high.kind) {
    return refused(concat({"The window ", shown, " has one end in pF and the other in nH. ", kEnter}));
  }
  // Written as a negation so that a NaN low end is refused too. Equal ends pass.
  if (!(low.value >= 0) || low.value > high.value) {
    return refused(concat({"The window ", shown, " must run from a value at least 0 to one not below it."}));
  }
  YieldWindowReading r;
  r.harmonic = known->harmonic;
  // At least one end has a kind by now, and if both have one they agree, so either may supply it.
  r.window = {low.kind ? *low.kind : *high.kind, low.value, high.value};
  return r;
}

// A failed result gives no lines; otherwise a heading, a line per harmonic and the Fres line, in
// that order.
std::vector<std::string> yield_lines(const YieldResult& result) {
  std::vector<std::string> lines;
  if (!result.ok()) return lines;
  lines.push_back("Yield: " + std::to_string(result.samples) + " boards, " +
                  std::string(distribution_name(result.distribution)) + " within the tolerance, seed " +
                  std::to_string(result.seed));
  for (const HarmonicYield& h : result.harmonics) {
    // h.n counts from 1, the captions from 0.
    lines.push_back(caption(kHarmonicCaptions[static_cast<std::size_t>(h.n - 1)]) + harmonic_text(h, true));
  }
  std::string fres = caption(kResonanceName);
  if (result.resonance) {
    const auto ghz = [](double v) { return std::string(without_leading_blanks(format_number(v, kPatternTwoDecimals))); };
    fres += three(*result.resonance, ghz) + " GHz" + std::string(kPercentiles);
  } else {
    fres += "no board reaches it";
  }
  lines.push_back(fres);
  return lines;
}

// `harmonic` counts from 1; a failed result or a number out of range gives an empty text. The
// legend is left out here.
std::string yield_harmonic_text(const YieldResult& result, int harmonic) {
  if (!result.ok() || harmonic < 1 || harmonic > static_cast<int>(result.harmonics.size())) return {};
  return harmonic_text(result.harmonics[static_cast<std::size_t>(harmonic - 1)], false);
}

// Gives a request only for a successful, lossless analysis that has a tolerance. Fields not set
// here keep YieldRequest's defaults.
std::optional<YieldRequest> interactive_yield_request(const NetworkAnalysis& analysis) {
  if (!analysis.tolerance || !analysis.ok() || !analysis.quality.lossless()) return std::nullopt;
  YieldRequest request;
  request.network = analysis.inputs;
  request.lp_tolerance_percent = analysis.tolerance->lp_percent;
  request.cp_tolerance_percent = analysis.tolerance->cp_percent;
  request.samples = kInteractiveYieldBoards;
  return request;
}

// A result takes precedence. Without one, the text explains the absence only when a tolerance was
// given and losses rule the yield out; otherwise it is empty.
std::string interactive_yield_text(const NetworkAnalysis& analysis, const std::optional<YieldResult>& result,
                                   int harmonic) {
  if (result) return yield_harmonic_text(*result, harmonic);
  if (analysis.tolerance && !analysis.quality.lossless()) return std::string(kNoYieldWithLosses);
  return {};
}

}  // namespace veltrane
