// SPDX-License-Identifier: MIT
#include "extras.h"

#include <cstring>
#include <utility>

#include "details_window.h"
#include "veltrane/about.h"
#include "veltrane/texts.h"
#include "wide_text.h"

namespace veltrane::win32 {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

constexpr UINT kCopyResults = kMenuCommandIds[0];

void enable_copy(HWND form, bool enabled) {
  EnableMenuItem(GetSystemMenu(form, FALSE), kCopyResults,
                 static_cast<UINT>(MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED)));
}

void show_details(HWND form, Extras& extras) {
  if (!extras.details) {
    extras.details = create_details_window(form, extras.last ? &*extras.last : nullptr);
    if (!extras.details) return;
  }
  ShowWindow(extras.details, SW_SHOWNORMAL);
  SetForegroundWindow(extras.details);
}

void show_about(HWND form) {
  MessageBoxW(form, to_utf16(about_text(kLineEnd)).c_str(), to_utf16(about_title()).c_str(),
              MB_OK | MB_ICONINFORMATION);
}

}  // namespace

void add_menu_entries(HWND form) {
  HMENU menu = GetSystemMenu(form, FALSE);
  if (!menu) return;
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  for (std::size_t i = 0; i < form::kMenuEntries.size(); ++i) {
    AppendMenuW(menu, MF_STRING, kMenuCommandIds[i], to_utf16(form::kMenuEntries[i].caption).c_str());
  }
  enable_copy(form, false);
}

bool run_menu_command(HWND form, Extras& extras, WPARAM command) {
  const auto id = static_cast<UINT>(command & 0xFFF0);
  for (std::size_t i = 0; i < form::kMenuEntries.size(); ++i) {
    if (kMenuCommandIds[i] != id) continue;
    switch (form::kMenuEntries[i].command) {
      case form::MenuCommand::copy_results:
        if (extras.last) {
          copy_to_clipboard(form, to_utf16(results_text(extras.last->inputs(), extras.last->texts,
                                                        kLineEnd)));
        }
        break;
      case form::MenuCommand::details: show_details(form, extras); break;
      case form::MenuCommand::about: show_about(form); break;
    }
    return true;
  }
  return false;
}

void calculated(HWND form, Extras& extras, Calculation calculation) {
  extras.last = std::move(calculation);
  enable_copy(form, true);
  if (extras.details) show_calculation(extras.details, *extras.last);
}

bool copy_to_clipboard(HWND owner, const std::wstring& text) {
  const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!memory) return false;
  if (void* data = GlobalLock(memory)) {
    std::memcpy(data, text.c_str(), bytes);
    GlobalUnlock(memory);
  }
  if (!OpenClipboard(owner)) {
    GlobalFree(memory);
    return false;
  }
  EmptyClipboard();
  const bool placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  CloseClipboard();
  if (!placed) GlobalFree(memory);  // the clipboard owns it only once placed
  return placed;
}

}  // namespace veltrane::win32
