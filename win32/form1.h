// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <cstddef>

#include "table_geometry.h"

namespace veltrane::win32 {

// The window class of Form1; its caption is the control table's.
inline constexpr wchar_t kForm1Class[] = L"VeltraneForm1";

// The id of the child window of a control of veltrane::form::kControls (the
// picture is drawn by the window itself and has no child window).
constexpr int control_id(std::size_t table_index) { return child_id(table_index); }

// Creates Form1 with the table's layout at the window's DPI, shows it with
// `show` and puts the focus in the first field of the tab order. Returns
// nullptr when the window cannot be created. COM must be initialised (the
// picture is decoded by OLE).
HWND create_form1(HINSTANCE instance, int show);

// Runs the window's message loop (Tab and Shift+Tab move through the tab
// order) until Form1 is closed; returns the program's exit code: 0, or 1 when
// the message loop fails.
int run_form1(HWND form);

}  // namespace veltrane::win32
