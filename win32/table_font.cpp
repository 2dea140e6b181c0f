// SPDX-License-Identifier: MIT
#include "table_font.h"

#include <cmath>
#include <string>

#include "veltrane/control_table.h"
#include "wide_text.h"

namespace veltrane::win32 {
namespace {

constexpr int kPointsTimes100PerInch = 7200;
constexpr int kMarginPixelsAt96 = 1;

}  // namespace

HFONT make_table_font(UINT dpi) {
  const int hundredths = static_cast<int>(std::lround(form::kFontPoints * 100));
  const std::wstring family = to_utf16(form::kFontFamily);
  // A TrueType face of its own name: Arial, or one with its metrics
  // (Liberation Sans), never a bitmap font of another weight.
  return CreateFontW(-MulDiv(hundredths, static_cast<int>(dpi), kPointsTimes100PerInch), 0, 0, 0,
                     form::kFontBold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                     VARIABLE_PITCH | FF_SWISS, family.c_str());
}

void set_field_font(HWND field, HFONT font) {
  SendMessageW(field, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  // EC_USEFONTINFO would leave a third of an average character on each side,
  // more than the table's fields can spare.
  const int dpi = static_cast<int>(GetDpiForWindow(field));
  const int margin = MulDiv(kMarginPixelsAt96, dpi ? dpi : USER_DEFAULT_SCREEN_DPI,
                            USER_DEFAULT_SCREEN_DPI);
  SendMessageW(field, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(margin, margin));
}

void place_child(HWND control, const RECT& box, HFONT font, bool is_field) {
  SetWindowPos(control, nullptr, box.left, box.top, box.right - box.left, box.bottom - box.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  set_child_font(control, font, is_field);
}

void set_child_font(HWND control, HFONT font, bool is_field) {
  if (is_field) {
    set_field_font(control, font);
  } else {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
}

}  // namespace veltrane::win32
