// SPDX-License-Identifier: MIT
#include "veltrane/calculate.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "format_into.h"
#include "veltrane/network.h"
#include "veltrane/number_text.h"

namespace veltrane {
namespace {

constexpr NumberPattern kTwoDecimals = *read_pattern(kPatternTwoDecimals);
constexpr NumberPattern kOneDecimal = *read_pattern(kPatternOneDecimal);
constexpr NumberPattern kNoDecimals = *read_pattern(kPatternNoDecimals);

constexpr std::string_view kNotShown = " -- ";
constexpr std::string_view kPicofarad = " pF";
constexpr std::string_view kNanohenry = " nH";
constexpr std::string_view kCapacitive = " Cap";
constexpr std::string_view kInductive = " Ind";

constexpr double kOneDecimalFrom = 10.1;
constexpr double kNoDecimalsFrom = 100.1;

constexpr std::string_view kFieldCaption[] = {"Freq (GHz)", "Lp (nH)", "Cp (pF)"};
constexpr std::string_view kHarmonicCaption[] = {"Fo", "2 Fo", "3 Fo"};

// Texts are produced strictly in display order, so the count of produced
// texts says which fields hold a result.
class Producer {
 public:
  explicit Producer(DisplayTexts& texts) : texts_(texts) {}

  void put(std::string_view text) {
    (texts_.*kDisplayOrder[texts_.produced].text).assign(text);
    ++texts_.produced;
  }

  void put(double value, const NumberPattern& pattern, std::string_view suffix = {}) {
    char buffer[kMaxFormatted];
    put(format_into(buffer, value, pattern, suffix));
  }

  DisplayTexts fail(CalculateFailure failure, std::string message) {
    texts_.failure = failure;
    texts_.message = std::move(message);
    return std::move(texts_);
  }

 private:
  DisplayTexts& texts_;
};

std::string concat(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view part : parts) s += part;
  return s;
}

DisplayTexts input_failure(Producer& out, NumberStatus status, int field) {
  if (status == NumberStatus::too_large) {
    return out.fail(CalculateFailure::input_too_large,
                    concat({kFieldCaption[field],
                            " holds a number too large to calculate with. Enter a smaller "
                            "number."}));
  }
  return out.fail(CalculateFailure::input_too_small,
                  concat({kFieldCaption[field],
                          " holds a number too small to calculate with. Enter a larger number "
                          "or 0."}));
}

DisplayTexts evaluation_failure(Producer& out, const EvaluationFailure& failure,
                                bool frequency_missing) {
  const std::string_view where =
      failure.harmonic > 0 ? kHarmonicCaption[failure.harmonic - 1] : std::string_view{};
  switch (failure.operation) {
    case InvalidOperation::zero_frequency:
      if (frequency_missing) {
        return out.fail(CalculateFailure::no_frequency,
                        "Freq (GHz) holds no number. Enter the fundamental frequency in GHz.");
      }
      return out.fail(CalculateFailure::zero_frequency,
                      "The frequency is 0. Enter a frequency other than 0.");
    case InvalidOperation::zero_susceptance:
      return out.fail(CalculateFailure::resonance_at_harmonic,
                      concat({"The network is exactly at resonance at ", where,
                              ", so its effective value has no finite value. Change the "
                              "frequency, Lp or Cp slightly."}));
    case InvalidOperation::square_root_of_negative:
      return out.fail(CalculateFailure::opposite_signs,
                      "Exactly one of Lp and Cp is negative, so there is no resonant frequency. "
                      "Give Lp and Cp the same sign.");
    case InvalidOperation::underflow:
      return out.fail(CalculateFailure::too_small,
                      "The values are too small to calculate with. Enter larger values.");
    case InvalidOperation::overflow:
    case InvalidOperation::non_finite_input:
    case InvalidOperation::none:
      break;
  }
  return out.fail(CalculateFailure::too_large,
                  "The values are too large to calculate with. Enter smaller values.");
}

}  // namespace

DisplayTexts run_calculate(std::string_view freq_text, std::string_view lp_text,
                           std::string_view cp_text) {
  DisplayTexts texts;
  Producer out(texts);

  const ParsedNumber freq = parse_number(freq_text);
  if (freq.status == NumberStatus::too_large || freq.status == NumberStatus::too_small) {
    return input_failure(out, freq.status, 0);
  }
  const double f = freq.value;
  out.put(f, kTwoDecimals);
  for (const double n : {2.0, 3.0}) {
    const double fn = f * n;
    if (!std::isfinite(fn)) return evaluation_failure(out, {InvalidOperation::overflow}, false);
    out.put(fn, kTwoDecimals);
  }

  const ParsedNumber lp = parse_number(lp_text);
  if (lp.status == NumberStatus::too_large || lp.status == NumberStatus::too_small) {
    return input_failure(out, lp.status, 1);
  }
  const ParsedNumber cp = parse_number(cp_text);
  if (cp.status == NumberStatus::too_large || cp.status == NumberStatus::too_small) {
    return input_failure(out, cp.status, 2);
  }

  const NetworkResult result = evaluate_network({f, lp.value, cp.value});
  const bool frequency_missing = freq.status == NumberStatus::no_number;
  if (!result.ok() && result.failure.step != EvaluationStep::effective_value) {
    return evaluation_failure(out, result.failure, frequency_missing);
  }

  if (result.resonance_shown) {
    out.put(result.Fres, kTwoDecimals);
  } else {
    out.put(kNotShown);
  }

  for (int n = 0; n < 3; ++n) {
    if (!result.ok() && result.failure.harmonic == n + 1) {
      return evaluation_failure(out, result.failure, frequency_missing);
    }
    const HarmonicResult& h = result.harmonics[static_cast<std::size_t>(n)];
    if (h.kind == ReactanceKind::Capacitive) {
      out.put(h.value, kTwoDecimals, kPicofarad);
      out.put(kCapacitive);
    } else {
      const NumberPattern& pattern = h.value < kOneDecimalFrom   ? kTwoDecimals
                                     : h.value < kNoDecimalsFrom ? kOneDecimal
                                                                 : kNoDecimals;
      out.put(h.value, pattern, kNanohenry);
      out.put(kInductive);
    }
  }
  return texts;
}

}  // namespace veltrane
