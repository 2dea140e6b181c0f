// SPDX-License-Identifier: MIT
#include "messages.h"

#include <cstddef>
#include <system_error>

#include "number_chars.h"

#include "veltrane/calculate.h"
#include "veltrane/texts.h"

namespace veltrane::messages {

std::string concat(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view part : parts) s += part;
  return s;
}

std::string shown(std::string_view text) {
  constexpr std::size_t kQuotedBytes = kQuotedTextBytes;
  std::string s;
  std::size_t size = text.size();
  if (size > kQuotedBytes) {
    size = kQuotedBytes;
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
  }
  for (const char ch : text.substr(0, size)) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x20 || byte == 0x7F) {
      constexpr char kHex[] = "0123456789ABCDEF";
      s += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
    } else {
      s += ch;
    }
  }
  if (size < text.size()) s += "\u2026";
  return s;
}

std::string quoted(std::string_view text) { return concat({"\"", shown(text), "\""}); }

std::string number_text(double value) {
  char buf[32];
  const auto r = write_shortest(buf, buf + sizeof buf, value);
  return std::string(buf, r.ec == std::errc{} ? r.ptr : buf);
}

std::string no_frequency() {
  return concat({kInputFields[input_index(Quantity::frequency)].caption,
                 " holds no number. Enter the fundamental frequency in GHz."});
}

std::string_view zero_frequency() noexcept {
  return "The frequency is 0. Enter a positive frequency.";
}

std::string_view negative_frequency() noexcept {
  return "The frequency is negative. Enter a positive frequency.";
}

std::string holds_no_number(std::size_t field, std::string_view advice) {
  return concat({kInputFields[field].caption, " holds no number. ", advice});
}

std::string not_above_zero(std::size_t field, std::string_view advice) {
  return concat({kInputFields[field].caption, " is not above 0. ", advice});
}

void add_sentence(std::string& message, std::string_view sentence) {
  if (sentence.empty()) return;
  if (!message.empty()) message += ' ';
  message += sentence;
  if (message.back() != '.') message += '.';
}

}  // namespace veltrane::messages
