// SPDX-License-Identifier: MIT
// The captions the calculator window shows, for every front-end and every
// text that names a field or a row: each written once here.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace veltrane {

// The captions of the three harmonics, Fo first.
inline constexpr std::array<std::string_view, 3> kHarmonicCaptions{"Fo", "2 Fo", "3 Fo"};

// The caption of harmonic n (1, 2 or 3): "Fo", "2 Fo", "3 Fo". Empty for any
// other n.
constexpr std::string_view harmonic_caption(int n) noexcept {
  return n >= 1 && n <= 3 ? kHarmonicCaptions[static_cast<std::size_t>(n - 1)] : std::string_view{};
}

// The rows of the window's grid and its resonance field, as the window shows
// them (two with a trailing blank).
inline constexpr std::string_view kHarmonicsCaption = "Harmonics";
inline constexpr std::string_view kEffectiveValueCaption = "Effective Value ";
inline constexpr std::string_view kTypeCaption = "Type ";
inline constexpr std::string_view kResonanceCaption = "Resonant Freq (GHz)";

// A caption without the blanks it ends with, as it reads inside a label:
// "Effective Value" for "Effective Value ".
constexpr std::string_view caption_words(std::string_view caption) noexcept {
  while (!caption.empty() && caption.back() == ' ') caption.remove_suffix(1);
  return caption;
}

// Text joined from parts at compile time, for labels made of captions:
// an `inline constexpr JoinedText<N>` holds the characters, view() reads them.
template <std::size_t Capacity>
struct JoinedText {
  std::array<char, Capacity> chars{};
  std::size_t size = 0;

  constexpr JoinedText(std::initializer_list<std::string_view> parts) {
    for (const std::string_view part : parts) {
      for (const char c : part) chars[size++] = c;  // too long: not a constant expression
    }
  }
  constexpr std::string_view view() const noexcept { return {chars.data(), size}; }
};

inline constexpr std::size_t kLabelCapacity = 48;

// "<row>, <harmonic n>" ("Effective Value, 2 Fo"), the label of a grid cell,
// for `row` a caption above and n 1, 2 or 3.
template <const std::string_view& Row, int N>
inline constexpr JoinedText<kLabelCapacity> kCellLabel{caption_words(Row), ", ",
                                                       harmonic_caption(N)};

}  // namespace veltrane
