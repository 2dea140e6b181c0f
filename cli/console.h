// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace veltrane::cli {

// The program's arguments in UTF-8, the program name first. On Windows they
// come from the wide command line, since `argv` holds them in the ANSI code
// page, which has no µ in many languages and drops whatever it cannot hold;
// elsewhere they are `argv` as given.
std::vector<std::string> utf8_arguments(int argc, char** argv);

// While it lives, the program reads and writes UTF-8: on Windows the
// console's input and output code pages are UTF-8 (the previous ones come
// back when it ends, as the console outlives the program), and standard input
// that is not a console is read as bytes, untranslated. Elsewhere it does
// nothing.
class Utf8Console {
 public:
  Utf8Console();
  ~Utf8Console();
  Utf8Console(const Utf8Console&) = delete;
  Utf8Console& operator=(const Utf8Console&) = delete;

#ifdef _WIN32
 private:
  unsigned input_code_page_ = 0;   // 0: not changed
  unsigned output_code_page_ = 0;  // 0: not changed
#endif
};

// Opens the file of that UTF-8 name for writing, as std::fopen(name, "wb")
// does; null when it cannot be opened.
std::FILE* open_for_writing(const std::string& utf8_name);

// Opens the file of that UTF-8 name for reading, as std::fopen(name, "rb")
// does; null when it cannot be opened.
std::FILE* open_for_reading(const std::string& utf8_name);

}  // namespace veltrane::cli
