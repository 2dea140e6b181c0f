// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace veltrane::win32 {

// The control table's font (Arial 9.75 pt bold) at `dpi`; the caller deletes it.
HFONT make_table_font(UINT dpi);

// Gives the edit control `field` the table's font with the smallest margins
// that keep its text off the border, so that a text as wide as the field
// allows shows whole.
void set_field_font(HWND field, HFONT font);

// Gives a child control `font`; an edit control (`is_field`) as
// set_field_font does.
void set_child_font(HWND control, HFONT font, bool is_field);

// Moves a child control to `box` (client pixels) and gives it `font` as
// set_child_font does.
void place_child(HWND control, const RECT& box, HFONT font, bool is_field);

}  // namespace veltrane::win32
