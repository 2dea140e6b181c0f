// SPDX-License-Identifier: MIT
#include "console.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>
#endif

namespace veltrane::cli {

#ifdef _WIN32
namespace {

std::string to_utf8(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), size, nullptr, nullptr);
  utf8.pop_back();  // the terminating null
  return utf8;
}

std::wstring to_wide(const std::string& utf8) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  if (size <= 1) return {};
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), size);
  wide.pop_back();
  return wide;
}

}  // namespace

std::vector<std::string> utf8_arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return {argv, argv + argc};
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(to_utf8(wide[i]));
  LocalFree(wide);
  return arguments;
}

Utf8Console::Utf8Console() {
  if (_isatty(_fileno(stdin))) {
    input_code_page_ = GetConsoleCP();
    if (input_code_page_ != 0) SetConsoleCP(CP_UTF8);
  } else {
    _setmode(_fileno(stdin), _O_BINARY);
  }
  output_code_page_ = GetConsoleOutputCP();
  if (output_code_page_ != 0) SetConsoleOutputCP(CP_UTF8);
}

Utf8Console::~Utf8Console() {
  if (input_code_page_ != 0) SetConsoleCP(input_code_page_);
  if (output_code_page_ != 0) SetConsoleOutputCP(output_code_page_);
}

std::FILE* open_for_writing(const std::string& utf8_name) {
  return _wfopen(to_wide(utf8_name).c_str(), L"wb");
}

std::FILE* open_for_reading(const std::string& utf8_name) {
  return _wfopen(to_wide(utf8_name).c_str(), L"rb");
}

#else

std::vector<std::string> utf8_arguments(int argc, char** argv) { return {argv, argv + argc}; }

Utf8Console::Utf8Console() = default;
Utf8Console::~Utf8Console() = default;

std::FILE* open_for_writing(const std::string& utf8_name) { return std::fopen(utf8_name.c_str(), "wb"); }

std::FILE* open_for_reading(const std::string& utf8_name) { return std::fopen(utf8_name.c_str(), "rb"); }

#endif

}  // namespace veltrane::cli
