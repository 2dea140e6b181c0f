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
constexpr Suffix kPicofarad(" pF");
constexpr Suffix kNanohenry(" nH");
constexpr std::string_view kCapacitive = " Cap";
constexpr std::string_view kInductive = " Ind";

constexpr double kOneDecimalFrom = 10.1;
constexpr double kNoDecimalsFrom = 100.1;

constexpr std::string_view kFieldCaption[] = {"Freq (GHz)", "Lp (nH)", "Cp (pF)"};
constexpr std::string_view kHarmonicCaption[] = {"Fo", "2 Fo", "3 Fo"};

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

  DisplayTexts finish(Failure failure = {}) const {
    return DisplayTexts{std::string(texts_[0]), std::string(texts_[1]), std::string(texts_[2]),
                        std::string(texts_[3]), std::string(texts_[4]), std::string(texts_[5]),
                        std::string(texts_[6]), std::string(texts_[7]), std::string(texts_[8]),
                        std::string(texts_[9]), produced_, failure.cause,
                        std::move(failure.message)};
  }

 private:
  static constexpr std::size_t kFormattedTexts = 7;  // frequencies, Fres, three values

  std::array<std::string_view, kDisplayOrder.size()> texts_{};
  std::size_t produced_ = 0;
  char buffers_[kFormattedTexts][kMaxFormatted];
  std::size_t formatted_ = 0;
};

std::string concat(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view part : parts) s += part;
  return s;
}

bool beyond_range(const ParsedNumber& n) {
  return n.status == NumberStatus::too_large || n.status == NumberStatus::too_small;
}

Failure input_failure(NumberStatus status, int field) {
  if (status == NumberStatus::too_large) {
    return Failure{CalculateFailure::input_too_large,
                    concat({kFieldCaption[field],
                            " holds a number too large to calculate with. Enter a smaller "
                            "number."})};
  }
  return Failure{CalculateFailure::input_too_small,
                  concat({kFieldCaption[field],
                          " holds a number too small to calculate with. Enter a larger number "
                          "or 0."})};
}

Failure evaluation_failure(const EvaluationFailure& failure, bool frequency_missing) {
  const std::string_view where =
      failure.harmonic > 0 ? kHarmonicCaption[failure.harmonic - 1] : std::string_view{};
  switch (failure.operation) {
    case InvalidOperation::zero_frequency:
      if (frequency_missing) {
        return Failure{CalculateFailure::no_frequency,
                        "Freq (GHz) holds no number. Enter the fundamental frequency in GHz."};
      }
      return Failure{CalculateFailure::zero_frequency,
                      "The frequency is 0. Enter a frequency other than 0."};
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

}  // namespace

DisplayTexts run_calculate(std::string_view freq_text, std::string_view lp_text,
                           std::string_view cp_text) {
  Outputs out;

  const ParsedNumber freq = parse_number(freq_text);
  if (beyond_range(freq)) {
    return out.finish(input_failure(freq.status, 0));
  }
  const double f = freq.value;
  out.put(f, kTwoDecimals);
  for (const double n : {2.0, 3.0}) {
    const double fn = f * n;
    if (!std::isfinite(fn)) return out.finish(evaluation_failure({InvalidOperation::overflow}, false));
    out.put(fn, kTwoDecimals);
  }

  const ParsedNumber lp = parse_number(lp_text);
  if (beyond_range(lp)) {
    return out.finish(input_failure(lp.status, 1));
  }
  const ParsedNumber cp = parse_number(cp_text);
  if (beyond_range(cp)) {
    return out.finish(input_failure(cp.status, 2));
  }

  const NetworkResult result = evaluate_network({f, lp.value, cp.value});
  const bool frequency_missing = freq.status == NumberStatus::no_number;
  if (!result.ok() && result.failure.step != EvaluationStep::effective_value) {
    return out.finish(evaluation_failure(result.failure, frequency_missing));
  }

  if (result.resonance_shown) {
    out.put(result.Fres, kTwoDecimals);
  } else {
    out.put(kNotShown);
  }

  for (int n = 0; n < 3; ++n) {
    if (!result.ok() && result.failure.harmonic == n + 1) {
      return out.finish(evaluation_failure(result.failure, frequency_missing));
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
  return out.finish();
}

}  // namespace veltrane
