// SPDX-License-Identifier: MIT
// Starts the real Veltrane.exe and works it from outside, as a user's tools
// would: finds the window and every control, types, clicks, reads back, meets
// the warning box, and closes it.
//   drive_window Veltrane.exe --dpi 96 [--cases file.tsv] [--screenshot out.bmp] [--alt-f4]
// A cases file holds one calculation a line, the three texts separated by tabs
// (UTF-8, as veltrane-calc reads them); each is checked against run_calculate.
// VELTRANE_WINDOW_CASES may name one more such file. The last line printed is
// "N passed, N failed".
#include <windows.h>
#include <oleacc.h>
#include <shellapi.h>
#include <winver.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "checks.h"
#include "details_window.h"
#include "extras.h"
#include "form1.h"
#include "veltrane/about.h"
#include "veltrane/chart.h"
#include "veltrane/calculate.h"
#include "veltrane/control_table.h"
#include "veltrane/details.h"
#include "measured_capacitor.h"
#include "veltrane/details_parts_table.h"
#include "veltrane/details_table.h"
#include "veltrane/part_fields.h"
#include "veltrane/export_files.h"
#include "veltrane/texts.h"
#include "wide_text.h"

namespace {

using namespace veltrane;
using namespace std::chrono_literals;
using form::ControlKind;
using form::kControls;
using win32::to_utf16;
using win32::to_utf8;

using Clock = std::chrono::steady_clock;

// The details window's fields as it opens: their first texts in the table.
const std::array<std::string, kExtraFieldCaptions.size()> kFirstExtraStrings =
    form::details_input_texts([](std::size_t i) { return std::string(form::kDetailsControls[i].caption); });
const ExtraTexts kFirstExtraTexts = form::extra_texts(kFirstExtraStrings);

win32::test::Checks checks;

std::wstring wide(std::string_view text) { return to_utf16(text); }

int scaled(int twips, UINT dpi) {
  return MulDiv(twips / 15, static_cast<int>(dpi), 96);
}

std::size_t index_of(std::string_view name) {
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    if (kControls[i].name == name) return i;
  }
  std::printf("no control %.*s in the table\n", static_cast<int>(name.size()), name.data());
  std::exit(2);
}

template <class Predicate>
bool wait_for(Predicate done, std::chrono::milliseconds limit = 10s) {
  const auto end = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

std::wstring text_of(HWND window) {
  const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT copied = SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                                      reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(copied));
  return text;
}

std::wstring class_of(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

struct Program {
  PROCESS_INFORMATION process{};
  HWND form = nullptr;
  double startup_ms = 0;

  HWND control(std::string_view name) const {
    return GetDlgItem(form, win32::control_id(index_of(name)));
  }
};

struct FindForm {
  DWORD process_id;
  HWND found;
};

BOOL CALLBACK find_form(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<FindForm*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->process_id && class_of(window) == win32::kForm1Class &&
      IsWindowVisible(window)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

bool start(Program& program, const std::wstring& exe) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  std::wstring command = L"\"" + exe + L"\"";
  const auto begin = Clock::now();
  if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &program.process)) {
    std::printf("cannot start %s (error %lu)\n", to_utf8(exe).c_str(), GetLastError());
    return false;
  }
  FindForm search{program.process.dwProcessId, nullptr};
  bool ended = false;
  const bool shown = wait_for([&] {
    EnumWindows(find_form, reinterpret_cast<LPARAM>(&search));
    ended = WaitForSingleObject(program.process.hProcess, 0) == WAIT_OBJECT_0;
    return search.found != nullptr || ended;
  }, 30s) && search.found != nullptr;
  if (ended && !shown) {
    DWORD code = 0;
    GetExitCodeProcess(program.process.hProcess, &code);
    std::printf("the program ended with %lu before showing its window\n", code);
  }
  program.startup_ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
  program.form = search.found;
  return checks.expect(shown, "the window appears");
}

HWND focused(const Program& program) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(program.process.dwThreadId, &info);
  return info.hwndFocus;
}

std::string name_of(const Program& program, HWND control) {
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    if (control && program.control(kControls[i].name) == control) {
      return std::string(kControls[i].name);
    }
  }
  return control ? "another window" : "nothing";
}

void check_frame(const Program& program, UINT dpi) {
  HWND form = program.form;
  checks.equal(text_of(form), wide(form::kCaption), "the caption");
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(form, GWL_STYLE));
  const auto ex_style = static_cast<DWORD>(GetWindowLongPtrW(form, GWL_EXSTYLE));
  checks.expect((style & WS_CAPTION) == WS_CAPTION && (style & WS_SYSMENU),
                "a title bar with a close button");
  checks.expect(!(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)),
                "no sizing border, no minimise or maximise button");
  checks.expect((ex_style & WS_EX_TOOLWINDOW) && !(ex_style & WS_EX_APPWINDOW),
                "a tool window, kept off the taskbar");

  RECT client{};
  GetClientRect(form, &client);
  checks.equal(client.right, scaled(form::kClientWidthTwips, dpi), "client width");
  checks.equal(client.bottom, scaled(form::kClientHeightTwips, dpi), "client height");
  POINT origin{0, 0};
  ClientToScreen(form, &origin);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT outer{};
  GetWindowRect(form, &outer);
  const int right = scaled(form::kStartLeftTwips + form::kClientWidthTwips, dpi);
  const int bottom = scaled(form::kStartTopTwips + form::kClientHeightTwips, dpi);
  if (right + 8 < work.right && bottom + 8 < work.bottom) {
    checks.equal(origin.x, scaled(form::kStartLeftTwips, dpi), "client origin, left");
    checks.equal(origin.y, scaled(form::kStartTopTwips, dpi), "client origin, top");
  } else {
    // On a small screen the window moves just enough to lie inside the work area.
    checks.expect(outer.left >= work.left && outer.top >= work.top && outer.right <= work.right &&
                      outer.bottom <= work.bottom,
                  "the window lies inside the work area");
    checks.expect(outer.right == work.right || outer.bottom == work.bottom,
                  "the window moved no further than needed");
  }
}

// The box of `child` in the client area of `window`.
RECT client_box(HWND child, HWND window) {
  RECT box{};
  GetWindowRect(child, &box);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&box), 2);
  return box;
}

void check_controls(const Program& program, UINT dpi) {
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    const form::Control& c = kControls[i];
    const std::string name(c.name);
    HWND control = program.control(c.name);
    if (c.kind == ControlKind::picture) {
      checks.expect(control == nullptr, name + " is drawn by the window");
      continue;
    }
    if (!checks.expect(control != nullptr, name + " exists")) continue;
    const RECT box = client_box(control, program.form);
    checks.equal(box.left, scaled(c.left, dpi), name + " left");
    checks.equal(box.top, scaled(c.top, dpi), name + " top");
    checks.equal(box.right - box.left, scaled(c.width, dpi), name + " width");
    checks.equal(box.bottom - box.top, scaled(c.height, dpi), name + " height");
    checks.equal(text_of(control), wide(c.caption), name + " initial text");

    const auto style = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
    switch (c.kind) {
      case ControlKind::text_field:
        checks.expect(_wcsicmp(class_of(control).c_str(), L"Edit") == 0, name + " is an edit");
        checks.expect((style & ES_CENTER) && !(style & (ES_MULTILINE | ES_READONLY)),
                      name + " is single-line, centred and editable");
        checks.expect((style & WS_TABSTOP) != 0, name + " is a tab stop");
        checks.expect(SendMessageW(control, EM_GETLIMITTEXT, 0, 0) >= 0x7FFFFFFE,
                      name + " takes texts of any length");
        break;
      case ControlKind::label:
        checks.expect(_wcsicmp(class_of(control).c_str(), L"Static") == 0, name + " is a static");
        checks.equal(static_cast<long long>(style & SS_TYPEMASK),
                     c.align == form::Align::right ? SS_RIGHT : SS_CENTER, name + " alignment");
        checks.expect(!(style & WS_TABSTOP), name + " takes no focus");
        break;
      case ControlKind::button:
        checks.expect(_wcsicmp(class_of(control).c_str(), L"Button") == 0, name + " is a button");
        checks.equal(static_cast<long long>(style & BS_TYPEMASK), BS_PUSHBUTTON,
                     name + " is a push button, not the default one");
        break;
      case ControlKind::picture:
        break;
    }
  }
}

