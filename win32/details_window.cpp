// SPDX-License-Identifier: MIT
#include "details_window.h"

#include <commdlg.h>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "accessible_name.h"
#include "chart_gdi.h"
#include "table_font.h"
#include "veltrane/chart.h"
#include "veltrane/details_parts_table.h"
#include "veltrane/part_fields.h"
#include "veltrane/details.h"
#include "veltrane/export_files.h"
#include "table_geometry.h"
#include "wide_text.h"
#include "window_state.h"

namespace veltrane::win32 {
namespace {

using form::DetailsControl;
using form::DetailsKind;
using form::kDetailsControls;

constexpr std::size_t kCount = std::size(kDetailsControls);
constexpr std::size_t kPartCount = form::kDetailsPartControls.size();
using form::DetailsPartControl;
using form::PartsKind;
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_TOOLWINDOW;
constexpr DWORD kPathRoom = 32768;  // the longest path Windows takes



struct DetailsWindow {
  HWND window = nullptr;
  UINT dpi = USER_DEFAULT_SCREEN_DPI;
  HFONT font = nullptr;
  std::array<HWND, kCount> controls{};
  std::array<std::optional<ChartPicture>, kCount> charts;
  // Each chart's picture as its SVG text, to tell a changed picture from the
  // same one: the same text draws the same picture, and comparing texts keeps
  // the program file smaller than comparing the pictures' items.
  std::array<std::string, kCount> chart_texts;
  std::array<ChartCanvas, kCount> canvases;
  std::array<HWND, kPartCount> part_controls{};
  // What each output and each line of the parts shows: asking a control for
  // its text is a message, and under Wine a request to the server.
  std::array<std::wstring, kCount> shown_texts;
  std::array<std::wstring, kPartCount> shown_part_texts;
  std::optional<Calculation> calculation;
  bool stale = false;  // a calculation came while hidden: shown when it is shown
  std::optional<MeasuredPart> measured_inductor;
  std::optional<MeasuredPart> measured_capacitor;
  RealCalculationDetails real;
  CalculationDetails shown;

