// SPDX-License-Identifier: MIT
// What every window of the program shares: its state lives with the window
// (GWLP_USERDATA) from WM_NCCREATE to WM_NCDESTROY, knows its window and DPI,
// and is laid out again when the DPI changes.
#pragma once

#include <windows.h>

namespace veltrane::win32 {

// The state of `window`, or nullptr before WM_NCCREATE and after WM_NCDESTROY.
template <class State>
State* state_of(HWND window) {
  return reinterpret_cast<State*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// The window procedure of a window whose state is a State (with members
// `window` and `dpi`): makes the state on WM_NCCREATE and deletes it after
// WM_NCDESTROY; on WM_DPICHANGED takes the new DPI, runs lay_out_for_dpi and
// moves the window to the rectangle Windows suggests. Every other message of
// a window with a state goes to `handle`.
template <class State, void (*lay_out_for_dpi)(State&),
          LRESULT (*handle)(State&, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  State* state = state_of<State>(window);
  if (message == WM_NCCREATE) {
    state = new State;
    state->window = window;
    state->dpi = GetDpiForWindow(window);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
  }
  if (!state) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case WM_NCDESTROY:
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      delete state;
      return DefWindowProcW(window, message, wparam, lparam);
    case WM_DPICHANGED: {
      state->dpi = HIWORD(wparam);
      lay_out_for_dpi(*state);
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    }
    default:
      return handle(*state, message, wparam, lparam);
  }
}

// Registers the window class `name` of the program's own module, once, with
// window_procedure for State, the arrow cursor, the dialog face colour and
// `icon`; false when it cannot.
template <class State, void (*lay_out_for_dpi)(State&),
          LRESULT (*handle)(State&, UINT, WPARAM, LPARAM)>
bool register_window_class(const wchar_t* name, HICON icon = nullptr) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = window_procedure<State, lay_out_for_dpi, handle>;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
  window_class.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  window_class.lpszClassName = name;
  window_class.hIcon = icon;
  return GetClassInfoExW(instance, name, &window_class) || RegisterClassExW(&window_class);
}

}  // namespace veltrane::win32