// The picture as the screen shows it: blue strokes, the transparent colour
// showing the window's face, white nowhere.
void check_picture(const Program& program, UINT dpi) {
  const form::Control& image = kControls[index_of("Image1")];
  POINT at{scaled(image.left, dpi), scaled(image.top, dpi)};
  ClientToScreen(program.form, &at);
  const int width = scaled(1800, dpi);  // the drawing ends at column 109; the caption follows
  const int height = scaled(image.height, dpi);
  HDC screen = GetDC(nullptr);
  int blue = 0, black = 0, white = 0, face = 0;
  const COLORREF face_colour = GetSysColor(COLOR_BTNFACE);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const COLORREF pixel = GetPixel(screen, at.x + x, at.y + y);
      if (pixel == RGB(0, 0, 255)) ++blue;
      if (pixel == RGB(0, 0, 0)) ++black;
      if (pixel == RGB(255, 255, 255)) ++white;
      if (pixel == face_colour) ++face;
    }
  }
  ReleaseDC(nullptr, screen);
  checks.expect(blue > width * 4, "the circuit is drawn in blue");
  checks.expect(black > 0 && black < blue / 10, "black only at the junction centres");
  checks.equal(white, 0, "the transparent colour shows the window's face, not white");
  checks.expect(face > width * height / 2, "most of the picture box shows the window's face");
}

void check_tab_order(const Program& program) {
  const std::vector<std::string_view> order = {
      "Lp_txt", "calc",    "freq_txt", "Cp_txt",  "fo_txt",  "fo3_txt", "fo2_txt",
      "eff_txt", "eff2_txt", "eff3_txt", "LC_txt", "LC2_txt", "LC3_txt", "Fres_txt", "Lp_txt"};
  checks.expect(focused(program) == program.control("Lp_txt"),
                "the focus starts in Lp_txt (it is in " + name_of(program, focused(program)) + ")");
  for (std::size_t i = 1; i < order.size(); ++i) {
    HWND from = focused(program);
    PostMessageW(from, WM_KEYDOWN, VK_TAB, 1);
    HWND expected = program.control(order[i]);
    wait_for([&] { return focused(program) == expected; }, 2s);
    checks.expect(focused(program) == expected,
                  "Tab from " + std::string(order[i - 1]) + " goes to " + std::string(order[i]) +
                      " (went to " + name_of(program, focused(program)) + ")");
  }
}

// Shift+Tab from the keyboard goes back through the tab order.
void check_shift_tab(const Program& program) {
  SetForegroundWindow(program.form);
  wait_for([&] { return GetForegroundWindow() == program.form; }, 2s);
  auto key = [](WORD code, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = code;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
  };
  INPUT back[] = {key(VK_SHIFT, false), key(VK_TAB, false), key(VK_TAB, true), key(VK_SHIFT, true)};
  SendInput(4, back, sizeof(INPUT));
  HWND expected = program.control("Fres_txt");
  wait_for([&] { return focused(program) == expected; }, 2s);
  checks.expect(focused(program) == expected, "Shift+Tab from Lp_txt goes to Fres_txt (went to " +
                                                  name_of(program, focused(program)) + ")");
  INPUT forward[] = {key(VK_TAB, false), key(VK_TAB, true)};
  SendInput(2, forward, sizeof(INPUT));
  expected = program.control("Lp_txt");
  wait_for([&] { return focused(program) == expected; }, 2s);
  checks.expect(focused(program) == expected, "Tab from Fres_txt goes back to Lp_txt");
}

// What a screen reader in another process hears for `window`.
std::wstring heard_name(HWND window, LONG* role = nullptr) {
  IAccessible* accessible = nullptr;
  std::wstring heard = L"(no accessible object)";
  if (SUCCEEDED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                           __uuidof(IAccessible),
                                           reinterpret_cast<void**>(&accessible))) &&
      accessible) {
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    heard = L"(no name)";
    if (SUCCEEDED(accessible->get_accName(self, &name)) && name) {
      heard.assign(name, SysStringLen(name));
      SysFreeString(name);
    }
    VARIANT kind;
    VariantInit(&kind);
    if (role && SUCCEEDED(accessible->get_accRole(self, &kind)) && kind.vt == VT_I4) *role = kind.lVal;
    accessible->Release();
  }
  return heard;
}

// What a screen reader in another process hears for each field.
void check_accessible_names(const Program& program) {
  for (const form::Control& c : kControls) {
    if (c.accessible.empty()) continue;
    LONG role = 0;
    const std::wstring heard = heard_name(program.control(c.name), &role);
    checks.expect(role == ROLE_SYSTEM_TEXT, std::string(c.name) + " is announced as a text field");
    checks.equal(heard, wide(c.accessible), std::string(c.name) + ": a screen reader's name");
  }
}

std::vector<std::wstring> outputs(const Program& program) {
  std::vector<std::wstring> texts;
  for (const DisplayField& field : kDisplayOrder) texts.push_back(text_of(program.control(field.name)));
  return texts;
}