  std::optional<MeasuredPart>& measured(PartRole role) {
    return role == PartRole::inductor ? measured_inductor : measured_capacitor;
  }
};

// The Parts controls have the ids after the details table's.
HWND make_part_control(const DetailsPartControl& c, HWND parent, std::size_t index, const RECT& box) {
  const std::size_t id = kCount + index;
  switch (c.kind) {
    case PartsKind::label:
      return create_child(parent, id, L"STATIC", c.caption, SS_NOPREFIX | SS_LEFT, 0, box);
    case PartsKind::line:
    case PartsKind::notes:
      return create_child(parent, id, L"STATIC", {}, SS_NOPREFIX | SS_LEFT, 0, box);
    case PartsKind::field:
      return create_child(parent, id, L"EDIT", {}, WS_TABSTOP | ES_AUTOHSCROLL | ES_CENTER, WS_EX_CLIENTEDGE, box);
    case PartsKind::load_button:
    case PartsKind::clear_button:
      return create_child(parent, id, L"BUTTON", c.caption, WS_TABSTOP | BS_PUSHBUTTON, 0, box);
  }
  return nullptr;
}


// The control `c` at `box` with `text`: made where it belongs and with what
// it shows, as moving each one or setting its text after costs more than all
// else the window's first appearance does.
HWND make_control(const DetailsControl& c, HWND parent, std::size_t index, const RECT& box,
                  std::string_view text) {
  switch (c.kind) {
    case DetailsKind::label:
      return create_child(parent, index, L"STATIC", text,
                          SS_NOPREFIX | (c.align == form::Align::right ? SS_RIGHT : SS_CENTER), 0,
                          box);
    case DetailsKind::output:
    case DetailsKind::input:
      return create_child(parent, index, L"EDIT", text,
                          WS_TABSTOP | ES_AUTOHSCROLL |
                              (c.align == form::Align::centre ? ES_CENTER : ES_LEFT) |
                              (c.kind == DetailsKind::output ? ES_READONLY : 0),
                          WS_EX_CLIENTEDGE, box);
    case DetailsKind::save_button:
      return create_child(parent, index, L"BUTTON", text, WS_TABSTOP | BS_PUSHBUTTON, 0, box);
    case DetailsKind::chart:
      break;
  }
  return nullptr;
}

std::optional<ChartPicture> chart_of(const DetailsControl& c, const DetailsWindow& d) {
  if (!d.calculation || !d.shown.analysis) return std::nullopt;
  return form::details_chart(c, d.real);
}

// Only a text that changed is set: each one set is painted again.
void set_changed_text(HWND control, std::wstring& shown, std::wstring text) {
  if (text == shown) return;
  SetWindowTextW(control, text.c_str());
  shown = std::move(text);
}

// Each part's line, the notes, and Clear where a file is loaded.
void refresh_parts(DetailsWindow& d) {
  std::string notes;
  if (d.real.real && d.real.real->evaluated) {
    for (const RealHarmonic& h : d.real.real->network.harmonics) {
      for (const std::string& note : h.notes) notes += (notes.empty() ? "" : "\r\n") + note;
    }
  }
  for (std::size_t i = 0; i < kPartCount; ++i) {
    const DetailsPartControl& c = form::kDetailsPartControls[i];
    if (c.kind == PartsKind::line) {
      const std::string line = d.real.real ? part_line(c.role, d.real.real->network_inputs) : std::string();
      set_changed_text(d.part_controls[i], d.shown_part_texts[i], to_utf16(line));
    } else if (c.kind == PartsKind::notes) {
      set_changed_text(d.part_controls[i], d.shown_part_texts[i], to_utf16(notes));
    } else if (c.kind == PartsKind::clear_button) {
      EnableWindow(d.part_controls[i], d.measured(c.role).has_value());
    }
  }
}

// The core's details of the calculation for the details fields' texts
// `typed` and the parts' `parts`.
void read_details(DetailsWindow& d, const std::array<std::string, kExtraFieldCaptions.size()>& typed,
                  const std::array<std::string, kPartFieldCaptions.size()>& parts) {
  const MeasuredPart* lp = d.measured_inductor ? &*d.measured_inductor : nullptr;
  const MeasuredPart* cp = d.measured_capacitor ? &*d.measured_capacitor : nullptr;
  d.real = d.calculation ? calculation_details_real(*d.calculation, form::extra_texts(typed),
                                                    form::part_texts(parts), lp, cp)
                         : RealCalculationDetails{};
  d.shown = d.real.shown;
}

// Shows the details read: each text, chart and button that changed.
void show_details(DetailsWindow& d) {
  const bool can_save = d.shown.analysis && d.shown.analysis->ok();
  for (std::size_t i = 0; i < kCount; ++i) {
    const DetailsControl& c = kDetailsControls[i];
    if (c.kind == DetailsKind::output) {
      set_changed_text(d.controls[i], d.shown_texts[i], to_utf16(form::details_value_text(d.shown, c)));
    } else if (c.kind == DetailsKind::save_button) {
      EnableWindow(d.controls[i], can_save);
    } else if (c.kind == DetailsKind::chart) {
      std::optional<ChartPicture> chart = chart_of(c, d);
      std::string text = chart ? write_chart_svg(*chart) : std::string();
      if (text == d.chart_texts[i]) continue;  // the same picture needs no paint
      d.charts[i] = std::move(chart);
      d.chart_texts[i] = std::move(text);
      // A picture paints its whole box; where none is left, the background does.
      const RECT box = box_of(c, d.dpi);
      InvalidateRect(d.window, &box, d.charts[i] ? FALSE : TRUE);
    }
  }
  refresh_parts(d);
}

void refresh(DetailsWindow& d) {
  read_details(d, form::details_input_texts([&d](std::size_t i) { return to_utf8(text_of(d.controls[i])); }),
               form::details_part_texts([&d](std::size_t i) {
                 return d.part_controls[i] ? to_utf8(text_of(d.part_controls[i])) : std::string();
               }));
  show_details(d);
}

// One entry of a dialog's filter list: "Name (*.s1p;*.s2p)\0*.s1p;*.s2p\0".
std::wstring filter_entry(const std::wstring& name, const std::wstring& patterns) {
  std::wstring entry = name + L" (" + patterns + L")";
  entry += L'\0';
  entry += patterns;
  entry += L'\0';
  return entry;
}

// "Name (*.ext)\0*.ext\0...\0": the filters of the files a save button writes.
std::wstring filters_of(const std::vector<const form::ExportFile*>& files) {
  std::wstring filters;
  for (const form::ExportFile* f : files) {
    filters += filter_entry(to_utf16(f->filter_name), L"*." + to_utf16(export_extension(f->format)));
  }
  return filters;
}

// An open or save dialog of `owner` on `filter` (its first entry chosen),
// writing the chosen path into `path` (kPathRoom characters), with `flags`
// besides those both dialogs take.
OPENFILENAMEW file_dialog(HWND owner, const std::wstring& filter, std::wstring& path, DWORD flags) {
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = path.data();
  dialog.nMaxFile = kPathRoom;
  dialog.Flags = flags | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER;
  return dialog;
}
// Writes `bytes` to `path`, replacing it; the cause when it cannot.
std::string write_file(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  const bool ok = file != INVALID_HANDLE_VALUE &&
                  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  const DWORD error = ok ? 0 : GetLastError();
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (ok) return {};
  wchar_t* message = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                     FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::string cause = message ? to_utf8(message) : "error " + std::to_string(error);
  if (message) LocalFree(message);
  while (!cause.empty() && (cause.back() == '\n' || cause.back() == '\r')) cause.pop_back();
  return cause;
}

void save(DetailsWindow& d, form::DetailsExport what) {
  if (!d.calculation || !d.shown.analysis || !d.shown.analysis->ok()) return;
  std::vector<const form::ExportFile*> files;
  std::vector<ExportFormat> formats;
  for (const form::ExportFile& f : form::kExportFiles) {
    if (f.save != what) continue;
    files.push_back(&f);
    formats.push_back(f.format);
  }
  if (files.empty()) return;
  const std::wstring filters = filters_of(files);
  const std::wstring extension = to_utf16(export_extension(formats.front()));
  std::wstring path = to_utf16(files.front()->default_name);
  path.resize(kPathRoom, L'\0');
  OPENFILENAMEW dialog = file_dialog(d.window, filters, path, OFN_OVERWRITEPROMPT);
  dialog.lpstrDefExt = extension.c_str();
  if (!GetSaveFileNameW(&dialog)) return;
  path.resize(wcslen(path.c_str()));
  const std::size_t chosen = dialog.nFilterIndex >= 1 ? dialog.nFilterIndex - 1 : 0;
  const ExportFormat format = export_format_for(to_utf8(path), formats, chosen);
  const ExportText saved = real_details_file(format, d.real);
  const std::string cause = saved.ok() ? write_file(path, saved.text) : saved.error;
  if (!cause.empty()) {
    MessageBoxW(d.window, to_utf16(not_saved_text(to_utf8(path), cause)).c_str(),
                to_utf16(form::kDetailsCaption).c_str(), MB_OK | MB_ICONWARNING);
  }
}

// Reads a whole file; empty when it cannot be read.
std::optional<std::string> read_file(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  DWORD got = 0;
  bool ok = true;
  while ((ok = ReadFile(file, buffer, sizeof buffer, &got, nullptr) != 0) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  if (!ok) return std::nullopt;
  return bytes;
}

// "Touchstone files (*.s1p;*.s2p)\0*.s1p;*.s2p\0"
std::wstring touchstone_filter() {
  return filter_entry(to_utf16(form::kTouchstoneFilterName), to_utf16(form::kTouchstonePatterns));
}

// A measured file through the open dialog in place of the part; loading
// again replaces it. A file that holds no part is refused with the core's
// message and changes nothing.
void load_part(DetailsWindow& d, PartRole role) {
  std::wstring path(kPathRoom, L'\0');
  const std::wstring filter = touchstone_filter();
  const std::wstring title = to_utf16(kLoadMeasuredPartCaption);
  OPENFILENAMEW dialog = file_dialog(d.window, filter, path, OFN_FILEMUSTEXIST);
  dialog.lpstrTitle = title.c_str();
  if (!GetOpenFileNameW(&dialog)) return;
  path.resize(wcslen(path.c_str()));
  const std::string name = to_utf8(path.substr(dialog.nFileOffset));
  const std::optional<std::string> bytes = read_file(path);
  std::string message;
  PartReading reading;
  if (!bytes) {
    message = "'" + to_utf8(path) + "' cannot be read.";
  } else {
    reading = read_measured_part(std::string_view(*bytes), name);
    message = reading.message;
  }
  if (!message.empty()) {
    MessageBoxW(d.window, to_utf16(message).c_str(), to_utf16(form::kDetailsCaption).c_str(), MB_OK | MB_ICONWARNING);
    return;
  }
  d.measured(role) = std::move(reading.part);
  refresh(d);
}

void clear_part(DetailsWindow& d, PartRole role) {
  d.measured(role).reset();
  refresh(d);
}

void lay_out(DetailsWindow& d) {
  HFONT old = d.font;
  d.font = make_table_font(d.dpi);
  for (std::size_t i = 0; i < kCount; ++i) {
    if (!d.controls[i]) continue;
    const DetailsKind kind = kDetailsControls[i].kind;
    place_child(d.controls[i], box_of(kDetailsControls[i], d.dpi), d.font,
                kind == DetailsKind::output || kind == DetailsKind::input);
  }
  for (std::size_t i = 0; i < kPartCount; ++i) {
    if (!d.part_controls[i]) continue;
    const DetailsPartControl& c = form::kDetailsPartControls[i];
    place_child(d.part_controls[i], box_of(c, d.dpi), d.font, c.kind == PartsKind::field);
  }
  if (old) DeleteObject(old);
}

bool create_children(DetailsWindow& d) {
  d.font = make_table_font(d.dpi);
  if (!d.font) return false;
  for (std::size_t i = 0; i < kCount; ++i) {
    const DetailsControl& c = kDetailsControls[i];
    if (c.kind == DetailsKind::chart) continue;
    const std::string_view text =
        c.kind == DetailsKind::output ? form::details_value_text(d.shown, c) : c.caption;
    d.controls[i] = make_control(c, d.window, i, box_of(c, d.dpi), text);
    if (!d.controls[i]) return false;
    d.shown_texts[i] = to_utf16(text);
    set_child_font(d.controls[i], d.font, c.kind == DetailsKind::output || c.kind == DetailsKind::input);
    const std::string_view name = c.accessible.empty() ? c.caption : c.accessible;
    if (c.kind != DetailsKind::label) set_accessible_name(d.controls[i], to_utf16(name));
  }
  // The Parts section, after them in tab order.
  for (std::size_t i = 0; i < kPartCount; ++i) {
    const DetailsPartControl& c = form::kDetailsPartControls[i];
    d.part_controls[i] = make_part_control(c, d.window, i, box_of(c, d.dpi));
    if (!d.part_controls[i]) return false;
    set_child_font(d.part_controls[i], d.font, c.kind == PartsKind::field);
    if (c.kind != PartsKind::label) set_accessible_name(d.part_controls[i], to_utf16(c.accessible));
  }
  return true;
}

void paint(DetailsWindow& d) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(d.window, &ps);
  for (std::size_t i = 0; i < kCount; ++i) {
    // A chart outside the region to paint is not drawn at all: clipping
    // would keep its pixels, but not the time its drawing takes. The region,
    // not its bounding rectangle: the Smith chart lies between the reactance
    // chart and the histograms, which a change of tolerance paints again.
    const RECT box = box_of(kDetailsControls[i], d.dpi);
    if (d.charts[i] && RectVisible(dc, &box)) d.canvases[i].paint(dc, box, *d.charts[i]);
  }
  EndPaint(d.window, &ps);
}

LRESULT handle_message(DetailsWindow& d, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      // The calculation it opens with, if any.
      if (const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam); create->lpCreateParams) {
        d.calculation = *static_cast<const Calculation*>(create->lpCreateParams);
      }
      // The fields open with the table's texts (the parts' empty), and the
      // outputs are made with what they show for them.
      read_details(d, form::details_input_texts([](std::size_t i) {
                     return std::string(kDetailsControls[i].caption);
                   }),
                   {});
      if (!create_children(d)) return -1;
      show_details(d);
      return 0;
    case WM_COMMAND: {
      const auto index = static_cast<std::size_t>(LOWORD(wparam) - kFirstChildId);
      if (LOWORD(wparam) < kFirstChildId || index >= kCount + kPartCount) return 0;
      if (index >= kCount) {
        const DetailsPartControl& p = form::kDetailsPartControls[index - kCount];
        if (p.kind == PartsKind::field && HIWORD(wparam) == EN_CHANGE) refresh(d);
        if (p.kind == PartsKind::load_button && HIWORD(wparam) == BN_CLICKED) load_part(d, p.role);
        if (p.kind == PartsKind::clear_button && HIWORD(wparam) == BN_CLICKED) clear_part(d, p.role);
        return 0;
      }
      const DetailsControl& c = kDetailsControls[index];
      if (c.kind == DetailsKind::input && HIWORD(wparam) == EN_CHANGE) refresh(d);
      if (c.kind == DetailsKind::save_button && HIWORD(wparam) == BN_CLICKED) save(d, c.save);
      return 0;
    }
    case WM_SHOWWINDOW:
      if (wparam && d.stale) {
        d.stale = false;
        refresh(d);
      }
      return DefWindowProcW(d.window, message, wparam, lparam);
    case WM_PAINT:
      paint(d);
      return 0;
    case WM_CLOSE:
      // One details window for the program's life: closing hides it.
      ShowWindow(d.window, SW_HIDE);
      return 0;
    case WM_DESTROY:
      if (d.font) DeleteObject(d.font);
      d.font = nullptr;
      return 0;
    default:
      return DefWindowProcW(d.window, message, wparam, lparam);
  }
}

}  // namespace

