// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string_view>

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
// Every control's font; the window's own font (Arial 12 pt bold) draws no text.
inline constexpr std::string_view kFontFamily = "Arial";
inline constexpr double kFontPoints = 9.75;
inline constexpr bool kFontBold = true;
inline constexpr std::string_view kWindowFontFamily = "Arial";
inline constexpr double kWindowFontPoints = 12;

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
};

using K = ControlKind;

inline constexpr std::array<Control, 25> kControls{{
    {"Lp_txt", K::text_field, 1680, 1200, 735, 405, "3.3", Align::centre, 0, "Lp (nH)"},
    {"Label1_0", K::label, 4200, 240, 975, 255, "Fo", Align::centre, 1, {}},
    {"Label2", K::label, 240, 1200, 1095, 375, "Lp (nH)", Align::right, 2, {}},
    {"Label3", K::label, 240, 1800, 1095, 375, "Cp (pF)", Align::right, 3, {}},
    {"Label1_1", K::label, 4320, 2640, 2175, 255, "Resonant Freq (GHz)", Align::centre, 4, {}},
    {"Label1_2", K::label, 5400, 240, 975, 255, "2 Fo", Align::centre, 5, {}},
    {"Label1_3", K::label, 6600, 240, 975, 255, "3 Fo", Align::centre, 6, {}},
    {"Label1_4", K::label, 240, 600, 1095, 375, "Freq (GHz)", Align::right, 7, {}},
    {"calc", K::button, 600, 2520, 1815, 375, "Calculate", Align::none, 8, {}},
    {"freq_txt", K::text_field, 1680, 600, 735, 405, "1.9", Align::centre, 9, "Freq (GHz)"},
    {"Cp_txt", K::text_field, 1680, 1800, 735, 405, "2.2", Align::centre, 10, "Cp (pF)"},
    {"fo_txt", K::text_field, 4200, 600, 975, 405, {}, Align::centre, 11, "Harmonics, Fo"},
    {"fo3_txt", K::text_field, 6600, 600, 975, 405, {}, Align::centre, 12, "Harmonics, 3 Fo"},
    {"fo2_txt", K::text_field, 5400, 600, 975, 405, {}, Align::centre, 13, "Harmonics, 2 Fo"},
    {"eff_txt", K::text_field, 4200, 1200, 975, 405, {}, Align::centre, 14, "Effective Value, Fo"},
    {"eff2_txt", K::text_field, 5400, 1200, 975, 405, {}, Align::centre, 15,
     "Effective Value, 2 Fo"},
    {"eff3_txt", K::text_field, 6600, 1200, 975, 405, {}, Align::centre, 16,
     "Effective Value, 3 Fo"},
    {"LC_txt", K::text_field, 4200, 1800, 975, 405, {}, Align::centre, 17, "Type, Fo"},
    {"LC2_txt", K::text_field, 5400, 1800, 975, 405, {}, Align::centre, 18, "Type, 2 Fo"},
    {"LC3_txt", K::text_field, 6600, 1800, 975, 405, {}, Align::centre, 19, "Type, 3 Fo"},
    {"Fres_txt", K::text_field, 6600, 2520, 975, 405, {}, Align::centre, 20,
     "Resonant Freq (GHz)"},
    {"Label4", K::label, 2760, 600, 1335, 375, "Harmonics", Align::right, 21, {}},
    {"Label5", K::label, 3000, 1080, 1095, 615, "Effective Value ", Align::right, 22, {}},
    {"Label6", K::label, 3000, 1920, 1095, 375, "Type ", Align::right, 23, {}},
    {"Image1", K::picture, 2520, 2280, 1980, 945, "circuit.gif", Align::none, -1, {}},
}};

// Twips to device-independent pixels (every value in the table is a multiple of 15).
constexpr int to_pixels(int twips) { return twips / kTwipsPerPixel; }

// The control named `name`, or nullptr.
constexpr const Control* find_control(std::string_view name) {
  for (const Control& c : kControls) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

}  // namespace veltrane::form
