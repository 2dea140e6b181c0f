// SPDX-License-Identifier: MIT
// How long Veltrane.exe keeps its user waiting, measured from a second
// process as a user's tools see the program (run under Wine on a private X
// server, as the window's tests are):
//   first open   from the system menu's "Details…" command to the details
//                window painted, its charts included;
//   tolerance    from a key typed into the details window's Lp tolerance field to
//                that window repainted;
//   calculate    from a click on Calculate with a changed frequency to both
//                windows repainted.
// "Painted": every window that the event left to be painted (the details
// window, the calculator window and their controls) has been, and the
// program's thread has come back from painting (a message sent to it is
// answered only then). The first open also waits for the reactance curve to
// be on the screen.
//   win32_latency_bench Veltrane.exe [RUNS] [UPDATES]
// starts the program RUNS times (a first open is once per process) and prints
// the median and the largest figure of each kind against the goals: a first
// open under 50 ms, every later update within one frame at 60 Hz. Timing
// never makes it fail; a window that never paints does.
#include <windows.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "details_window.h"
#include "extras.h"
#include "form1.h"
#include "veltrane/calculate.h"
#include "veltrane/chart.h"
#include "veltrane/control_table.h"
#include "veltrane/details_table.h"
#include "wide_text.h"

namespace {

using namespace veltrane;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr double kFirstOpenGoalMs = 50;
constexpr double kFrameMs = 1000.0 / 60;
constexpr auto kGiveUp = 10s;
constexpr int kDefaultRuns = 10;
constexpr int kDefaultUpdates = 20;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

template <class Predicate>
bool wait_for(Predicate done, std::chrono::milliseconds limit = kGiveUp) {
  const auto end = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::yield();
  }
  return true;
}

std::wstring class_of(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

struct Search {
  DWORD process_id;
  const wchar_t* window_class;
  HWND found;
};

BOOL CALLBACK find_window(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->process_id && class_of(window) == search->window_class) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND window_of(DWORD process_id, const wchar_t* window_class) {
  Search search{process_id, window_class, nullptr};
  EnumWindows(find_window, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

BOOL CALLBACK add_child(HWND child, LPARAM data) {
  reinterpret_cast<std::vector<HWND>*>(data)->push_back(child);
  return TRUE;
}

// The windows `tops` and all their children that are shown. Whether a
// window of another process is shown takes a request to the Wine server for
// it and each of its parents: it is asked once here, not at every look at
// the windows, which made one look at the details window's 83 take about
// 10 ms in place of 6.
std::vector<HWND> with_children(const std::vector<HWND>& tops) {
  std::vector<HWND> all;
  for (HWND top : tops) {
    all.push_back(top);
    EnumChildWindows(top, add_child, reinterpret_cast<LPARAM>(&all));
  }
  std::erase_if(all, [](HWND w) { return !IsWindowVisible(w); });
  return all;
}

bool needs_paint(HWND window) { return GetUpdateRect(window, nullptr, FALSE); }

// Waits until none of `windows` is left to paint, then until the program's
// thread is back from its paint in progress. One window is asked at a time,
// so that the questions (each one a request to the Wine server, which the
// program's own requests wait behind) stay few.
bool painted(HWND program_window, const std::vector<HWND>& windows) {
  std::vector<HWND> pending;
  for (HWND w : windows) {
    if (needs_paint(w)) pending.push_back(w);
  }
  bool all = true;
  for (HWND w : pending) all = all && wait_for([w] { return !needs_paint(w); });
  DWORD_PTR answer = 0;
  return all && SendMessageTimeoutW(program_window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer);
}

// Whether the screen shows `colour` somewhere in `box` of `window`'s client area.
bool on_screen(HWND window, RECT box, COLORREF colour) {
  POINT at{box.left, box.top};
  ClientToScreen(window, &at);
  const int width = box.right - box.left, height = box.bottom - box.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, at.x, at.y, SRCCOPY);
  GdiFlush();
  const auto* pixels = static_cast<const DWORD*>(bits);
  const DWORD wanted = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
  bool seen = false;
  for (int i = 0; i < width * height && !seen; ++i) seen = (pixels[i] & 0xFFFFFF) == wanted;
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return seen;
}

COLORREF curve_colour(const DisplayTexts& texts) {
  const auto picture =
      layout_reactance_chart(analyse_network(texts.reading.inputs), chart_options(texts));
  for (const ChartItem& item : picture->items) {
    if (item.role == ChartRole::curve && item.stroke) {
      return RGB(item.stroke->color.r, item.stroke->color.g, item.stroke->color.b);
    }
  }
  return RGB(1, 2, 3);
}

std::size_t form_index(std::string_view name) {
  for (std::size_t i = 0; i < form::kControls.size(); ++i) {
    if (form::kControls[i].name == name) return i;
  }
  std::printf("no control %.*s\n", static_cast<int>(name.size()), name.data());
  std::exit(2);
}

void set_text(HWND control, std::string_view text) {
  SendMessageW(control, WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(win32::to_utf16(text).c_str()));
}

struct Figures {
  std::vector<double> first, on_screen, tolerance, calculate;
};

struct Program {
  PROCESS_INFORMATION process{};
  HWND form = nullptr;

  HWND control(std::string_view name) const {
    return GetDlgItem(form, win32::control_id(form_index(name)));
  }
};

bool start(Program& program, const std::wstring& exe) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  std::wstring command = L"\"" + exe + L"\"";
  if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &program.process)) {
    std::printf("cannot start the program (error %lu)\n", GetLastError());
    return false;
  }
  return wait_for([&] {
    program.form = window_of(program.process.dwProcessId, win32::kForm1Class);
    return program.form && IsWindowVisible(program.form);
  }, 30s) && painted(program.form, with_children({program.form}));
}

