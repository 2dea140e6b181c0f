// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <string>

namespace veltrane::win32 {

// Gives `control` the name a screen reader announces for it: the control's
// accessible object is the system's own, with its name replaced by `name`.
// Works for screen readers in other processes (they ask through WM_GETOBJECT).
// Returns false when the control cannot be subclassed. Once per control; the
// name lasts as long as the control.
bool set_accessible_name(HWND control, std::wstring name);

}  // namespace veltrane::win32
