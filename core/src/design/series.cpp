// SPDX-License-Identifier: MIT
// The E series of IEC 60063, typed as the standard lists them: several values
// (E24's 2.7 to 4.7 and 8.2, E192's 9.20) are not what rounding 10^(i/N) gives.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "veltrane/design.h"
#include "veltrane/texts.h"

namespace veltrane {
namespace {

constexpr std::array kE6{10, 15, 22, 33, 47, 68};

constexpr std::array kE12{10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};

constexpr std::array kE24{10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                          33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};

constexpr std::array kE48{100, 105, 110, 115, 121, 127, 133, 140, 147, 154, 162, 169,
                          178, 187, 196, 205, 215, 226, 237, 249, 261, 274, 287, 301,
                          316, 332, 348, 365, 383, 402, 422, 442, 464, 487, 511, 536,
                          562, 590, 619, 649, 681, 715, 750, 787, 825, 866, 909, 953};

constexpr std::array kE96{100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130,
                          133, 137, 140, 143, 147, 150, 154, 158, 162, 165, 169, 174,
                          178, 182, 187, 191, 196, 200, 205, 210, 215, 221, 226, 232,
                          237, 243, 249, 255, 261, 267, 274, 280, 287, 294, 301, 309,
                          316, 324, 332, 340, 348, 357, 365, 374, 383, 392, 402, 412,
                          422, 432, 442, 453, 464, 475, 487, 499, 511, 523, 536, 549,
                          562, 576, 590, 604, 619, 634, 649, 665, 681, 698, 715, 732,
                          750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976};

constexpr std::array kE192{100, 101, 102, 104, 105, 106, 107, 109, 110, 111, 113, 114,
                           115, 117, 118, 120, 121, 123, 124, 126, 127, 129, 130, 132,
                           133, 135, 137, 138, 140, 142, 143, 145, 147, 149, 150, 152,
                           154, 156, 158, 160, 162, 164, 165, 167, 169, 172, 174, 176,
                           178, 180, 182, 184, 187, 189, 191, 193, 196, 198, 200, 203,
                           205, 208, 210, 213, 215, 218, 221, 223, 226, 229, 232, 234,
                           237, 240, 243, 246, 249, 252, 255, 258, 261, 264, 267, 271,
                           274, 277, 280, 284, 287, 291, 294, 298, 301, 305, 309, 312,
                           316, 320, 324, 328, 332, 336, 340, 344, 348, 352, 357, 361,
                           365, 370, 374, 379, 383, 388, 392, 397, 402, 407, 412, 417,
                           422, 427, 432, 437, 442, 448, 453, 459, 464, 470, 475, 481,
                           487, 493, 499, 505, 511, 517, 523, 530, 536, 542, 549, 556,
                           562, 569, 576, 583, 590, 597, 604, 612, 619, 626, 634, 642,
                           649, 657, 665, 673, 681, 690, 698, 706, 715, 723, 732, 741,
                           750, 759, 768, 777, 787, 796, 806, 816, 825, 835, 845, 856,
                           866, 876, 887, 898, 909, 920, 931, 942, 953, 965, 976, 988};

static_assert(kE6.size() == 6 && kE12.size() == 12 && kE24.size() == 24);
static_assert(kE48.size() == 48 && kE96.size() == 96 && kE192.size() == 192);

// Powers of ten a double holds exactly.
constexpr double kExactPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10,
                                   1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPower = 22;

// mantissa × 10^exponent, correctly rounded: one operation on exact operands.
double scaled(int mantissa, int exponent) {
  const double m = mantissa;
  if (exponent >= 0) {
    return exponent <= kMaxExactPower ? m * kExactPowers[exponent] : m * std::pow(10.0, exponent);
  }
  return -exponent <= kMaxExactPower ? m / kExactPowers[-exponent] : m * std::pow(10.0, exponent);
}

// Two values are the same standard value when they agree to nine digits.
constexpr double kSameValue = 1e-9;

bool same_value(double a, double b) { return std::fabs(a - b) <= kSameValue * std::fabs(b); }

}  // namespace

std::string_view series_name(ESeries series) noexcept {
  switch (series) {
    case ESeries::E6: return "E6";
    case ESeries::E12: return "E12";
    case ESeries::E24: return "E24";
    case ESeries::E48: return "E48";
    case ESeries::E96: return "E96";
    case ESeries::E192: return "E192";
  }
  return "";
}

std::optional<ESeries> read_series(std::string_view text) noexcept {
  text = trim_spaces_and_tabs(text);
  if (!text.empty() && text.front() == 'e') {
    for (ESeries s : kAllSeries) {
      if (text.substr(1) == series_name(s).substr(1)) return s;
    }
  }
  for (ESeries s : kAllSeries) {
    if (text == series_name(s)) return s;
  }
  return std::nullopt;
}

std::span<const int> series_decade(ESeries series) noexcept {
  switch (series) {
    case ESeries::E6: return kE6;
    case ESeries::E12: return kE12;
    case ESeries::E24: return kE24;
    case ESeries::E48: return kE48;
    case ESeries::E96: return kE96;
    case ESeries::E192: return kE192;
  }
  return {};
}

int series_digits(ESeries series) noexcept {
  return series_decade(series).front() >= 100 ? 3 : 2;
}

std::vector<double> standard_values(ESeries series, PartRange range) {
  std::vector<double> values;
  if (!(range.min > 0) || !(range.min <= range.max) || !std::isfinite(range.max)) return values;
  const std::span<const int> decade = series_decade(series);
  // The exponent that puts the decade's first value at 10^k is k - (digits - 1).
  const int lead = series_digits(series) - 1;
  const int first = static_cast<int>(std::floor(std::log10(range.min))) - 1;
  const int last = static_cast<int>(std::floor(std::log10(range.max))) + 1;
  for (int k = first; k <= last; ++k) {
    for (const int mantissa : decade) {
      const double v = scaled(mantissa, k - lead);
      if (v >= range.min * (1 - kSameValue) && v <= range.max * (1 + kSameValue)) {
        values.push_back(v);
      }
    }
  }
  return values;
}

StandardNeighbours standard_neighbours(ESeries series, double value, PartRange range) {
  StandardNeighbours n;
  if (!std::isfinite(value)) return n;
  const std::vector<double> values = standard_values(series, range);
  const auto above = std::lower_bound(values.begin(), values.end(), value);
  if (above != values.end() && same_value(value, *above)) {
    n.below = n.above = *above;
    return n;
  }
  if (above != values.begin() && same_value(value, *(above - 1))) {
    n.below = n.above = *(above - 1);
    return n;
  }
  if (above != values.begin()) n.below = *(above - 1);
  if (above != values.end()) n.above = *above;
  return n;
}

}  // namespace veltrane