void stop(Program& program) {
  PostMessageW(program.form, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(program.process.hProcess, 10000) != WAIT_OBJECT_0) {
    TerminateProcess(program.process.hProcess, 1);
  }
  CloseHandle(program.process.hThread);
  CloseHandle(program.process.hProcess);
}

// One start of the program: a first open, then `updates` changes of each kind.
bool run_once(const std::wstring& exe, int updates, Figures& figures) {
  Program program;
  if (!start(program, exe)) return false;
  set_text(program.control("freq_txt"), "1.9");
  set_text(program.control("Lp_txt"), "3.3");
  set_text(program.control("Cp_txt"), "2.2");
  HWND calc = program.control("calc");
  SendMessageW(calc, BM_CLICK, 0, 0);
  painted(program.form, with_children({program.form}));
  Sleep(50);

  const auto opening = Clock::now();
  SendMessageW(program.form, WM_SYSCOMMAND, win32::kMenuCommandIds[1], 0);
  HWND details = window_of(program.process.dwProcessId, win32::kDetailsClass);
  if (!details || !painted(details, with_children({details}))) {
    stop(program);
    return false;
  }
  figures.first.push_back(ms_since(opening));
  const UINT dpi = GetDpiForWindow(details);
  const RECT chart = win32::box_of(form::kDetailsControls[form::details_index("chart_img")], dpi);
  const COLORREF curve = curve_colour(run_calculate("1.9", "3.3", "2.2"));
  if (!wait_for([&] { return on_screen(details, chart, curve); })) {
    std::puts("the reactance curve never reached the screen");
    stop(program);
    return false;
  }
  figures.on_screen.push_back(ms_since(opening));
  Sleep(50);

  const std::vector<HWND> details_windows = with_children({details});
  HWND tolerance = GetDlgItem(details, win32::details_id(form::details_index("tollp_txt")));
  const std::array<wchar_t, 4> digits{L'7', L'3', L'9', L'5'};
  for (int i = 0; i < updates; ++i) {
    SendMessageW(tolerance, EM_SETSEL, 0, -1);
    const auto typed = Clock::now();
    SendMessageW(tolerance, WM_CHAR, digits[static_cast<std::size_t>(i) % digits.size()], 1);
    if (!painted(details, details_windows)) return stop(program), false;
    figures.tolerance.push_back(ms_since(typed));
    Sleep(5);
  }

  const std::vector<HWND> both = with_children({program.form, details});
  const std::array<const char*, 4> frequencies{"1.7", "2.3", "1.9", "0.8"};
  for (int i = 0; i < updates; ++i) {
    set_text(program.control("freq_txt"), frequencies[static_cast<std::size_t>(i) % frequencies.size()]);
    painted(program.form, both);
    const auto clicked = Clock::now();
    SendMessageW(calc, BM_CLICK, 0, 0);
    if (!painted(program.form, both)) return stop(program), false;
    figures.calculate.push_back(ms_since(clicked));
    Sleep(5);
  }
  stop(program);
  return true;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void report(const char* what, const std::vector<double>& v, double goal) {
  const double largest = *std::max_element(v.begin(), v.end());
  std::printf("%-34s %5zu %9.2f %9.2f %9.1f   %s\n", what, v.size(), median(v), largest, goal,
              largest < goal ? "within" : median(v) < goal ? "median within" : "OVER");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::puts("usage: win32_latency_bench Veltrane.exe [RUNS] [UPDATES]");
    return 2;
  }
  const std::wstring exe = win32::to_utf16(argv[1]);
  const int runs = argc > 2 ? std::atoi(argv[2]) : kDefaultRuns;
  const int updates = argc > 3 ? std::atoi(argv[3]) : kDefaultUpdates;
  if (runs < 1 || updates < 1) return 2;
  Figures figures;
  // One run more than asked: the first starts the program's machinery cold.
  for (int r = 0; r <= runs; ++r) {
    Figures run;
    if (!run_once(exe, updates, run)) {
      std::puts("win32_latency_bench: the window did not paint");
      return 1;
    }
    if (r == 0) continue;
    for (auto [from, to] : {std::pair{&run.first, &figures.first}, {&run.on_screen, &figures.on_screen},
                            {&run.tolerance, &figures.tolerance}, {&run.calculate, &figures.calculate}}) {
      to->insert(to->end(), from->begin(), from->end());
    }
  }
  std::printf("Win32 window under Wine\n%-34s %5s %9s %9s %9s\n", "ms, from the event to painted", "n",
              "median", "largest", "goal");
  report("Details... to the window painted", figures.first, kFirstOpenGoalMs);
  report("Details... to the curve on screen", figures.on_screen, kFirstOpenGoalMs);
  report("tolerance key to repainted", figures.tolerance, kFrameMs);
  report("Calculate to both repainted", figures.calculate, kFrameMs);
  return 0;
}
