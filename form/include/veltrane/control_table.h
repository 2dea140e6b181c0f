// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "veltrane/calculate.h"
#include "veltrane/number_text.h"
#include "veltrane/texts.h"

namespace veltrane::form {

// The calculator window as plain data: every front-end renders this one table.
// Layout is given in twips; 15 twips make one device-independent pixel.
inline constexpr int kTwipsPerPixel = 15;
inline constexpr int kClientWidthTwips = 7920;
inline constexpr int kClientHeightTwips = 3255;
// Where the client area first appears on the screen.
inline constexpr int kStartLeftTwips = 3510;
inline constexpr int kStartTopTwips = 4710;

inline constexpr std::string_view kCaption = "Veltrane";
inline constexpr std::string_view kIconFile = "veltrane.ico";  // in resources/
// Every control's font.
inline constexpr std::string_view kFontFamily = "Arial";
inline constexpr double kFontPoints = 9.75;
inline constexpr bool kFontBold = true;

enum class ControlKind { text_field, label, button, picture };
enum class Align { centre, right, none };

struct Control {
  std::string_view name;  // objectName; the Label1 group as "Label1_<index>"
  ControlKind kind;
  int left, top, width, height;  // twips
  std::string_view caption;      // initial text or caption; a picture's file in resources/
  Align align;
  int tab_order;                   // -1: takes no part in the tab order
  std::string_view accessible;     // what a screen reader announces for a field
  std::optional<Quantity> input;   // an input field: what it holds; empty for any other control
};

using K = ControlKind;

inline constexpr auto kControls = std::to_array<Control>({
    {"Lp_txt", K::text_field, 1680, 1200, 735, 405, "3.3", Align::centre, 0, kInputFields[1].caption, Quantity::inductance},
    {"Label1_0", K::label, 4200, 240, 975, 255, kHarmonicCaptions[0], Align::centre, 1, {}, {}},
    {"Label2", K::label, 240, 1200, 1095, 375, kInputFields[1].caption, Align::right, 2, {}, {}},
    {"Label3", K::label, 240, 1800, 1095, 375, kInputFields[2].caption, Align::right, 3, {}, {}},
    {"Label1_1", K::label, 4320, 2640, 2175, 255, kResonanceCaption, Align::centre, 4, {}, {}},
    {"Label1_2", K::label, 5400, 240, 975, 255, kHarmonicCaptions[1], Align::centre, 5, {}, {}},
    {"Label1_3", K::label, 6600, 240, 975, 255, kHarmonicCaptions[2], Align::centre, 6, {}, {}},
    {"Label1_4", K::label, 240, 600, 1095, 375, kInputFields[0].caption, Align::right, 7, {}, {}},
    {"calc", K::button, 600, 2520, 1815, 375, "Calculate", Align::none, 8, {}, {}},
    {"freq_txt", K::text_field, 1680, 600, 735, 405, "1.9", Align::centre, 9, kInputFields[0].caption, Quantity::frequency},
    {"Cp_txt", K::text_field, 1680, 1800, 735, 405, "2.2", Align::centre, 10, kInputFields[2].caption, Quantity::capacitance},
    {"fo_txt", K::text_field, 4200, 600, 975, 405, {}, Align::centre, 11, display_field("fo_txt")->label, {}},
    {"fo3_txt", K::text_field, 6600, 600, 975, 405, {}, Align::centre, 12, display_field("fo3_txt")->label, {}},
    {"fo2_txt", K::text_field, 5400, 600, 975, 405, {}, Align::centre, 13, display_field("fo2_txt")->label, {}},
    {"eff_txt", K::text_field, 4200, 1200, 975, 405, {}, Align::centre, 14, display_field("eff_txt")->label, {}},
    {"eff2_txt", K::text_field, 5400, 1200, 975, 405, {}, Align::centre, 15,
     display_field("eff2_txt")->label, {}},
    {"eff3_txt", K::text_field, 6600, 1200, 975, 405, {}, Align::centre, 16,
     display_field("eff3_txt")->label, {}},
    {"LC_txt", K::text_field, 4200, 1800, 975, 405, {}, Align::centre, 17, display_field("LC_txt")->label, {}},
    {"LC2_txt", K::text_field, 5400, 1800, 975, 405, {}, Align::centre, 18, display_field("LC2_txt")->label, {}},
    {"LC3_txt", K::text_field, 6600, 1800, 975, 405, {}, Align::centre, 19, display_field("LC3_txt")->label, {}},
    {"Fres_txt", K::text_field, 6600, 2520, 975, 405, {}, Align::centre, 20,
     display_field("Fres_txt")->label, {}},
    {"Label4", K::label, 2760, 600, 1335, 375, kHarmonicsCaption, Align::right, 21, {}, {}},
    {"Label5", K::label, 3000, 1080, 1095, 615, kEffectiveValueCaption, Align::right, 22, {}, {}},
    {"Label6", K::label, 3000, 1920, 1095, 375, kTypeCaption, Align::right, 23, {}, {}},
    {"Image1", K::picture, 2520, 2280, 1980, 945, "circuit.gif", Align::none, -1, {}, {}},
});

// Each of the core's input fields has exactly one text field in the table,
// and every input control is one of those fields.
constexpr bool one_control_per_input_field() {
  std::array<int, kInputFields.size()> controls{};
  for (const Control& c : kControls) {
    if (!c.input) continue;
    if (c.kind != ControlKind::text_field) return false;
    const std::size_t field = input_index(*c.input);
    if (field == kInputFields.size()) return false;
    ++controls[field];
  }
  for (const int count : controls) {
    if (count != 1) return false;
  }
  return true;
}
static_assert(one_control_per_input_field(),
              "each of the core's input fields has one field in the table");

// Twips to device-independent pixels (every value in the table is a multiple of 15).
constexpr int to_pixels(int twips) { return twips / kTwipsPerPixel; }

}  // namespace veltrane::form
