// SPDX-License-Identifier: MIT
#include "report.h"

#include <algorithm>
#include <cstddef>

namespace veltrane::cli {
namespace {

bool is_produced(const DisplayTexts& texts, std::size_t index) { return index < texts.produced; }

const std::string& text_at(const DisplayTexts& texts, std::size_t index) {
  return texts.*kDisplayOrder[index].text;
}

bool needs_escape(char ch) { return ch == '"' || ch == '\\' || static_cast<unsigned char>(ch) < 0x20; }

void append_json_string(std::string& out, std::string_view text) {
  constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  auto plain = text.begin();  // the bytes from here on are not yet copied
  for (auto special = std::find_if(plain, text.end(), needs_escape); special != text.end();
       special = std::find_if(plain, text.end(), needs_escape)) {
    out.append(plain, special);
    const auto byte = static_cast<unsigned char>(*special);
    if (byte < 0x20) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += '\\';
      out += *special;
    }
    plain = special + 1;
  }
  out.append(plain, text.end());
  out += '"';
}

// Member names are the program's own identifiers: nothing to escape.
void append_member_name(std::string& out, std::string_view name) {
  out += '"';
  out += name;
  out += "\":";
}

void append_padded(std::string& out, std::string_view text, std::size_t width, bool right) {
  const std::size_t pad = text.size() < width ? width - text.size() : 0;
  if (right) out.append(pad, ' ');
  out += text;
  if (!right) out.append(pad, ' ');
}

constexpr std::size_t kCaptionWidth = 20;
constexpr std::size_t kColumnWidth = 12;

}  // namespace

void append_json(std::string& out, const DisplayTexts& texts) {
  out += '{';
  for (std::size_t i = 0; i < kDisplayOrder.size(); ++i) {
    append_member_name(out, kDisplayOrder[i].name);
    if (is_produced(texts, i)) {
      append_json_string(out, text_at(texts, i));
    } else {
      out += "null";
    }
    out += ',';
  }
  append_member_name(out, "error");
  if (texts.complete()) {
    out += "null";
  } else {
    append_json_string(out, texts.message);
  }
  out += "}\n";
}

void append_tab_separated(std::string& out, const DisplayTexts& texts) {
  for (std::size_t i = 0; i < kDisplayOrder.size(); ++i) {
    if (i > 0) out += '\t';
    if (is_produced(texts, i)) out += text_at(texts, i);
  }
  out += '\n';
}

void append_table(std::string& out, const DisplayTexts& texts) {
  // Rows of the window's grid: field indices in display order.
  struct Row {
    std::string_view caption;
    std::size_t fields[3];
  };
  constexpr Row kRows[] = {
      {"Harmonics", {0, 1, 2}},
      {"Effective Value", {4, 6, 8}},
      {"Type", {5, 7, 9}},
  };
  append_padded(out, "", kCaptionWidth, false);
  for (std::string_view head : {"Fo", "2 Fo", "3 Fo"}) append_padded(out, head, kColumnWidth, true);
  out += '\n';
  for (const Row& row : kRows) {
    append_padded(out, row.caption, kCaptionWidth, false);
    for (const std::size_t field : row.fields) {
      append_padded(out, is_produced(texts, field) ? text_at(texts, field) : "", kColumnWidth,
                    true);
    }
    out += '\n';
  }
  append_padded(out, "Resonant Freq (GHz)", kCaptionWidth, false);
  append_padded(out, is_produced(texts, 3) ? text_at(texts, 3) : "", kColumnWidth, true);
  out += '\n';
}

void append_printable(std::string& out, std::string_view text) {
  for (const char ch : text) out += (ch >= ' ' && ch <= '~') ? ch : '?';
}

}  // namespace veltrane::cli
