// SPDX-License-Identifier: MIT
#include "veltrane/calculate.h"

#include <cmath>
#include <optional>
#include <utility>

#include "texts/effective_value.h"
#include "texts/messages.h"
#include "veltrane/network.h"
#include "veltrane/number_text.h"
#include "veltrane/texts.h"

namespace veltrane {
namespace {

using messages::concat;
using messages::quoted;
using messages::shown;


struct Failure {
  CalculateFailure cause = CalculateFailure::none;
  std::string message;
};

// Texts are produced strictly in display order, so the count of produced texts
// says which fields hold a result. They are collected as views (into local
// buffers or literals) and become strings once, in the returned DisplayTexts.
class Outputs {
 public:
  void put(std::string_view text) { texts_[produced_++] = text; }

  [[gnu::always_inline]] void put(double value, const NumberPattern& pattern,
                                  const Suffix& suffix = {}) {
    put(format_into(buffers_[formatted_++], value, pattern, suffix));
  }

  DisplayTexts finish(InputReading&& reading, Failure failure = {}) const {
    return DisplayTexts{std::string(texts_[0]), std::string(texts_[1]), std::string(texts_[2]),
                        std::string(texts_[3]), std::string(texts_[4]), std::string(texts_[5]),
                        std::string(texts_[6]), std::string(texts_[7]), std::string(texts_[8]),
                        std::string(texts_[9]), produced_, failure.cause,
                        std::move(failure.message), std::move(reading)};
  }

 private:
  static constexpr std::size_t kFormattedTexts = 7;  // frequencies, Fres, three values