void type_inputs(const Program& program, const std::wstring& freq, const std::wstring& lp,
                 const std::wstring& cp) {
  SendMessageW(program.control("freq_txt"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(freq.c_str()));
  SendMessageW(program.control("Lp_txt"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lp.c_str()));
  SendMessageW(program.control("Cp_txt"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(cp.c_str()));
}

struct Box {
  HWND window = nullptr;
  HWND owner = nullptr;
};

BOOL CALLBACK find_box(HWND window, LPARAM data) {
  auto* box = reinterpret_cast<Box*>(data);
  if (class_of(window) == L"#32770" && GetWindow(window, GW_OWNER) == box->owner &&
      IsWindowVisible(window)) {
    box->window = window;
    return FALSE;
  }
  return TRUE;
}

// Types the texts, clicks Calculate and checks every output against
// run_calculate; an incomplete calculation must raise the warning box,
// which is read and dismissed. `label` names the case in failures.
void calculate_case(const Program& program, const std::wstring& freq, const std::wstring& lp,
                    const std::wstring& cp, const std::string& label) {
  const DisplayTexts expected = run_calculate(to_utf8(freq), to_utf8(lp), to_utf8(cp));
  type_inputs(program, freq, lp, cp);
  HWND calc = program.control("calc");
  if (expected.complete()) {
    SendMessageW(calc, BM_CLICK, 0, 0);
  } else {
    // The box is modal: a sent click would wait for it.
    PostMessageW(calc, BM_CLICK, 0, 0);
    Box box{nullptr, program.form};
    const bool shown = wait_for([&] {
      EnumThreadWindows(program.process.dwThreadId, find_box, reinterpret_cast<LPARAM>(&box));
      return box.window != nullptr;
    });
    if (checks.expect(shown, label + ": the warning box appears, owned by the window")) {
      checks.equal(text_of(box.window), wide(form::kCaption), label + ": the box's title");
      checks.equal(text_of(GetDlgItem(box.window, 0xFFFF)), wide(expected.message),
                   label + ": the box's message");
      checks.expect(!IsWindowEnabled(program.form), label + ": the box is modal for the window");
      PostMessageW(GetDlgItem(box.window, IDOK), BM_CLICK, 0, 0);
      checks.expect(wait_for([&] { return !IsWindow(box.window); }), label + ": OK closes the box");
      wait_for([&] { return IsWindowEnabled(program.form) != FALSE; });
    }
  }
  const std::vector<std::wstring> shown = outputs(program);
  for (std::size_t i = 0; i < kDisplayOrder.size(); ++i) {
    const std::wstring want = i < expected.produced ? wide(expected.*kDisplayOrder[i].text)
                                                    : std::wstring();
    checks.equal(shown[i], want, label + ": " + std::string(kDisplayOrder[i].name));
    const auto selection = static_cast<DWORD>(
        SendMessageW(program.control(kDisplayOrder[i].name), EM_GETSEL, 0, 0));
    checks.equal(selection, 0, label + ": " + std::string(kDisplayOrder[i].name) +
                                   " shows its text from the first character");
  }
}

// The table's font, made here as the window makes it, to measure texts with.
HFONT table_font(UINT dpi) {
  return CreateFontW(-MulDiv(975, static_cast<int>(dpi), 7200), 0, 0, 0, FW_BOLD, FALSE, FALSE,
                     FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                     VARIABLE_PITCH | FF_SWISS, L"Arial");
}
UINT g_dpi = 96;

// The field's whole text, in the table's font, fits between its margins.
void check_field_fits(HWND field, std::string_view name, const std::string& label) {
  const std::wstring text = text_of(field);
  HDC dc = GetDC(nullptr);
  HFONT font = table_font(g_dpi);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  RECT client{};
  GetClientRect(field, &client);
  const auto margins = static_cast<DWORD>(SendMessageW(field, EM_GETMARGINS, 0, 0));
  const int room = client.right - LOWORD(margins) - HIWORD(margins);
  checks.expect(extent.cx <= room, label + ": " + std::string(name) + " shows \"" + to_utf8(text) +
                                       "\" whole (" + std::to_string(extent.cx) + " px in " +
                                       std::to_string(room) + " px)");
}

void check_text_fits(const Program& program, std::string_view name, const std::string& label) {
  check_field_fits(program.control(name), name, label);
}

struct ReferenceRow {
  const wchar_t* freq;
  const wchar_t* lp;
  const wchar_t* cp;
  std::vector<std::wstring> texts;  // in display order
};

// The reference rows, text for text.
void check_reference_rows(const Program& program) {
  const std::vector<ReferenceRow> rows = {
      {L"1.9", L"3.3", L"2.2",
       {L"  1.90", L"  3.80", L"  5.70", L"  1.87", L"  0.07 pF", L" Cap", L"  1.67 pF", L" Cap",
        L"  1.96 pF", L" Cap"}},
      {L"1.0", L"3.3", L"2.2",
       {L"  1.00", L"  2.00", L"  3.00", L"  1.87", L"  4.63 nH", L" Ind", L"  0.28 pF", L" Cap",
        L"  1.35 pF", L" Cap"}},
      {L"0.2", L"30", L"2.2",
       {L"  0.20", L"  0.40", L"  0.60", L"  0.62", L"  33.5 nH", L" Ind", L"  51.4 nH", L" Ind",
        L"  484. nH", L" Ind"}},
      {L"0.05", L"300", L"10",
       {L"  0.05", L"  0.10", L"  0.15", L"  0.09", L"  426. nH", L" Ind", L"  1.56 pF", L" Cap",
        L"  6.25 pF", L" Cap"}},
      {L"1.9", L"0", L"2.2",
       {L"  1.90", L"  3.80", L"  5.70", L" -- ", L"  0.00 nH", L" Ind", L"  0.00 nH", L" Ind",
        L"  0.00 nH", L" Ind"}},
      {L"1.9", L"3.3", L"0",
       {L"  1.90", L"  3.80", L"  5.70", L" -- ", L"  3.30 nH", L" Ind", L"  3.30 nH", L" Ind",
        L"  3.30 nH", L" Ind"}},
  };
  for (const ReferenceRow& row : rows) {
    type_inputs(program, row.freq, row.lp, row.cp);
    SendMessageW(program.control("calc"), BM_CLICK, 0, 0);
    const std::vector<std::wstring> shown = outputs(program);
    const std::string label = to_utf8(std::wstring(row.freq) + L", " + row.lp + L", " + row.cp);
    for (std::size_t i = 0; i < kDisplayOrder.size(); ++i) {
      checks.equal(shown[i], row.texts[i], label + ": " + std::string(kDisplayOrder[i].name));
      check_text_fits(program, kDisplayOrder[i].name, label);
    }
  }
}

void check_lifecycle(const Program& program) {
  // Before any click the outputs are empty, and Enter in a field does nothing.
  for (const std::wstring& text : outputs(program)) checks.expect(text.empty(), "outputs start empty");
  PostMessageW(program.control("Lp_txt"), WM_KEYDOWN, VK_RETURN, 1);
  PostMessageW(program.control("Lp_txt"), WM_CHAR, L'\r', 1);
  Sleep(50);
  checks.expect(outputs(program)[0].empty(), "Enter in a field does not calculate");

  // A text typed into an output stays until the next click overwrites it.
  HWND fo = program.control("fo_txt");
  SendMessageW(fo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"typed"));
  Sleep(20);
  checks.equal(text_of(fo), L"typed", "a typed output stays");

  // An invalid calculation after a complete one: the texts produced are
  // written, the rest emptied; the next click works.
  calculate_case(program, L"1.9", L"3.3", L"2.2", "initial texts");
  calculate_case(program, L"0", L"3.3", L"2.2", "zero frequency");
  calculate_case(program, L"abc", L"3.3", L"2.2", "no frequency");
  calculate_case(program, L"1.0", L"3.3", L"2.2", "after the box");

  // Texts cross into the core unchanged: non-ASCII, pairs of UTF-16 units,
  // no-break spaces, and a field longer than any fixed buffer.
  calculate_case(program, L"1,9", L"3.3\u00A0nH", L"\uFF12.2", "non-ASCII");
  calculate_case(program, L"1.9 \u0413\u0413\u0446", L"3.3 \u00B5H", L"2.2\U0001F600",
                 "letters of other scripts");
  calculate_case(program, L"1.9", std::wstring(40000, L' ') + L"3.3", L"2.2", "a long field");

  // Pasted from a data sheet, a no-break space before the unit is a blank;
  // text after the number raises the warning box.
  checks.expect(run_calculate("1900\u00A0MHz", "3.3", "2.2").complete(),
                "a no-break space reads as a blank");
  calculate_case(program, L"1900\u00A0MHz", L"3.3", L"2.2", "pasted no-break space");
  checks.expect(!run_calculate("1.9", "3.31.9", "2.2").complete(),
                "text after the number is refused");
  calculate_case(program, L"1.9", L"3.31.9", L"2.2", "text after the number");
}

void check_cases_file(const Program& program, const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!checks.expect(in.good(), std::string("the cases file opens: ") + path)) return;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream split(line);
    std::string field;
    while (std::getline(split, field, '\t')) fields.push_back(field);
    while (fields.size() < 3) fields.emplace_back();
    calculate_case(program, wide(fields[0]), wide(fields[1]), wide(fields[2]),
                   "cases line " + std::to_string(number));
  }
}

