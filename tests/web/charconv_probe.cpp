// SPDX-License-Identifier: MIT
// std::to_chars and std::from_chars for double as the web build has them, for
// charconv.test.mjs to check against JavaScript's own exact conversions.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <charconv>
#include <string>
#include <system_error>

namespace {

using emscripten::val;

std::string fixed(double value, int precision) {
  char text[1200];
  const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precision);
  return r.ec == std::errc{} ? std::string(text, r.ptr) : "value_too_large";
}

std::string shortest(double value) {
  char text[400];
  const auto r = std::to_chars(text, text + sizeof text, value);
  return r.ec == std::errc{} ? std::string(text, r.ptr) : "value_too_large";
}

// The shortest text into a buffer of exactly `size` bytes.
std::string shortest_in(double value, int size) {
  std::string text(static_cast<std::size_t>(size), '#');
  const auto r = std::to_chars(text.data(), text.data() + size, value);
  return r.ec == std::errc{} ? text.substr(0, static_cast<std::size_t>(r.ptr - text.data()))
                             : "value_too_large";
}

val read(const std::string& text) {
  double value = -1;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  val out = val::object();
  out.set("value", value);
  out.set("used", static_cast<double>(r.ptr - text.data()));
  out.set("status", std::string(r.ec == std::errc{} ? "ok"
                                : r.ec == std::errc::result_out_of_range ? "out_of_range"
                                                                          : "invalid"));
  return out;
}

}  // namespace

EMSCRIPTEN_BINDINGS(charconv_probe) {
  emscripten::function("fixed", &fixed);
  emscripten::function("shortest", &shortest);
  emscripten::function("shortestIn", &shortest_in);
  emscripten::function("read", &read);
}
