// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veltrane::cli {

// How the texts of a line of standard input are separated.
enum class LineFormat {
  tabs,  // FREQ <tab> LP <tab> CP
  csv,   // as a spreadsheet writes CSV: commas or semicolons, RFC 4180 quotes
};

// A line of input split into its fields.
struct LineFields {
  std::vector<std::string> fields;
  std::string problem;  // why the line could not be split (a CSV quote); empty when it could
};

// Splits a line (without its line end) into its fields, into `into` (whose
// storage is reused from line to line). Tabs: at every tab. CSV: at every
// semicolon outside quotes when the line holds one, else at every comma
// outside quotes; a field in double quotes (blanks around them allowed) loses
// them, and "" inside stands for one ", so "1,9" is a decimal comma.
void split_line(std::string_view line, LineFormat format, LineFields& into);

// True for a line that holds nothing but spaces and tabs: it is calculated
// as three empty texts, as before, so that results keep their lines.
bool is_blank_line(std::string_view line);

// True when some field holds text and none holds a number: a header line
// such as "Freq (GHz),Lp (nH),Cp (pF)".
bool is_header(const std::vector<std::string>& fields);

// Why a split line cannot be calculated, naming its line, for example
// `line 1 holds 1 field ("1.9 3.3 2.2"); give three fields separated by tabs,
// or use --csv`; empty when it holds one field per input field.
std::string line_problem(long long line_number, const LineFields& line, LineFormat format);

}  // namespace veltrane::cli
