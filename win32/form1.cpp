// SPDX-License-Identifier: MIT
#include "form1.h"

#include <commctrl.h>

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "accessible_name.h"
#include "extras.h"
#include "picture.h"
#include "resource_ids.h"
#include "table_font.h"
#include "veltrane/calculate.h"
#include "veltrane/control_table.h"
#include "table_geometry.h"
#include "wide_text.h"
#include "window_state.h"

namespace veltrane::win32 {
namespace {

using form::Align;
using form::Control;
using form::ControlKind;
using form::kControls;

constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_TOOLWINDOW;

constexpr std::size_t index_of(std::string_view name) {
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    if (kControls[i].name == name) return i;
  }
  return kControls.size();
}

constexpr std::size_t kCalc = index_of("calc");
constexpr std::size_t kImage = index_of("Image1");
static_assert(kCalc < kControls.size() && kImage < kControls.size());

// The control that takes the focus first: the start of the tab order.
constexpr std::size_t first_in_tab_order() {
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    if (kControls[i].tab_order == 0) return i;
  }
  return kControls.size();
}
static_assert(first_in_tab_order() < kControls.size());

bool is_output(std::size_t index) {
  for (const DisplayField& field : kDisplayOrder) {
    if (kControls[index].name == field.name) return true;
  }
  return false;
}



struct Form1 {
  HWND window = nullptr;
  UINT dpi = USER_DEFAULT_SCREEN_DPI;
  HFONT font = nullptr;
  HICON icon = nullptr;
  HICON small_icon = nullptr;
  Picture picture;
  HWND tooltip = nullptr;
  std::array<HWND, kControls.size()> controls{};
  std::array<std::wstring, kControls.size()> tips;  // what each output's tooltip shows
  HWND focus = nullptr;  // where the focus goes back when the window is activated
  Extras extras;         // the system menu's entries and what they opened
};

HICON load_icon(HINSTANCE instance, int metric, UINT dpi) {
  const int size = GetSystemMetricsForDpi(metric, dpi);
  return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(VELTRANE_ICON), IMAGE_ICON, size,
                                       size, LR_DEFAULTCOLOR));
}

void set_icons(Form1& f) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // ("small" is a macro in Windows' RPC headers.)
  HICON big_icon = load_icon(instance, SM_CXICON, f.dpi);
  HICON small_icon = load_icon(instance, SM_CXSMICON, f.dpi);
  SendMessageW(f.window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_icon));
  SendMessageW(f.window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon));
  if (f.icon) DestroyIcon(f.icon);
  if (f.small_icon) DestroyIcon(f.small_icon);
  f.icon = big_icon;
  f.small_icon = small_icon;
}

HWND make_control(const Control& c, HWND parent, std::size_t index) {
  switch (c.kind) {
    case ControlKind::text_field: {
      HWND field = create_child(parent, index, L"EDIT", c.caption,
                                WS_TABSTOP | ES_CENTER | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
      // No length limit: a cut-off paste would change the number it reads.
      if (field) SendMessageW(field, EM_SETLIMITTEXT, 0, 0);
      return field;
    }
    case ControlKind::label:
      return create_child(parent, index, L"STATIC", c.caption,
                          SS_NOPREFIX | (c.align == Align::right ? SS_RIGHT : SS_CENTER));
    case ControlKind::button:
      // A plain push button, not the default one: Enter in a field does nothing.
      return create_child(parent, index, L"BUTTON", c.caption, WS_TABSTOP | BS_PUSHBUTTON);
    case ControlKind::picture:
      break;
  }
  return nullptr;
}

void lay_out(Form1& f) {
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    if (!f.controls[i]) continue;
    place_child(f.controls[i], box_of(kControls[i], f.dpi), f.font,
                kControls[i].kind == ControlKind::text_field);
  }
  // Long texts wrap at the window's width.
  if (f.tooltip) {
    SendMessageW(f.tooltip, TTM_SETMAXTIPWIDTH, 0, scaled(form::kClientWidthTwips, f.dpi));
  }
}

void set_font(Form1& f) {
  HFONT old = f.font;
  f.font = make_table_font(f.dpi);
  lay_out(f);
  if (old) DeleteObject(old);
}

