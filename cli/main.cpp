// SPDX-License-Identifier: MIT
// veltrane-calc: the window's Calculate command for scripts.
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "fields.h"
#include "report.h"
#include "veltrane/calculate.h"
#include "veltrane/version.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitInvalidOperation = 1;
constexpr int kExitUsage = 2;  // also when the output cannot be written

constexpr std::string_view kUsage =
    "Usage: veltrane-calc [--json] FREQ LP CP\n"
    "       veltrane-calc [--json] < lines\n"
    "\n"
    "Calculates the harmonics of a parallel LC network from a frequency in GHz,\n"
    "an inductance in nH and a capacitance in pF, read exactly as the window reads\n"
    "its fields (a text with no number counts as 0).\n"
    "\n"
    "With no FREQ LP CP, reads standard input: one calculation per line, the three\n"
    "texts separated by tabs, and writes one result per line: the ten texts\n"
    "separated by tabs, or with --json one JSON object.\n"
    "\n"
    "  --json     one JSON object per calculation: fo_txt, fo2_txt, fo3_txt,\n"
    "             Fres_txt, eff_txt, LC_txt, eff2_txt, LC2_txt, eff3_txt, LC3_txt\n"
    "             (null when not produced) and error (null or the message)\n"
    "  --help     show this help\n"
    "  --version  show the version\n"
    "  --         end of options (for texts starting with '-')\n"
    "\n"
    "Exit status: 0 when every calculation completed, 1 when any met an invalid\n"
    "operation (its message goes to standard error), 2 for a usage error or when\n"
    "the output cannot be written.\n";

void write(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

int usage_error(std::string_view what) {
  std::string line = "veltrane-calc: ";
  line += what;
  line += " (see --help)\n";
  write(stderr, line);
  return kExitUsage;
}

void report_failure(const veltrane::DisplayTexts& texts, long long line_number) {
  std::string line = "veltrane-calc: ";
  if (line_number > 0) line += "line " + std::to_string(line_number) + ": ";
  line += texts.message;
  line += '\n';
  write(stderr, line);
}

int calculate_arguments(const std::vector<std::string_view>& texts, bool json) {
  const veltrane::DisplayTexts result = veltrane::run_calculate(texts[0], texts[1], texts[2]);
  std::string out;
  if (json) {
    veltrane::cli::append_json(out, result);
  } else {
    veltrane::cli::append_table(out, result);
  }
  write(stdout, out);
  std::fflush(stdout);
  if (result.complete()) return kExitOk;
  report_failure(result, 0);
  return kExitInvalidOperation;
}

// One calculation per line; output is flushed whenever no more input is
// waiting, so a script feeding lines one by one gets each answer at once.
int calculate_lines(bool json) {
  std::ios::sync_with_stdio(false);
  constexpr std::size_t kFlushAt = 1 << 16;
  std::string line;
  std::string out;
  long long line_number = 0;
  int status = kExitOk;
  while (std::getline(std::cin, line)) {
    ++line_number;
    std::string_view rest = line;
    // A file saved by a Windows editor may begin with a UTF-8 byte order mark.
    if (line_number == 1 && rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
    if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
    const auto fields = veltrane::cli::split_fields(rest);
    const veltrane::DisplayTexts result = veltrane::run_calculate(fields[0], fields[1], fields[2]);
    if (json) {
      veltrane::cli::append_json(out, result);
    } else {
      veltrane::cli::append_tab_separated(out, result);
    }
    if (!result.complete()) {
      write(stdout, out);
      out.clear();
      std::fflush(stdout);
      report_failure(result, line_number);
      status = kExitInvalidOperation;
    }
    if (out.size() >= kFlushAt || std::cin.rdbuf()->in_avail() <= 0) {
      write(stdout, out);
      out.clear();
      if (std::cin.rdbuf()->in_avail() <= 0) std::fflush(stdout);
    }
    if (std::ferror(stdout)) break;  // nowhere to write the rest to
  }
  write(stdout, out);
  std::fflush(stdout);
  return status;
}

}  // namespace

// Output that could not be written is a failure, never a silent success.
int finish(int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    write(stderr, "veltrane-calc: cannot write the output\n");
    return kExitUsage;
  }
  return status;
}

int run(int argc, char** argv) {
  bool json = false;
  bool options_done = false;
  std::vector<std::string_view> texts;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // "-3.3" and "-" are texts; "-x" and "--x" are options.
    const bool is_option = !options_done && arg.size() > 1 && arg[0] == '-' &&
                           (arg[1] == '-' || (arg[1] >= 'a' && arg[1] <= 'z') ||
                            (arg[1] >= 'A' && arg[1] <= 'Z'));
    if (!is_option) {
      texts.push_back(arg);
    } else if (arg == "--") {
      options_done = true;
    } else if (arg == "--json") {
      json = true;
    } else if (arg == "--help" || arg == "-h") {
      write(stdout, kUsage);
      return kExitOk;
    } else if (arg == "--version") {
      std::string line = "veltrane-calc ";
      line += veltrane::kVersionText;
      line += '\n';
      write(stdout, line);
      return kExitOk;
    } else {
      std::string what = "unknown option '";
      veltrane::cli::append_printable(what, arg.substr(0, 40));
      what += "'";
      return usage_error(what);
    }
  }
  if (texts.empty()) return calculate_lines(json);
  if (texts.size() != 3) return usage_error("expected three texts FREQ LP CP, or none to read lines");
  return calculate_arguments(texts, json);
}

int main(int argc, char** argv) { return finish(run(argc, argv)); }
