// SPDX-License-Identifier: MIT
#include "veltrane/link.h"

#include <algorithm>
#include <optional>

#include "../reading/utf8_text.h"

namespace veltrane {
namespace {

std::optional<int> hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// `text` with each %XX replaced by its byte; empty when an escape is cut
// short or the bytes are not UTF-8 (as decodeURIComponent refuses them).
std::optional<std::string> percent_decoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    const std::optional<int> high = i + 1 < text.size() ? hex_digit(text[i + 1]) : std::nullopt;
    const std::optional<int> low = i + 2 < text.size() ? hex_digit(text[i + 2]) : std::nullopt;
    if (!high || !low) return std::nullopt;
    out += static_cast<char>(*high * 16 + *low);
    i += 2;
  }
  if (reading::first_invalid_utf8(out) != std::string_view::npos) return std::nullopt;
  return out;
}

// "a, b and c"
template <typename Keys, typename KeyOf>
std::string and_list(const Keys& keys, KeyOf key_of) {
  std::string s;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) s += i + 1 == keys.size() ? " and " : ", ";
    s += key_of(keys[i]);
  }
  return s;
}

// "freq, Lp, Cp, tol_lp, tol_cp, ql and qc": the keys of today's links.
std::string key_list(std::span<const LinkKey> keys) {
  std::vector<std::string_view> current;
  for (const LinkKey& k : keys) {
    if (k.fills.empty()) current.push_back(k.key);
  }
  return and_list(current, [](std::string_view key) { return key; });
}

std::size_t index_of(std::span<const LinkKey> keys, std::string_view key) {
  return static_cast<std::size_t>(
      std::find_if(keys.begin(), keys.end(), [&](const LinkKey& k) { return k.key == key; }) -
      keys.begin());
}

void add_sentence(std::string& message, const std::string& sentence) {
  if (!message.empty()) message += ' ';
  message += sentence;
}

}  // namespace

LinkReading read_link(std::string_view fragment, std::span<const LinkKey> keys) {
  LinkReading out;
  if (!fragment.empty() && fragment.front() == '#') fragment.remove_prefix(1);
  if (fragment.empty()) return out;
  std::vector<std::optional<std::string>> found(keys.size());
  std::vector<std::size_t> filling;  // the older keys given and taken, in order
  std::size_t start = 0;
  while (start <= fragment.size()) {
    const std::size_t end = std::min(fragment.find('&', start), fragment.size());
    const std::string_view part = fragment.substr(start, end - start);
    start = end + 1;
    const std::size_t equals = part.find('=');
    const std::string_view key = part.substr(0, equals);
    const auto known = std::find_if(keys.begin(), keys.end(),
                                    [&](const LinkKey& k) { return k.key == key; });
    if (equals == std::string_view::npos || known == keys.end()) {
      add_sentence(out.message, "The link's '" + std::string(part) +
                                    "' is not understood: a link gives " + key_list(keys) + ".");
      continue;
    }
    std::optional<std::string>& text = found[static_cast<std::size_t>(known - keys.begin())];
    if (text) {
      add_sentence(out.message, "The link gives " + std::string(key) + " twice: the first, '" +
                                    *text + "', is used.");
      continue;
    }
    const std::string_view raw = part.substr(equals + 1);
    text = percent_decoded(raw).value_or(std::string(raw));
    if (!known->fills.empty() && text->find(',') != std::string::npos) {
      add_sentence(out.message, "The link's '" + std::string(part) +
                                    "' is not understood: give each part's tolerance apart, as " +
                                    and_list(known->fills, [](std::string_view k) { return k; }) +
                                    ".");
      continue;
    }
    if (!known->fills.empty()) filling.push_back(static_cast<std::size_t>(known - keys.begin()));
  }
  // An older key fills what the link does not give itself.
  for (const std::size_t older : filling) {
    for (const std::string_view filled : keys[older].fills) {
      const std::size_t i = index_of(keys, filled);
      if (i == keys.size()) continue;
      if (found[i]) {
        add_sentence(out.message, "The link gives " + std::string(keys[older].key) + " and " +
                                      std::string(filled) + ": " + std::string(filled) + ", '" +
                                      *found[i] + "', is used.");
      } else {
        found[i] = found[older];
      }
    }
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (!keys[i].fills.empty()) continue;
    if (found[i]) {
      out.texts.emplace_back(keys[i].key, *found[i]);
    } else if (keys[i].required) {
      add_sentence(out.message, "The link gives no " + std::string(keys[i].key) +
                                    ": that field keeps its text.");
    }
  }
  return out;
}

}  // namespace veltrane