// The outputs show their whole text as a tooltip, for texts wider than the field.
void add_tooltips(Form1& f) {
  f.tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                              WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, f.window, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  if (!f.tooltip) return;
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    if (!f.controls[i] || !is_output(i)) continue;
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = f.window;
    tool.uId = reinterpret_cast<UINT_PTR>(f.controls[i]);
    tool.lpszText = f.tips[i].data();
    SendMessageW(f.tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}


void update_tooltip(Form1& f, std::size_t index) {
  if (!f.tooltip || !f.controls[index]) return;
  f.tips[index] = text_of(f.controls[index]);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = f.window;
  tool.uId = reinterpret_cast<UINT_PTR>(f.controls[index]);
  tool.lpszText = f.tips[index].data();
  SendMessageW(f.tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

// What a screen reader announces for each field: the table's accessible name.
void name_fields(Form1& f) {
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    if (f.controls[i] && !kControls[i].accessible.empty()) {
      set_accessible_name(f.controls[i], to_utf16(kControls[i].accessible));
    }
  }
}

// Writes `text` and shows it from its first character. A text that is
// already there is not set again, which would paint it again; a text set
// changes the field, and so its tooltip (EN_CHANGE).
void write_output(HWND field, const std::wstring& text) {
  if (text != text_of(field)) SetWindowTextW(field, text.c_str());
  SendMessageW(field, EM_SETSEL, 0, 0);
  SendMessageW(field, EM_SCROLLCARET, 0, 0);
}

void calc_click(Form1& f) {
  std::array<std::string, kInputFields.size()> typed;
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    if (const auto quantity = kControls[i].input) {
      typed[input_index(*quantity)] = to_utf8(text_of(f.controls[i]));
    }
  }
  const Calculation calculation = calculate(std::move(typed));
  const DisplayTexts& texts = calculation.texts;
  for (std::size_t i = 0; i < kDisplayOrder.size(); ++i) {
    const std::size_t index = index_of(kDisplayOrder[i].name);
    if (index == kControls.size() || !f.controls[index]) continue;
    write_output(f.controls[index], i < texts.produced ? to_utf16(texts.*kDisplayOrder[i].text)
                                                       : std::wstring());
  }
  calculated(f.window, f.extras, calculation);
  if (!texts.complete()) {
    const std::wstring caption = to_utf16(form::kCaption);
    MessageBoxW(f.window, to_utf16(texts.message).c_str(), caption.c_str(),
                MB_OK | MB_ICONWARNING);
  }
}

bool create_children(Form1& f) {
  // Children are made in tab order: the window order is what Tab follows.
  for (int order = 0; order < static_cast<int>(kControls.size()); ++order) {
    for (std::size_t i = 0; i < kControls.size(); ++i) {
      if (kControls[i].tab_order != order) continue;
      f.controls[i] = make_control(kControls[i], f.window, i);
      if (!f.controls[i]) return false;
    }
  }
  if (!f.picture.load_resource(GetModuleHandleW(nullptr), VELTRANE_CIRCUIT_GIF)) return false;
  set_font(f);
  set_icons(f);
  add_menu_entries(f.window);
  add_tooltips(f);
  name_fields(f);
  f.focus = f.controls[first_in_tab_order()];
  return f.font != nullptr;
}

void paint(Form1& f) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(f.window, &ps);
  f.picture.draw(dc, box_of(kControls[kImage], f.dpi));
  EndPaint(f.window, &ps);
}

void release(Form1& f) {
  if (f.font) DeleteObject(f.font);
  if (f.icon) DestroyIcon(f.icon);
  if (f.small_icon) DestroyIcon(f.small_icon);
  f.font = nullptr;
  f.icon = f.small_icon = nullptr;
}

void lay_out_for_dpi(Form1& f) {
  set_font(f);
  set_icons(f);
}

LRESULT handle_message(Form1& f, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND window = f.window;
  switch (message) {
    case WM_CREATE:
      return create_children(f) ? 0 : -1;
    case WM_COMMAND: {
      const std::size_t index = static_cast<std::size_t>(LOWORD(wparam) - kFirstChildId);
      if (LOWORD(wparam) < kFirstChildId || index >= kControls.size()) return 0;
      if (index == kCalc && HIWORD(wparam) == BN_CLICKED) calc_click(f);
      if (HIWORD(wparam) == EN_CHANGE && is_output(index)) update_tooltip(f, index);
      return 0;
    }
    case WM_SYSCOMMAND:
      if (run_menu_command(window, f.extras, wparam)) return 0;
      return DefWindowProcW(window, message, wparam, lparam);
    case WM_PAINT:
      paint(f);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(window, focus)) f.focus = focus;
      } else if (f.focus) {
        SetFocus(f.focus);
      }
      return 0;
    case WM_DESTROY:
      release(f);
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

// The window rectangle whose client area starts at the table's position,
// moved as little as needed to lie inside the work area of its monitor.
RECT start_rect(UINT dpi) {
  const int left = scaled(form::kStartLeftTwips, dpi);
  const int top = scaled(form::kStartTopTwips, dpi);
  RECT r{left, top, left + scaled(form::kClientWidthTwips, dpi),
         top + scaled(form::kClientHeightTwips, dpi)};
  AdjustWindowRectExForDpi(&r, kStyle, FALSE, kExStyle, dpi);
  // The frame lies around that client area; where the work area is too small
  // for it, the whole window moves in.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &monitor)) {
    const RECT& work = monitor.rcWork;
    const LONG dx = r.right > work.right ? work.right - r.right : 0;
    const LONG dy = r.bottom > work.bottom ? work.bottom - r.bottom : 0;
    OffsetRect(&r, dx, dy);
    OffsetRect(&r, r.left < work.left ? work.left - r.left : 0,
               r.top < work.top ? work.top - r.top : 0);
  }
  return r;
}

}  // namespace

HWND create_form1(HINSTANCE instance, int show) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);

  if (!register_window_class<Form1, lay_out_for_dpi, handle_message>(
          kForm1Class, LoadIconW(instance, MAKEINTRESOURCEW(VELTRANE_ICON)))) {
    return nullptr;
  }

  const UINT dpi = GetDpiForSystem();
  const RECT r = start_rect(dpi);
  const std::wstring caption = to_utf16(form::kCaption);
  HWND window = CreateWindowExW(kExStyle, kForm1Class, caption.c_str(), kStyle, r.left, r.top,
                                r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance,
                                nullptr);
  if (!window) return nullptr;
  // On a monitor whose DPI differs from the system's, lay out again for it.
  if (const UINT window_dpi = GetDpiForWindow(window); window_dpi != dpi) {
    const RECT again = start_rect(window_dpi);
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(window_dpi, window_dpi),
                 reinterpret_cast<LPARAM>(&again));
  }
  ShowWindow(window, show);
  UpdateWindow(window);
  SetFocus(GetDlgItem(window, control_id(first_in_tab_order())));
  return window;
}

int run_form1(HWND form) {
  MSG message;
  BOOL got;
  while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
    if (got == -1) return 1;
    // Tab moves through the controls of the window the message is for: the
    // calculator or its details window.
    HWND top = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (IsDialogMessageW(top && GetWindow(top, GW_OWNER) == form ? top : form, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

}  // namespace veltrane::win32