  std::array<std::string_view, kDisplayOrder.size()> texts_{};
  std::size_t produced_ = 0;
  char buffers_[kFormattedTexts][kMaxFormatted];
  std::size_t formatted_ = 0;
};

// Whether the text read ends in a unit (a letter, or the last byte of µ),
// not in the number's digits or point.
bool ends_in_unit(std::string_view understood) {
  if (understood.empty()) return false;
  const char last = understood.back();
  const bool ascii_letter = (last >= 'a' && last <= 'z') || (last >= 'A' && last <= 'Z');
  return ascii_letter || static_cast<unsigned char>(last) >= 0x80;
}

// "Enter an inductance, such as 3.3, 3.3nH or 3n3."
std::string enter_field(std::size_t field) {
  return concat({"Enter ", kInputFields[field].what, ", such as ", kInputFields[field].examples, "."});
}

// "Enter a number such as 3.3, 3.3nH or 3n3."
std::string enter_number(std::size_t field) {
  return concat({"Enter a number such as ", kInputFields[field].examples, "."});
}

// `digits` without its grouping commas or blanks.
std::string without_grouping(std::string_view digits) {
  std::string s;
  for (const char ch : digits) {
    if ((ch >= '0' && ch <= '9') || ch == '-' || ch == '+') s += ch;
  }
  return s;
}

// A number with a decimal comma as it reads with a point, trailing zeros
// dropped ("1,900" is 1.9, "1,000" is 1).
std::string with_decimal_point(std::string_view digits) {
  std::string s(digits);
  const std::size_t comma = s.find(',');
  s[comma] = '.';
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// Why grouped digits are refused, and the numbers they may mean.
std::string grouping_failure(const ParsedNumber& n, std::size_t field) {
  const std::string_view grouped = n.understood;
  const std::string joined = shown(without_grouping(grouped));
  const std::string head = concat({kInputFields[field].caption, " holds ", quoted(n.typed), ": "});
  const std::size_t comma = grouped.find(',');
  if (comma == std::string_view::npos) {
    const std::string first =
        shown(without_grouping(grouped.substr(0, grouped.find_first_not_of("+-0123456789"))));
    return concat({head, shown(grouped), " may mean ", joined, " (digits grouped) or ", first,
                   " and a second number; write ", joined, " or ", first, "."});
  }
  if (grouped.find(',', comma + 1) != std::string_view::npos) {
    return concat({head, shown(grouped), " groups digits with commas; write ", joined, "."});
  }
  const std::string decimal = shown(with_decimal_point(grouped));
  return concat({head, shown(grouped), " may mean ", joined, " (digits grouped) or ", decimal,
                 " (a decimal comma); write ", joined, " or ", decimal, "."});
}

std::string utf8_failure(std::string_view byte, std::size_t field) {
  constexpr char kHex[] = "0123456789ABCDEF";
  const auto value = static_cast<unsigned char>(byte[0]);
  const char hex[] = {'0', 'x', kHex[value >> 4], kHex[value & 0xF]};
  // 0xB5 is the micro sign in the Windows and ISO 8859-1 code pages, 0xE6 in
  // the DOS console's.
  const bool micro = value == 0xB5 || value == 0xE6;
  return concat({kInputFields[field].caption, " cannot be read: byte ", std::string_view(hex, 4),
                 " is not UTF-8", micro ? "; type \u00b5 or u." : ". ",
                 micro ? std::string_view{} : enter_number(field)});
}

// Why a field's text cannot be read, or a failure with cause none.
Failure input_failure(const ParsedNumber& n, std::size_t field) {
  const std::string_view caption = kInputFields[field].caption;
  switch (n.status) {
    case NumberStatus::ok:
    case NumberStatus::no_number:
      return {};
    case NumberStatus::too_large:
      return Failure{CalculateFailure::input_too_large,
                     concat({caption,
                             " holds a number too large to calculate with. Enter a smaller "
                             "number."})};
    case NumberStatus::too_small:
      return Failure{CalculateFailure::input_too_small,
                     concat({caption,
                             " holds a number too small to calculate with. Enter a larger number "
                             "or 0."})};
    case NumberStatus::wrong_unit:
      return Failure{CalculateFailure::wrong_unit,
                     concat({caption, " holds \"", n.unit, "\", a unit of ",
                             quantity_name(n.unit_quantity), ". ",
                             enter_field(field)})};
    case NumberStatus::not_understood:
      if (n.understood.empty()) {
        return Failure{CalculateFailure::not_understood,
                       concat({caption, " holds ", quoted(n.typed),
                               ", which does not begin with a number. ", enter_number(field)})};
      }
      // After a unit nothing may come, whatever it is ("3.3 n H", "2.2pF (C1)").
      if (ends_in_unit(n.understood)) {
        return Failure{CalculateFailure::not_understood,
                       concat({caption, " holds ", quoted(n.typed), ": after ", shown(n.understood),
                               " comes ", quoted(n.rest), ", and nothing may follow the unit. ",
                               enter_number(field)})};
      }
      return Failure{CalculateFailure::not_understood,
                     concat({caption, " holds ", quoted(n.typed), ": after ", shown(n.understood),
                             " comes ", quoted(n.rest), ", which is not a unit of ",
                             quantity_name(kInputFields[field].quantity), ". ",
                             enter_number(field)})};
    case NumberStatus::grouped_digits:
      return Failure{CalculateFailure::ambiguous_number, grouping_failure(n, field)};
    case NumberStatus::mixed_separators:
      return Failure{CalculateFailure::ambiguous_number,
                     concat({caption, " holds ", quoted(n.typed),
                             ", with both \".\" and \",\"; write the number with one decimal "
                             "point and no grouping of digits. ",
                             enter_number(field)})};
    case NumberStatus::not_utf8:
      return Failure{CalculateFailure::not_utf8, utf8_failure(n.rest, field)};
    case NumberStatus::unknown_unit:
      break;
  }
  return Failure{CalculateFailure::wrong_unit,
                 concat({caption, " holds \"", n.unit, "\", which is not one of its units (",
                         unit_list(kInputFields[field].quantity), "). ", enter_field(field)})};
}

Failure evaluation_failure(const EvaluationFailure& failure, bool frequency_missing) {
  const std::string_view where = harmonic_caption(failure.harmonic);
  switch (failure.operation) {
    case InvalidOperation::zero_frequency:
      if (frequency_missing) {
        return Failure{CalculateFailure::no_frequency, messages::no_frequency()};
      }
      return Failure{CalculateFailure::zero_frequency, std::string(messages::zero_frequency())};
    case InvalidOperation::negative_frequency:
      return Failure{CalculateFailure::negative_frequency,
                     std::string(messages::negative_frequency())};
    case InvalidOperation::zero_susceptance:
      return Failure{CalculateFailure::resonance_at_harmonic,
                      concat({"The network is exactly at resonance at ", where,
                              ", so its effective value has no finite value. Change the "
                              "frequency, Lp or Cp slightly."})};
    case InvalidOperation::square_root_of_negative:
      return Failure{CalculateFailure::opposite_signs,
                      "Exactly one of Lp and Cp is negative, so there is no resonant frequency. "
                      "Give Lp and Cp the same sign."};
    case InvalidOperation::underflow:
    case InvalidOperation::tiny_divisor:
      return Failure{CalculateFailure::too_small,
                      "The values are too small to calculate with. Enter larger values."};
    case InvalidOperation::overflow:
    case InvalidOperation::non_finite_input:
    case InvalidOperation::none:
      break;
  }
  return Failure{CalculateFailure::too_large,
                  "The values are too large to calculate with. Enter smaller values."};
}

// Fres_txt and the harmonics' texts of the lossy network. The lossless
// network exactly at resonance at a harmonic is no failure here: the lossy
// susceptance decides, and only a lossy susceptance of exactly 0 is.
Failure put_with_losses(Outputs& out, const NetworkInputs& inputs, const NetworkResult& result,
                        const QualityFactors& quality, bool frequency_missing) {
  if (!result.ok() && result.failure.operation != InvalidOperation::zero_susceptance) {
    return evaluation_failure(result.failure, frequency_missing);
  }
  const std::optional<double> fres = resonant_frequency(inputs.Lp, inputs.Cp);
  if (fres) {
    out.put(*fres, kTwoDecimals);
  } else {
    out.put(kNotShown);
  }
  for (int n = 1; n <= 3; ++n) {
    const std::optional<Immittance> at = immittance_at(inputs, result, quality, n);
    const std::optional<HarmonicResult> h =
        at ? effective_value_with_losses(inputs, *at, n) : std::nullopt;
    if (!h) {
      const bool at_resonance = at && at->susceptance_s && *at->susceptance_s == 0;
      return evaluation_failure(
          {at_resonance ? InvalidOperation::zero_susceptance : InvalidOperation::overflow,
           EvaluationStep::effective_value, n},
          false);
    }
    const EffectiveValueForm form = effective_value_form(h->kind, h->value);
    out.put(h->value, form.pattern, form.unit);
    out.put(form.type);
  }
  return {};
}

}  // namespace

InputReading read_inputs(const InputTexts& texts) {
  InputReading reading;
  for (std::size_t field = 0; field < kInputFields.size(); ++field) {
    const InputField& input = kInputFields[field];
    const ParsedNumber n = parse_number(texts[field], input.quantity);
    Failure failure = input_failure(n, field);
    if (failure.cause != CalculateFailure::none) {
      reading.failure = failure.cause;
      reading.message = std::move(failure.message);
      reading.failed_field = static_cast<int>(field);
      return reading;
    }
    reading.inputs.*input.member = n.value;
    if (input.quantity == Quantity::frequency) {
      reading.frequency_missing = n.status == NumberStatus::no_number;
    }
  }
  return reading;
}

DisplayTexts run_calculate(const InputTexts& texts) { return run_calculate(texts, {}); }

DisplayTexts run_calculate(const InputTexts& texts, const QualityFactors& given) {
  const QualityFactors quality = valid_quality_factors(given);
  Outputs out;
  InputReading reading = read_inputs(texts);
  const auto stop = [&out, &reading](Failure failure) {
    return out.finish(std::move(reading), std::move(failure));
  };
  const auto reading_failure = [&reading] { return Failure{reading.failure, reading.message}; };
  if (reading.failed_field == static_cast<int>(input_index(Quantity::frequency))) {
    return stop(reading_failure());
  }

  // The frequency outputs come from the frequency alone, before Lp and Cp.
  const double f = reading.inputs.freq;
  out.put(f, kTwoDecimals);
  for (const double n : {2.0, 3.0}) {
    const double fn = f * n;
    if (!std::isfinite(fn)) return stop(evaluation_failure({InvalidOperation::overflow}, false));
    out.put(fn, kTwoDecimals);
  }
  if (!reading.ok()) return stop(reading_failure());

  const NetworkResult result = evaluate_network(reading.inputs);
  const bool frequency_missing = reading.frequency_missing;
  if (!quality.lossless()) return stop(put_with_losses(out, reading.inputs, result, quality, frequency_missing));
  if (!result.ok() && result.failure.step != EvaluationStep::effective_value) {
    return stop(evaluation_failure(result.failure, frequency_missing));
  }

  if (result.resonance_shown) {
    out.put(result.Fres, kTwoDecimals);
  } else {
    out.put(kNotShown);
  }

  for (int n = 0; n < 3; ++n) {
    if (!result.ok() && result.failure.harmonic == n + 1) {
      return stop(evaluation_failure(result.failure, frequency_missing));
    }
    const HarmonicResult& h = result.harmonics[static_cast<std::size_t>(n)];
    const EffectiveValueForm form = effective_value_form(h.kind, h.value);
    out.put(h.value, form.pattern, form.unit);
    out.put(form.type);
  }
  return stop({});
}

}  // namespace veltrane
