// SPDX-License-Identifier: MIT
#include "fields.h"

#include <algorithm>

#include "report.h"
#include "veltrane/calculate.h"
#include "veltrane/number_text.h"
#include "veltrane/texts.h"

namespace veltrane::cli {
namespace {

constexpr std::size_t kFieldsPerLine = kInputFields.size();
constexpr std::size_t kFieldsQuoted = 6;       // a message shows at most these fields
constexpr std::size_t kQuotedFieldLength = kQuotedTextBytes;  // and of each at most these bytes

bool is_blank(char c) { return c == ' ' || c == '\t'; }

void split_at_tabs(std::string_view line, std::vector<std::string>& fields) {
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.emplace_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return;
    line.remove_prefix(tab + 1);
  }
}

// A spreadsheet set to a decimal comma separates its fields with semicolons.
char csv_separator(std::string_view line) {
  bool quoted = false;
  for (const char c : line) {
    if (c == '"') quoted = !quoted;
    if (c == ';' && !quoted) return ';';
  }
  return ',';
}

std::string field_name(std::size_t index) { return "field " + std::to_string(index + 1); }

// Reads the quoted field that begins at `at` (its opening quote) into
// `field`; returns the position after the closing quote, or npos when the
// quote is not closed.
std::size_t read_quoted(std::string_view line, std::size_t at, std::string& field) {
  std::size_t from = at + 1;
  for (;;) {
    const std::size_t quote = line.find('"', from);
    if (quote == std::string_view::npos) return quote;
    field.append(line.substr(from, quote - from));
    if (quote + 1 < line.size() && line[quote + 1] == '"') {
      field += '"';
      from = quote + 2;
      continue;
    }
    return quote + 1;
  }
}

void split_csv(std::string_view line, LineFields& into) {
  const char separator = csv_separator(line);
  std::size_t at = 0;
  for (;;) {
    std::string& field = into.fields.emplace_back();
    std::size_t start = at;
    while (start < line.size() && is_blank(line[start])) ++start;
    if (start < line.size() && line[start] == '"') {
      at = read_quoted(line, start, field);
      if (at == std::string_view::npos) {
        into.problem = "the quote that opens " + field_name(into.fields.size() - 1) + " is not closed";
        return;
      }
      while (at < line.size() && is_blank(line[at])) ++at;
      if (at < line.size() && line[at] != separator) {
        into.problem = field_name(into.fields.size() - 1) +
                       " goes on after its closing quote; a quote inside quotes is written twice (\"\")";
        return;
      }
    } else {
      const std::size_t end = std::min(line.find(separator, at), line.size());
      field.assign(line.substr(at, end - at));
      at = end;
    }
    if (at >= line.size()) return;
    ++at;  // past the separator
  }
}

void append_quoted_field(std::string& out, std::string_view field) {
  out += '"';
  append_printable(out, field.substr(0, kQuotedFieldLength));
  if (field.size() > kQuotedFieldLength) out += "...";
  out += '"';
}

std::string separated_by(LineFormat format) {
  return "give " + count_word(kFieldsPerLine) + " fields separated by " +
         (format == LineFormat::tabs ? "tabs, or use --csv" : "commas or semicolons");
}

}  // namespace

void split_line(std::string_view line, LineFormat format, LineFields& into) {
  into.fields.clear();
  into.problem.clear();
  if (format == LineFormat::tabs) {
    split_at_tabs(line, into.fields);
  } else {
    split_csv(line, into);
  }
}

bool is_blank_line(std::string_view line) { return std::all_of(line.begin(), line.end(), is_blank); }

bool is_header(const std::vector<std::string>& fields) {
  const auto holds_number = [](const std::string& f) {
    return parse_number(f).status != NumberStatus::no_number;
  };
  const auto holds_text = [](const std::string& f) { return !is_blank_line(f); };
  return std::any_of(fields.begin(), fields.end(), holds_text) &&
         std::none_of(fields.begin(), fields.end(), holds_number);
}

std::string line_problem(long long line_number, const LineFields& line, LineFormat format) {
  std::string message = "line " + std::to_string(line_number);
  if (!line.problem.empty()) return message + ": " + line.problem;
  const std::size_t count = line.fields.size();
  if (count == kFieldsPerLine) return {};
  message += " holds " + std::to_string(count) + (count == 1 ? " field (" : " fields (");
  for (std::size_t i = 0; i < std::min(count, kFieldsQuoted); ++i) {
    if (i > 0) message += ", ";
    append_quoted_field(message, line.fields[i]);
  }
  if (count > kFieldsQuoted) message += ", ...";
  message += "); ";
  message += separated_by(format);
  return message;
}

}  // namespace veltrane::cli