HWND create_details_window(HWND owner, const Calculation* calculation) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!register_window_class<DetailsWindow, lay_out, handle_message>(kDetailsClass)) {
    return nullptr;
  }
  const UINT dpi = GetDpiForWindow(owner);
  RECT r{0, 0, scaled(form::kDetailsWidthTwips, dpi),
         scaled(form::kDetailsHeightTwips + form::kDetailsPartsHeightTwips, dpi)};
  AdjustWindowRectExForDpi(&r, kStyle, FALSE, kExStyle, dpi);
  // Below the calculator window, moved up and in as far as the work area needs.
  RECT beside{};
  GetWindowRect(owner, &beside);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  int left = std::max<int>(work.left, std::min<int>(beside.left, work.right - width));
  int top = beside.bottom;
  if (top + height > work.bottom) top = std::max<int>(work.top, work.bottom - height);
  return CreateWindowExW(kExStyle, kDetailsClass, to_utf16(form::kDetailsCaption).c_str(), kStyle,
                         left, top, width, height, owner, nullptr, instance,
                         const_cast<Calculation*>(calculation));
}

void show_calculation(HWND details, const Calculation& calculation) {
  auto* d = state_of<DetailsWindow>(details);
  if (!d) return;
  d->calculation = calculation;
  // A hidden window makes its details (the yield among them) when shown again.
  d->stale = !IsWindowVisible(details);
  if (!d->stale) refresh(*d);
}

}  // namespace veltrane::win32
