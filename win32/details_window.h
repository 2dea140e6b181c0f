// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <cstddef>

#include "extras.h"
#include "table_geometry.h"

namespace veltrane::win32 {

// The window class of the details window; its caption is the details table's.
inline constexpr wchar_t kDetailsClass[] = L"VeltraneDetails";

// The id of the child window of a control of form::kDetailsControls (the
// charts are painted by the window and have no child window).
constexpr int details_id(std::size_t table_index) { return child_id(table_index); }

// Creates the details window, owned by `owner` (not shown), showing
// `calculation` when one is given; nullptr when it cannot be created.
HWND create_details_window(HWND owner, const Calculation* calculation = nullptr);

// Shows `calculation` in the details window.
void show_calculation(HWND details, const Calculation& calculation);

}  // namespace veltrane::win32