std::wstring version_string(const std::vector<char>& data, const wchar_t* name) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  if (!VerQueryValueW(data.data(), key.c_str(), &value, &length) || length == 0) return {};
  return std::wstring(static_cast<const wchar_t*>(value), length - 1);
}

void check_identity(const std::wstring& exe) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
  std::vector<char> data(size);
  if (!checks.expect(size > 0 && GetFileVersionInfoW(exe.c_str(), 0, size, data.data()),
                     "the program file has version information")) {
    return;
  }
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed) {
    checks.equal(fixed->dwFileVersionMS, 0x00010000, "file version 1.0");
    checks.equal(fixed->dwFileVersionLS, 0, "file version x.x.0.0");
  }
  checks.equal(version_string(data, L"ProductName"), L"Veltrane", "ProductName");
  checks.equal(version_string(data, L"InternalName"), L"Veltrane", "InternalName");
  checks.equal(version_string(data, L"OriginalFilename"), L"Veltrane.exe", "OriginalFilename");
  checks.equal(version_string(data, L"FileVersion"), L"1.00", "FileVersion");
  checks.equal(version_string(data, L"ProductVersion"), L"1.00", "ProductVersion");

  HICON large = nullptr;
  const UINT icons = ExtractIconExW(exe.c_str(), 0, &large, nullptr, 1);
  if (checks.expect(icons >= 1 && large != nullptr, "the program file has an icon")) {
    ICONINFO info{};
    BITMAP mask{};
    GetIconInfo(large, &info);
    GetObjectW(info.hbmMask, sizeof mask, &mask);
    checks.equal(mask.bmWidth, GetSystemMetrics(SM_CXICON), "the icon has the system's icon size");
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    DestroyIcon(large);
  }
}

// The screen's pixels from `at`, `width` x `height`, copied at once into a
// DIB of `bit_count` bits a pixel, its rows from the bottom up (as a BMP
// file keeps them) or from the top down; the copy is released with it.
class ScreenCopy {
 public:
  ScreenCopy(POINT at, int width, int height, WORD bit_count, bool top_down)
      : screen_(GetDC(nullptr)), memory_(CreateCompatibleDC(screen_)) {
    info_.bmiHeader.biSize = sizeof info_.bmiHeader;
    info_.bmiHeader.biWidth = width;
    info_.bmiHeader.biHeight = top_down ? -height : height;
    info_.bmiHeader.biPlanes = 1;
    info_.bmiHeader.biBitCount = bit_count;
    info_.bmiHeader.biCompression = BI_RGB;
    bitmap_ = CreateDIBSection(screen_, &info_, DIB_RGB_COLORS, &bits_, nullptr, 0);
    old_ = SelectObject(memory_, bitmap_);
    BitBlt(memory_, 0, 0, width, height, screen_, at.x, at.y, SRCCOPY);
    GdiFlush();
  }
  ScreenCopy(const ScreenCopy&) = delete;
  ScreenCopy& operator=(const ScreenCopy&) = delete;
  ~ScreenCopy() {
    SelectObject(memory_, old_);
    DeleteObject(bitmap_);
    DeleteDC(memory_);
    ReleaseDC(nullptr, screen_);
  }
  const void* bits() const { return bits_; }
  const BITMAPINFOHEADER& header() const { return info_.bmiHeader; }

 private:
  HDC screen_;
  HDC memory_;
  BITMAPINFO info_{};
  void* bits_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// A window as the screen shows it, as a 24-bit BMP.
void save_screenshot(HWND window, const char* path) {
  RECT r{};
  GetWindowRect(window, &r);
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  const ScreenCopy copy({r.left, r.top}, width, height, 24, false);
  const DWORD row = static_cast<DWORD>((width * 3 + 3) & ~3);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof copy.header();
  file.bfSize = file.bfOffBits + row * static_cast<DWORD>(height);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&copy.header()), sizeof copy.header());
  out.write(static_cast<const char*>(copy.bits()), static_cast<std::streamsize>(row) * height);
  checks.expect(out.good(), std::string("the screenshot is written to ") + path);
}


