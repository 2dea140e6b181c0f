// SPDX-License-Identifier: MIT
// Placing a table's controls: twips to pixels at the window's DPI, and a
// control's text.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "veltrane/control_table.h"
#include "wide_text.h"

namespace veltrane::win32 {

// Table units to pixels at `dpi`: twips to 96-DPI pixels, then scaled.
inline int scaled(int twips, UINT dpi) {
  return MulDiv(form::to_pixels(twips), static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

// The box of a table row (anything with left, top, width and height in twips).
template <class Row>
RECT box_of(const Row& c, UINT dpi) {
  const int left = scaled(c.left, dpi);
  const int top = scaled(c.top, dpi);
  return {left, top, left + scaled(c.width, dpi), top + scaled(c.height, dpi)};
}

// Each control of a table is a child window whose id is this plus the
// control's index in its table.
inline constexpr int kFirstChildId = 100;
constexpr int child_id(std::size_t table_index) {
  return kFirstChildId + static_cast<int>(table_index);
}

// A child control of `parent` of the window class `window_class`, with its
// table index's id and `caption`, at `box` (client pixels); placed later by
// place_child when no box is given.
inline HWND create_child(HWND parent, std::size_t table_index, const wchar_t* window_class,
                         std::string_view caption, DWORD style, DWORD ex_style = 0,
                         const RECT& box = {}) {
  const std::wstring text = to_utf16(caption);
  return CreateWindowExW(ex_style, window_class, text.c_str(), WS_CHILD | WS_VISIBLE | style,
                         box.left, box.top, box.right - box.left, box.bottom - box.top, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(child_id(table_index))),
                         GetModuleHandleW(nullptr), nullptr);
}

// The text a control holds.
inline std::wstring text_of(HWND control) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  const int length = GetWindowTextW(control, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
  return text;
}

}  // namespace veltrane::win32
