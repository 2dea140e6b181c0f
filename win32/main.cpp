// SPDX-License-Identifier: MIT
// Veltrane.exe: the calculator window on Windows.
#include <windows.h>
#include <objbase.h>

#include "form1.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  int status = 1;
  if (HWND form = veltrane::win32::create_form1(instance, show)) {
    status = veltrane::win32::run_form1(form);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return status;
}

#if defined(__GLIBCXX__)
#include <cstdlib>
// libstdc++'s default terminate handler writes the exception's demangled type
// to a console this program does not have; ending at once keeps the demangler
// (about 45 KB) out of the program file.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
#endif