std::wstring clipboard_text(HWND owner) {
  std::wstring text = L"(no text on the clipboard)";
  if (!OpenClipboard(owner)) return L"(the clipboard cannot be opened)";
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

void copy_case(const Program& program, const std::wstring& freq, const std::wstring& lp,
               const std::wstring& cp, const std::string& label) {
  calculate_case(program, freq, lp, cp, label);
  const std::string typed[] = {to_utf8(freq), to_utf8(lp), to_utf8(cp)};
  const std::string expected = results_text({typed[0], typed[1], typed[2]},
                                            run_calculate(typed[0], typed[1], typed[2]), "\r\n");
  SendMessageW(program.form, WM_SYSCOMMAND, win32::kMenuCommandIds[0], 0);
  checks.equal(clipboard_text(program.form), wide(expected), label + ": Copy Results");
}

void check_copy_and_about(const Program& program) {
  copy_case(program, L"1.0", L"3.3", L"2.2", "copy a reference row");
  copy_case(program, L"1.9", L"3.3", L"2.2pH", "copy a refusal");
  checks.expect(clipboard_text(program.form).find(L"Message\t") != std::wstring::npos,
                "a refusal's copy holds its message");

  PostMessageW(program.form, WM_SYSCOMMAND, win32::kMenuCommandIds[2], 0);
  Box box{nullptr, program.form};
  const bool shown = wait_for([&] {
    EnumThreadWindows(program.process.dwThreadId, find_box, reinterpret_cast<LPARAM>(&box));
    return box.window != nullptr;
  });
  if (checks.expect(shown, "About opens a box owned by the window")) {
    checks.equal(text_of(box.window), wide(about_title()), "the About box's title");
    checks.equal(text_of(GetDlgItem(box.window, 0xFFFF)), wide(about_text("\r\n")),
                 "the About box's text");
    checks.expect(!IsWindowEnabled(program.form), "the About box is modal");
    PostMessageW(GetDlgItem(box.window, IDOK), BM_CLICK, 0, 0);
    checks.expect(wait_for([&] { return !IsWindow(box.window); }), "OK closes the About box");
    wait_for([&] { return IsWindowEnabled(program.form) != FALSE; });
  }
}

struct FindDetails {
  HWND owner;
  HWND found;
};

BOOL CALLBACK find_details(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<FindDetails*>(data);
  if (class_of(window) == win32::kDetailsClass && GetWindow(window, GW_OWNER) == search->owner) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// The pixels of `colour` in `box` of `window`'s client area, as the screen
// shows them (the part on the screen): copied at once, as a pixel asked at a
// time is a round trip to the display each.
int pixels_of(HWND window, const RECT& box, COLORREF colour) {
  RECT on_screen = box;
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&on_screen), 2);
  const RECT screen_box{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (!IntersectRect(&on_screen, &on_screen, &screen_box)) return 0;
  const int width = on_screen.right - on_screen.left, height = on_screen.bottom - on_screen.top;
  const ScreenCopy copy({on_screen.left, on_screen.top}, width, height, 32, true);
  // Each pixel as 0x00RRGGBB.
  const DWORD wanted = (static_cast<DWORD>(GetRValue(colour)) << 16) | (static_cast<DWORD>(GetGValue(colour)) << 8) |
                       GetBValue(colour);
  const auto* pixel = static_cast<const DWORD*>(copy.bits());
  int count = 0;
  for (int i = 0; pixel && i < width * height; ++i) count += (pixel[i] & 0xFFFFFF) == wanted;
  return count;
}

COLORREF curve_colour(const std::string& freq) {
  const DisplayTexts texts = run_calculate(freq, "3.3", "2.2");
  const auto picture = layout_reactance_chart(analyse_network(texts.reading.inputs), chart_options(texts));
  for (const ChartItem& item : picture->items) {
    if (item.role == ChartRole::curve && item.stroke) {
      return RGB(item.stroke->color.r, item.stroke->color.g, item.stroke->color.b);
    }
  }
  return RGB(1, 2, 3);
}

HWND open_details(const Program& program) {
  SendMessageW(program.form, WM_SYSCOMMAND, win32::kMenuCommandIds[1], 0);
  FindDetails search{program.form, nullptr};
  wait_for([&] {
    EnumThreadWindows(program.process.dwThreadId, find_details, reinterpret_cast<LPARAM>(&search));
    return search.found != nullptr && IsWindowVisible(search.found);
  });
  return search.found;
}

void check_details(const Program& program, UINT dpi, const char* screenshot, const char* parts_screenshot);

std::string file_bytes(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Clicks the save button `button`, answers the file dialog with `file` in the
// temporary folder and checks the file holds what the core writes.
void save_case(const Program& program, HWND details, std::string_view button, const wchar_t* file,
               ExportFormat format) {
  const std::string label = "save " + to_utf8(file);
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  const std::wstring path = std::wstring(folder) + file;
  DeleteFileW(path.c_str());
  PostMessageW(GetDlgItem(details, win32::details_id(form::details_index(button))), BM_CLICK, 0, 0);
  Box dialog{nullptr, details};
  const bool shown = wait_for([&] {
    EnumThreadWindows(program.process.dwThreadId, find_box, reinterpret_cast<LPARAM>(&dialog));
    return dialog.window != nullptr;
  });
  if (!checks.expect(shown, label + ": the file dialog appears, owned by the details window")) return;
  constexpr int kFileNameCombo = 0x047C;  // cmb13
  constexpr int kFileNameEdit = 0x0480;   // edt1
  HWND name = GetDlgItem(dialog.window, kFileNameCombo);
  if (!name) name = GetDlgItem(dialog.window, kFileNameEdit);
  if (!checks.expect(name != nullptr, label + ": the dialog has a file name field")) return;
  SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  PostMessageW(GetDlgItem(dialog.window, IDOK), BM_CLICK, 0, 0);
  checks.expect(wait_for([&] { return !IsWindow(dialog.window); }), label + ": the dialog closes");
  const CalculationDetails expected =
      calculation_details(calculate({"1.9", "3.3", "2.2"}), kFirstExtraTexts);
  const std::string want = export_file(format, *expected.analysis, expected.texts).text;
  wait_for([&] { return file_bytes(path).size() == want.size(); }, 5s);
  checks.expect(!want.empty() && file_bytes(path) == want, label + ": the file is the core's");
  DeleteFileW(path.c_str());
}

// Answers the open dialog of `button` with `path`.
bool open_with(const Program& program, HWND details, std::string_view button, const std::wstring& path,
               const std::string& label) {
  const std::size_t index = std::size(form::kDetailsControls) + form::details_part_index(button);
  PostMessageW(GetDlgItem(details, win32::details_id(index)), BM_CLICK, 0, 0);
  Box dialog{nullptr, details};
  const bool shown = wait_for([&] {
    EnumThreadWindows(program.process.dwThreadId, find_box, reinterpret_cast<LPARAM>(&dialog));
    return dialog.window != nullptr;
  });
  if (!checks.expect(shown, label + ": the open dialog appears, owned by the details window")) return false;
  constexpr int kFileNameCombo = 0x047C;  // cmb13
  constexpr int kFileNameEdit = 0x0480;   // edt1
  HWND name = GetDlgItem(dialog.window, kFileNameCombo);
  if (!name) name = GetDlgItem(dialog.window, kFileNameEdit);
  if (!checks.expect(name != nullptr, label + ": the dialog has a file name field")) return false;
  SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  PostMessageW(GetDlgItem(dialog.window, IDOK), BM_CLICK, 0, 0);
  return checks.expect(wait_for([&] { return !IsWindow(dialog.window); }), label + ": the dialog closes");
}

std::wstring write_temporary(const wchar_t* file, const std::string& text) {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  const std::wstring path = std::wstring(folder) + file;
  std::ofstream out(path.c_str(), std::ios::binary);
  out << text;
  return path;
}

// The Parts section: each control where the table puts it with its name, a
// parasitic typed, a measured capacitor through the open dialog, Clear, and
// a file that holds no part.
void check_parts(const Program& program, HWND details, UINT dpi, const char* screenshot) {
  const auto part = [&](std::string_view name) {
    return GetDlgItem(details,
                      win32::details_id(std::size(form::kDetailsControls) + form::details_part_index(name)));
  };
  const auto control = [&](std::string_view name) {
    return GetDlgItem(details, win32::details_id(form::details_index(name)));
  };
  for (const form::DetailsPartControl& c : form::kDetailsPartControls) {
    const std::string name(c.name);
    HWND child = part(c.name);
    if (!checks.expect(child != nullptr, name + " exists")) continue;
    const RECT box = client_box(child, details);
    checks.equal(box.left, scaled(c.left, dpi), name + " left");
    checks.equal(box.top, scaled(c.top, dpi), name + " top");
    if (c.kind != form::PartsKind::label) {
      checks.equal(heard_name(child), wide(c.accessible), name + ": a screen reader's name");
    }
    if (c.kind == form::PartsKind::field || c.kind == form::PartsKind::load_button) {
      checks.expect((GetWindowLongPtrW(child, GWL_STYLE) & WS_TABSTOP) != 0, name + " is reached by Tab");
    }
  }
  calculate_case(program, L"1.0", L"10", L"10", "parts");
  const Calculation calculation = calculate({"1.0", "10", "10"});
  const std::wstring ideal = text_of(control("value3_txt"));
  SendMessageW(part("esl_txt"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"0.4"));
  PartTexts esl{};
  esl[part_field_index(PartField::esl)] = "0.4";
  const RealCalculationDetails with_esl = calculation_details_real(calculation, kFirstExtraTexts, esl, nullptr, nullptr);
  checks.equal(text_of(control("value3_txt")), wide(with_esl.shown.details.harmonics[2].effective_value),
               "an ESL: the 3 Fo value of the real network");
  checks.equal(text_of(part("cp_part")), wide(part_line(PartRole::capacitor, with_esl.real->network_inputs)),
               "an ESL: the capacitor's line");
  checks.equal(text_of(part("partnotes_lbl")), L"the capacitor is above its own resonance (2.52 GHz) at 3 Fo",
               "an ESL: the note at 3 Fo");
  SendMessageW(part("esl_txt"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  checks.equal(text_of(control("value3_txt")), ideal, "no ESL: the ideal value again");
  checks.expect(!IsWindowEnabled(part("cpclear_btn")), "nothing to clear before a file");

  const std::string file = veltrane::test::measured_capacitor_s1p();
  const std::wstring path = write_temporary(L"cap.s1p", file);
  if (open_with(program, details, "cpload_btn", path, "cap.s1p")) {
    const PartReading expected_part = read_measured_part(std::string_view(file), "cap.s1p");
    const RealCalculationDetails measured =
        calculation_details_real(calculation, kFirstExtraTexts, {}, nullptr, &expected_part.part);
    checks.expect(wait_for([&] { return !text_of(part("cp_part")).empty(); }), "cap.s1p: the line appears");
    checks.equal(text_of(part("cp_part")), wide(part_line(PartRole::capacitor, measured.real->network_inputs)),
                 "cap.s1p: the measured line");
    checks.expect(text_of(part("cp_part")).starts_with(L"Cp: measured, cap.s1p ("), "cap.s1p: named in the line");
    for (const form::DetailsControl& c : form::kDetailsControls) {
      if (c.kind != form::DetailsKind::output) continue;
      checks.equal(text_of(control(c.name)), wide(form::details_value_text(measured.shown, c)),
                   "cap.s1p: " + std::string(c.name));
    }
    checks.equal(text_of(control("value3_txt")), wide(with_esl.shown.details.harmonics[2].effective_value),
                 "cap.s1p: the 3 Fo value of the closed form's part");
    checks.expect(IsWindowEnabled(part("cpclear_btn")) != FALSE, "cap.s1p: Clear is offered");
    if (screenshot) {
      SetForegroundWindow(details);
      RedrawWindow(details, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      Sleep(100);
      save_screenshot(details, screenshot);
    }
    SendMessageW(part("cpclear_btn"), BM_CLICK, 0, 0);
    checks.equal(text_of(part("cp_part")), L"", "Clear: no line");
    checks.equal(text_of(control("value3_txt")), ideal, "Clear: the ideal part again");
  }
  DeleteFileW(path.c_str());

  const std::wstring broken = write_temporary(L"broken.s1p", "# HZ S RI R 50\n100000000 0.5 nan\n");
  if (open_with(program, details, "cpload_btn", broken, "broken.s1p")) {
    Box box{nullptr, details};
    const bool refused = wait_for([&] {
      EnumThreadWindows(program.process.dwThreadId, find_box, reinterpret_cast<LPARAM>(&box));
      return box.window != nullptr;
    });
    if (checks.expect(refused, "broken.s1p: refused in a box")) {
      checks.expect(text_of(GetDlgItem(box.window, 0xFFFF)).find(L"line 2") != std::wstring::npos,
                    "broken.s1p: the box names the line");
      SendMessageW(GetDlgItem(box.window, IDOK), BM_CLICK, 0, 0);
    }
    checks.equal(text_of(part("cp_part")), L"", "broken.s1p: the part stays ideal");
  }
  DeleteFileW(broken.c_str());
}

// The ink of the bars of harmonic `harmonic`'s histogram in `d`.
COLORREF bar_colour(const CalculationDetails& d, int harmonic) {
  const auto picture = yield_histogram_in_box(d, harmonic, 320, 288);
  if (picture) {
    for (const ChartItem& item : picture->items) {
      if (item.role == ChartRole::region && item.fill) {
        return RGB(item.fill->color.r, item.fill->color.g, item.fill->color.b);
      }
    }
  }
  return RGB(1, 2, 3);
}

struct YieldStep {
  const char* name;
  const wchar_t* lp;
  const wchar_t* cp;
  const wchar_t* ql;
  bool drawn;  // the histograms show their bars
};

// The yield beside each verdict follows the fields as the core gives it, and
// the histograms as the screen shows them: drawn with a tolerance, gone
// without one or with losses. The fields end as the window opened them.
void check_yield(const Program& program, HWND details, UINT dpi) {
  const auto control = [&](std::string_view name) {
    return GetDlgItem(details, win32::details_id(form::details_index(name)));
  };
  const auto type_into = [&](std::string_view name, const wchar_t* text) {
    SendMessageW(control(name), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  };
  const Calculation calculation = calculate({"1.9", "3.3", "2.2"});
  const COLORREF ink = bar_colour(calculation_details(calculation, {"5", "5", "", ""}), 1);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const YieldStep steps[] = {
      {"both_parts", L"5", L"5", L"", true},   {"lp_changed", L"2", L"5", L"", true},
      {"blank", L"", L"", L"", false},         {"with_ql", L"5", L"5", L"40", false},
      {"lossless_again", L"5", L"5", L"", true},
  };
  for (const YieldStep& step : steps) {
    type_into("tollp_txt", step.lp);
    type_into("tolcp_txt", step.cp);
    type_into("ql_txt", step.ql);
    const std::string lp = to_utf8(step.lp), cp = to_utf8(step.cp), ql = to_utf8(step.ql);
    const CalculationDetails expected = calculation_details(calculation, {lp, cp, ql, ""});
    // What the window itself invalidated, painted now.
    RedrawWindow(details, nullptr, nullptr, RDW_ALLCHILDREN | RDW_UPDATENOW);
    Sleep(50);
    for (int n = 0; n < 3; ++n) {
      const std::string label = std::string("yield, ") + step.name + ", harmonic " + std::to_string(n + 1);
      const std::string field = "yield" + std::to_string(n) + "_txt";
      checks.equal(text_of(control(field)), wide(expected.details.harmonics[static_cast<std::size_t>(n)].yield),
                   label + ": the core's text");
      const form::DetailsControl& c =
          form::kDetailsControls[form::details_index("histogram" + std::to_string(n) + "_img")];
      const RECT box{scaled(c.left, dpi), scaled(c.top, dpi), scaled(c.left + c.width, dpi),
                     scaled(c.top + c.height, dpi)};
      POINT corners[2]{{box.left, box.top}, {box.right, box.bottom}};
      MapWindowPoints(details, nullptr, corners, 2);
      if (corners[1].x > work.right || corners[1].y > work.bottom) continue;  // off the screen
      const int bars = pixels_of(details, box, ink);
      if (step.drawn) {
        checks.expect(bars > 2000, label + ": the bars are painted (" + std::to_string(bars) + " px)");
      } else {
        checks.equal(bars, 0, label + ": no bars are left on the screen");
      }
    }
  }
  checks.equal(text_of(control("yield0_txt")), L"Cap 77.87 % (77.61 to 78.12 %), 0.01 / 0.10 / 0.23 pF",
               "the Fo yield of 5 % parts");
  // The longest verdicts and yields fit their fields: near resonance,
  // hundreds of pF, a tolerance that flips, the sentence with losses.
  struct FitCase {
    const wchar_t* network[3];
    const wchar_t* tolerance;
    const wchar_t* ql;
  };
  const FitCase fits[] = {
      {{L"1.9", L"3.3", L"2.2"}, L"5", L""},
      {{L"0.05", L"3000", L"100"}, L"5", L""},
      {{L"1.9", L"3.3", L"2.2"}, L"20", L""},
      {{L"1.9", L"3.3", L"2.2"}, L"5", L"40"},
  };
  for (const FitCase& f : fits) {
    const std::string label = "fit of " + to_utf8(f.network[0]) + " GHz, " + to_utf8(f.tolerance) + " %, QL '" +
                              to_utf8(f.ql) + "'";
    calculate_case(program, f.network[0], f.network[1], f.network[2], label);
    type_into("tollp_txt", f.tolerance);
    type_into("tolcp_txt", f.tolerance);
    type_into("ql_txt", f.ql);
    for (const form::DetailsControl& c : form::kDetailsControls) {
      if (c.value == form::DetailsValue::verdict || c.value == form::DetailsValue::yield) {
        check_field_fits(control(c.name), c.name, label);
      }
    }
  }
  type_into("tollp_txt", L"5");
  type_into("tolcp_txt", L"5");
  type_into("ql_txt", L"");
  calculate_case(program, L"1.9", L"3.3", L"2.2", "details after the yield");
}

void check_details(const Program& program, UINT dpi, const char* screenshot, const char* parts_screenshot) {
  HWND details = open_details(program);
  if (!checks.expect(details != nullptr, "Details opens a window owned by the calculator")) return;
  checks.expect(open_details(program) == details, "Details again shows the same window");
  for (std::size_t i = 0; i < std::size(form::kDetailsControls); ++i) {
    const form::DetailsControl& c = form::kDetailsControls[i];
    if (c.kind == form::DetailsKind::label || c.kind == form::DetailsKind::chart) continue;
    const std::string_view name = c.accessible.empty() ? c.caption : c.accessible;
    checks.equal(heard_name(GetDlgItem(details, win32::details_id(i))), wide(name),
                 std::string(c.name) + ": a screen reader's name");
  }
  checks.equal(text_of(details), wide(form::kDetailsCaption), "the details window's caption");
  RECT client{};
  GetClientRect(details, &client);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // A screen smaller than the window keeps it inside instead.
  if (scaled(form::kDetailsWidthTwips, dpi) < work.right - work.left &&
      scaled(form::kDetailsHeightTwips + form::kDetailsPartsHeightTwips, dpi) + 40 < work.bottom - work.top) {
    checks.equal(client.right, scaled(form::kDetailsWidthTwips, dpi), "details client width");
    checks.equal(client.bottom, scaled(form::kDetailsHeightTwips + form::kDetailsPartsHeightTwips, dpi),
                 "details client height, with the Parts section");
  } else {
    RECT outer{};
    GetWindowRect(details, &outer);
    checks.expect(outer.left >= work.left && outer.top >= work.top, "the details window starts on the screen");
  }
  const auto control = [&](std::string_view name) {
    return GetDlgItem(details, win32::details_id(form::details_index(name)));
  };
  for (std::size_t i = 0; i < std::size(form::kDetailsControls); ++i) {
    const form::DetailsControl& c = form::kDetailsControls[i];
    HWND child = GetDlgItem(details, win32::details_id(i));
    const std::string name(c.name);
    if (c.kind == form::DetailsKind::chart) {
      checks.expect(child == nullptr, name + " is painted by the window");
      continue;
    }
    if (!checks.expect(child != nullptr, name + " exists")) continue;
    const RECT box = client_box(child, details);
    checks.equal(box.left, scaled(c.left, dpi), name + " left");
    checks.equal(box.top, scaled(c.top, dpi), name + " top");
    checks.equal(box.right - box.left, scaled(c.width, dpi), name + " width");
    if (c.kind == form::DetailsKind::output) {
      checks.expect((GetWindowLongPtrW(child, GWL_STYLE) & ES_READONLY) != 0, name + " is read-only");
    }
  }
  // The values follow each Calculate, the tolerance as typed.
  for (const char* freq : {"1.9", "1.0"}) {
    calculate_case(program, wide(freq), L"3.3", L"2.2", std::string("details of ") + freq);
    const CalculationDetails expected = calculation_details(calculate({freq, "3.3", "2.2"}), kFirstExtraTexts);
    for (const form::DetailsControl& c : form::kDetailsControls) {
      if (c.kind != form::DetailsKind::output) continue;
      checks.equal(text_of(control(c.name)), wide(form::details_value_text(expected, c)),
                   std::string("details of ") + freq + ": " + std::string(c.name));
    }
  }
  checks.equal(text_of(control("value_txt")), L"4.626 nH", "the Fo value with four digits");
  checks.equal(text_of(control("verdict0_txt")), L"Ind holds  (4.23 to 5.07 nH)", "a verdict");
  const auto type_into = [&](std::string_view name, const wchar_t* text) {
    SendMessageW(control(name), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  };
  type_into("tolcp_txt", L"100");
  checks.equal(text_of(control("tolread_txt")),
               L"Cp tolerance: give a percentage from 0 to below 100, or leave it blank, not '100'.",
               "a refused tolerance");
  checks.equal(text_of(control("verdict0_txt")), L"", "no verdict without a tolerance");
  // A decimal comma in each part's field, never a pair.
  type_into("tollp_txt", L"0,5");
  type_into("tolcp_txt", L"0,5");
  checks.equal(text_of(control("tolread_txt")), wide("Lp \xC2\xB1" "0.5 %, Cp \xC2\xB1" "0.5 %"),
               "0,5 is 0.5 % for each part");
  type_into("tollp_txt", L"5");
  type_into("tolcp_txt", L"5");
  // QL and QC: the details of the lossy network, as the core gives them.
  type_into("ql_txt", L"5");
  type_into("qc_txt", L"50");
  const CalculationDetails lossy = calculation_details(calculate({"1.0", "3.3", "2.2"}), {"5", "5", "5", "50"});
  for (const form::DetailsControl& c : form::kDetailsControls) {
    if (c.kind != form::DetailsKind::output) continue;
    checks.equal(text_of(control(c.name)), wide(form::details_value_text(lossy, c)),
                 "lossy details: " + std::string(c.name));
  }
  checks.expect(text_of(control("value_txt")) != L"4.626 nH", "QL 5 changes the Fo value");
  // The lossy network's own lines: QL 5 and QC 50 put the zero phase at
  // 1.832 GHz, below the lossless resonance.
  checks.equal(text_of(control("zerophase_txt")), L"1.832 GHz", "the zero-phase resonance is shown");
  checks.equal(text_of(control("unloadedq_txt")), L"4.609", "the unloaded Q is shown");
  if (const char* lossy_shot = std::getenv("VELTRANE_LOSSY_DETAILS_SCREENSHOT")) {
    SetForegroundWindow(details);
    RedrawWindow(details, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Sleep(100);
    save_screenshot(details, lossy_shot);
  }
  type_into("qc_txt", L"40x");
  checks.equal(text_of(control("note_txt")),
               L"QC: give the quality factor, a finite number above 0, or leave it blank, not '40x'.",
               "a refused QC is said");
  checks.equal(text_of(control("value_txt")), L"", "nothing lossless after a refused QC");
  checks.expect(!IsWindowEnabled(control("svg_btn")), "nothing to save after a refused QC");
  type_into("ql_txt", L"");
  type_into("qc_txt", L"");
  checks.equal(text_of(control("value_txt")), L"4.626 nH", "blank factors: lossless again");

  // The chart as the screen shows it: the curve's colour along it.
  calculate_case(program, L"1.9", L"3.3", L"2.2", "details chart");
  SetForegroundWindow(details);
  RedrawWindow(details, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Sleep(100);
  const form::DetailsControl& chart = form::kDetailsControls[form::details_index("chart_img")];
  const RECT box{scaled(chart.left, dpi), scaled(chart.top, dpi), scaled(chart.left + chart.width, dpi),
                 scaled(chart.top + chart.height, dpi)};
  // On a screen lower than the window only the chart's upper rows are seen:
  // the curve is asked of those.
  POINT chart_top{0, box.top};
  ClientToScreen(details, &chart_top);
  const long chart_rows = box.bottom - box.top;
  const long seen_rows = std::clamp<long>(work.bottom - chart_top.y, 0, chart_rows);
  checks.expect(seen_rows > 0 && pixels_of(details, box, curve_colour("1.9")) >
                                     scaled(chart.width, dpi) / 2 * seen_rows / chart_rows,
                "the reactance curve is painted");
  checks.expect(pixels_of(details, box, RGB(255, 255, 255)) > 1000, "the chart's face is painted");
  if (screenshot) save_screenshot(details, screenshot);
  check_yield(program, details, dpi);

  // A refusal empties the values and disables saving.
  calculate_case(program, L"abc", L"3.3", L"2.2", "details after a refusal");
  checks.equal(text_of(control("value_txt")), L"", "no value after a refusal");
  checks.expect(!IsWindowEnabled(control("svg_btn")), "nothing to save after a refusal");
  calculate_case(program, L"1.9", L"3.3", L"2.2", "details again");
  checks.expect(IsWindowEnabled(control("svg_btn")) != FALSE, "saving again after a calculation");
  save_case(program, details, "touchstone_btn", L"veltrane-driver.s2p", ExportFormat::touchstone_two_port);
  save_case(program, details, "spice_btn", L"veltrane-driver.cir", ExportFormat::spice);
  save_case(program, details, "csv_btn", L"veltrane-driver.csv", ExportFormat::csv);
  save_case(program, details, "svg_btn", L"veltrane-driver.svg", ExportFormat::svg);
  // Closed, it makes nothing at a Calculate; opened again, it shows the last one.
  SendMessageW(details, WM_CLOSE, 0, 0);
  calculate_case(program, L"1.0", L"3.3", L"2.2", "a calculation while the details are closed");
  checks.expect(open_details(program) == details, "the same details window opens again");
  const CalculationDetails last = calculation_details(calculate({"1.0", "3.3", "2.2"}), kFirstExtraTexts);
  for (const char* name : {"value_txt", "verdict0_txt", "yield0_txt"}) {
    const form::DetailsControl& c = form::kDetailsControls[form::details_index(name)];
    checks.equal(text_of(control(name)), wide(form::details_value_text(last, c)),
                 std::string("opened after a calculation while closed: ") + name);
  }
  calculate_case(program, L"1.9", L"3.3", L"2.2", "details once more");
  check_parts(program, details, dpi, parts_screenshot);
  SendMessageW(details, WM_CLOSE, 0, 0);
  checks.expect(IsWindow(details) && !IsWindowVisible(details), "closing hides the details window");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::puts("usage: drive_window Veltrane.exe --dpi N [--cases f] [--screenshot f.bmp] [--alt-f4]");
    return 2;
  }
  const std::wstring exe = wide(argv[1]);
  UINT dpi = 96;
  const char* cases = nullptr;
  const char* screenshot = nullptr;
  const char* details_screenshot = nullptr;
  const char* parts_screenshot = nullptr;
  bool alt_f4 = false;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--dpi" && i + 1 < argc) dpi = static_cast<UINT>(std::atoi(argv[++i]));
    else if (arg == "--cases" && i + 1 < argc) cases = argv[++i];
    else if (arg == "--screenshot" && i + 1 < argc) screenshot = argv[++i];
    else if (arg == "--details-screenshot" && i + 1 < argc) details_screenshot = argv[++i];
    else if (arg == "--parts-screenshot" && i + 1 < argc) parts_screenshot = argv[++i];
    else if (arg == "--alt-f4") alt_f4 = true;
  }

  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  Program program;
  if (!start(program, exe)) return checks.finish();
  std::printf("first shown window after %.0f ms\n", program.startup_ms);
  // Wine answers GetDpiForWindow for another process's window with 96; the
  // layout checks below show the window's DPI.
  HDC screen = GetDC(nullptr);
  checks.equal(GetDeviceCaps(screen, LOGPIXELSX), dpi, "the screen's DPI");
  ReleaseDC(nullptr, screen);

  g_dpi = dpi;
  check_frame(program, dpi);
  check_controls(program, dpi);
  wait_for([&] { return focused(program) != nullptr; }, 2s);
  check_tab_order(program);
  check_shift_tab(program);
  check_accessible_names(program);
  check_lifecycle(program);
  check_reference_rows(program);
  check_copy_and_about(program);
  check_details(program, dpi, details_screenshot, parts_screenshot);
  if (cases) check_cases_file(program, cases);
  // More cases, in the same form, from whoever runs the test.
  if (const char* more = std::getenv("VELTRANE_WINDOW_CASES"); more && *more) {
    check_cases_file(program, more);
  }

  // The picture and the screenshot after one click with the initial texts,
  // or with the frequency VELTRANE_SCREENSHOT_FREQ names.
  const char* shot_freq = std::getenv("VELTRANE_SCREENSHOT_FREQ");
  type_inputs(program, shot_freq && *shot_freq ? wide(shot_freq) : L"1.9", L"3.3", L"2.2");
  SendMessageW(program.control("calc"), BM_CLICK, 0, 0);
  SetForegroundWindow(program.form);
  RedrawWindow(program.form, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Sleep(100);
  check_picture(program, dpi);
  if (screenshot) save_screenshot(program.form, screenshot);
  check_identity(exe);

  // Closing ends the process with 0: WM_CLOSE as the close button sends it, or Alt+F4.
  const auto closing = Clock::now();
  if (alt_f4) {
    PostMessageW(focused(program), WM_SYSKEYDOWN, VK_F4, 1 | (1 << 29));
  } else {
    PostMessageW(program.form, WM_CLOSE, 0, 0);
  }
  const bool ended = WaitForSingleObject(program.process.hProcess, 10000) == WAIT_OBJECT_0;
  DWORD code = 1;
  GetExitCodeProcess(program.process.hProcess, &code);
  checks.expect(ended, alt_f4 ? "Alt+F4 ends the program" : "WM_CLOSE ends the program");
  checks.equal(code, 0, "exit code");
  std::printf("closed after %.0f ms\n",
              std::chrono::duration<double, std::milli>(Clock::now() - closing).count());
  if (!ended) TerminateProcess(program.process.hProcess, 1);
  CloseHandle(program.process.hThread);
  CloseHandle(program.process.hProcess);
  return checks.finish();
}
