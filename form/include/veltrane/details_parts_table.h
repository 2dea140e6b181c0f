// SPDX-License-Identifier: MIT
// The Parts section of the details window, below its buttons: for each part
// its parasitic fields, "Load measured part…" and "Clear", the line that
// says what the part is, and the notes of the harmonics. In twips, in tab
// order after the details table's controls.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "veltrane/details_table.h"
#include "veltrane/part_field_table.h"

namespace veltrane::form {

enum class PartsKind {
  label,         // a caption
  field,         // a parasitic field
  load_button,   // chooses a measured file through the platform's open dialog
  clear_button,  // returns to the ideal part
  line,          // the part's line ("Cp: measured, cap.s2p (2.21 pF at 100 MHz)")
  notes,         // the notes of the harmonics, one a line
};

struct DetailsPartControl {
  std::string_view name;  // objectName; the child window's id follows the details table's
  PartsKind kind;
  int left, top, width, height;  // twips
  std::string_view caption;
  std::string_view accessible;
  PartRole role = PartRole::inductor;
  PartField field = PartField::cpar;
};

// The window is this much taller than the details table's own height.
inline constexpr int kDetailsPartsHeightTwips = 2340;  // 156 px

namespace parts_layout {
inline constexpr int kTop = kDetailsHeightTwips;  // the section starts below the buttons
inline constexpr int kRowHeight = 345;            // 23 px, as the details rows
inline constexpr int kCaptionLeft = 120, kCaptionWidth = 600;
inline constexpr int kRoleLeft = 780, kRoleWidth = 360;
inline constexpr int kLabelLeft[3] = {1200, 3120, 5040}, kLabelWidth = 540;
inline constexpr int kFieldLeft[3] = {1800, 3720, 5640}, kFieldWidth = 1200;
inline constexpr int kLoadLeft = 7080, kLoadWidth = 2400;
inline constexpr int kClearLeft = 9600, kClearWidth = 1050;
inline constexpr int kButtonHeight = 375;
inline constexpr int kLineLeft = 1200, kLineWidth = 12240, kLineHeight = 300;
inline constexpr int kRowTop[2] = {kTop + 60, kTop + 840};  // each part's fields
inline constexpr int kLineDrop = 420;                        // its line below them
inline constexpr int kNotesTop = kTop + 1620, kNotesHeight = 600;
}  // namespace parts_layout

namespace pl = parts_layout;

// One part's row: its caption, its three fields with their captions, its
// buttons, and its line below.
constexpr std::array<DetailsPartControl, 10> details_part_row(std::size_t row) {
  const MeasuredPartControl& m = kMeasuredPartControls[row];
  const int top = pl::kRowTop[row];
  std::array<DetailsPartControl, 10> out{};
  std::size_t next = 0;
  out[next++] = {m.caption_name, PartsKind::label, pl::kRoleLeft, top + 45, pl::kRoleWidth, pl::kRowHeight,
                 m.caption, {}, m.role};
  std::size_t column = 0;
  for (const PartFieldControl& f : kPartFieldControls) {
    if (f.field < m.first || f.field > m.last) continue;
    out[next++] = {f.label_name, PartsKind::label, pl::kLabelLeft[column], top + 45, pl::kLabelWidth,
                   pl::kRowHeight, f.label, {}, m.role, f.field};
    out[next++] = {f.window_name, PartsKind::field, pl::kFieldLeft[column], top, pl::kFieldWidth, pl::kRowHeight,
                   {}, f.accessible, m.role, f.field};
    ++column;
  }
  out[next++] = {m.load_name, PartsKind::load_button, pl::kLoadLeft, top - 15, pl::kLoadWidth, pl::kButtonHeight,
                 kLoadMeasuredPartCaption, m.accessible, m.role};
  out[next++] = {m.clear_name, PartsKind::clear_button, pl::kClearLeft, top - 15, pl::kClearWidth,
                 pl::kButtonHeight, kClearMeasuredPartCaption, m.clear_accessible, m.role};
  out[next++] = {m.line_id, PartsKind::line, pl::kLineLeft, top + pl::kLineDrop, pl::kLineWidth, pl::kLineHeight,
                 {}, m.line_accessible, m.role};
  return out;
}

template <std::size_t... Sizes>
constexpr std::array<DetailsPartControl, (Sizes + ...)> joined_part_controls(
    const std::array<DetailsPartControl, Sizes>&... parts) {
  std::array<DetailsPartControl, (Sizes + ...)> all{};
  std::size_t next = 0;
  const auto append = [&](const auto& part) {
    for (const DetailsPartControl& c : part) all[next++] = c;
  };
  (append(parts), ...);
  return all;
}

inline constexpr int kPartsNoteLeft = pl::kClearLeft + pl::kClearWidth + 180;

// The caption of the section and what blank fields mean, then each part, then the notes.
inline constexpr auto kDetailsPartControls = joined_part_controls(
    std::array<DetailsPartControl, 1>{{{"parts_lbl", PartsKind::label, pl::kCaptionLeft, pl::kRowTop[0] + 45,
                                        pl::kCaptionWidth, pl::kRowHeight, kPartsGroupCaption, {}}}},
    details_part_row(0), details_part_row(1),
    std::array<DetailsPartControl, 2>{{
        {"partsnote_lbl", PartsKind::label, kPartsNoteLeft, pl::kRowTop[0] + 45,
         kDetailsGridWidthTwips - 120 - kPartsNoteLeft, pl::kRowHeight, kPartsBlankNote, {}},
        {"partnotes_lbl", PartsKind::notes, pl::kLineLeft, pl::kNotesTop, pl::kLineWidth, pl::kNotesHeight, {},
         "Notes on the parts"},
    }});

// The index of the Parts control named `name`, or the table's size.
constexpr std::size_t details_part_index(std::string_view name) {
  for (std::size_t i = 0; i < kDetailsPartControls.size(); ++i) {
    if (kDetailsPartControls[i].name == name) return i;
  }
  return kDetailsPartControls.size();
}

// The texts of the parasitic fields, by PartField; `text_of(i)` gives the
// text of Parts control i.
template <typename TextOf>
std::array<std::string, kPartFieldCaptions.size()> details_part_texts(TextOf text_of) {
  std::array<std::string, kPartFieldCaptions.size()> texts;
  for (std::size_t i = 0; i < kDetailsPartControls.size(); ++i) {
    if (kDetailsPartControls[i].kind == PartsKind::field) {
      texts[part_field_index(kDetailsPartControls[i].field)] = text_of(i);
    }
  }
  return texts;
}

inline PartTexts part_texts(const std::array<std::string, kPartFieldCaptions.size()>& texts) {
  PartTexts views{};
  for (std::size_t i = 0; i < texts.size(); ++i) views[i] = texts[i];
  return views;
}

}  // namespace veltrane::form
