// SPDX-License-Identifier: MIT
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "../reading/decimal_to_double.h"
#include "../reading/utf8_text.h"
#include "touchstone_lines.h"
#include "veltrane/parts.h"
#include "veltrane/texts.h"

namespace veltrane {
namespace {

// Turns the text of one-port and two-port Touchstone files, version 1 or 2.0, into frequencies in
// hertz and complex matrices. Reader is a state machine fed one line at a time: it strips the
// comment, then passes the line on as a keyword, option line, reference list or data, with
// section_ deciding what is allowed. The first refusal discards the data and keeps a message,
// after which feeding stops. A closing finish checks completeness and moves the result out, so it
// is called once. Both read_touchstone and TouchstoneLineReader drive this same Reader.
constexpr double kDefaultReferenceOhm = 50;
constexpr double kDegreesToRadians = std::numbers::pi / 180.0;  // a unit, not the model's pi
constexpr double kDecibelsPerDecade = 20;
// Also sizes the fixed arrays below: a two-port point has 1 + 2 x 4 = 9 numbers, and its matrix 4
// entries.
constexpr std::size_t kMaxPorts = 2;
constexpr std::size_t kNoiseValues = 5;  // frequency, Fmin, |Gopt|, arg Gopt, Rn
constexpr std::size_t kMaxQuoted = kQuotedTextBytes;

enum class Format { MA, DB, RI };

// The carriage return counts as blank, so lines ending in "\r\n" lose it when trimmed. A newline
// is absent because lines arrive already split.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

using reading::equal_ignoring_case;

// The next blank-separated word of `rest`, taken off it.
std::string_view next_word(std::string_view& rest) {
  // Trimming first means an empty word is returned only when no word is left, which is how the
  // loops over words end.
  rest = trimmed(rest);
  std::size_t end = 0;
  while (end < rest.size() && !blank(rest[end])) ++end;
  const std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  return word;
}

// Makes file text fit for a message: long text is cut and marked with "...", and control or
// non-ASCII bytes become '?'.
std::string quoted(std::string_view text) {
  std::string q = "'";
  for (const char c : text.substr(0, kMaxQuoted)) {
    // The cast matters where char is signed: a byte of 0x80 or more would otherwise compare as
    // negative.
    q += static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F ? '?' : c;
  }
  if (text.size() > kMaxQuoted) q += "...";
  return q + "'";
}

// "[NAME]", built by appending (GCC 12 warns falsely on "[" + text).
std::string bracketed(std::string_view name) {
  std::string b;
  b.reserve(name.size() + 2);
  b += '[';
  b += name;
  b += ']';
  return b;
}

std::string count_text(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// One number as std::from_chars reads it, with an optional '+' before it;
// the whole word, finite.
enum class WordNumber { ok, not_a_number, not_finite };
WordNumber read_number(std::string_view word, double& value) {
  // One leading '+' is dropped, but not before another sign, so "+5" reads as 5 while "+-5" and
  // "++5" stay whole and are refused.
  if (word.size() > 1 && word[0] == '+' && word[1] != '-' && word[1] != '+') word.remove_prefix(1);
  const char* const end = word.data() + word.size();
  const auto r = decimal_to_double(word.data(), end, value);
  // The number must reach the end of the word: "50x" is not a number, though its start is.
  if (r.ptr != end || word.empty()) return WordNumber::not_a_number;
  if (r.ec != std::errc{} || !std::isfinite(value)) return WordNumber::not_finite;
  return WordNumber::ok;
}

// The states of the reader, in file order.
enum class Section { before_options, header_v2, network_data, noise_data, ended };

// Between lines, pending_values_ says how many numbers the current point still lacks. A point's
// frequency and line number are stored when it begins, its matrix only when complete, so the three
// vectors agree whenever pending_values_ is 0.
class Reader {
 public:
  explicit Reader(int ports) : ports_(ports) {}

  // Room for up to `lines` points, where the ports are known.
  void reserve(std::size_t lines) {
    // Ports of 0 means not yet known, so no size can be worked out; a count out of range is
    // refused later, at the first data line.
    if (ports_ < 1 || ports_ > static_cast<int>(kMaxPorts)) return;
    const auto p = static_cast<std::size_t>(ports_);
    r_.data.freq_hz.reserve(lines);
    r_.data.lines.reserve(lines);
    // Each point takes at least one line, so the line count is an upper bound, with p x p complex
    // values per point.
    r_.data.values.reserve(lines * p * p);
  }

  // Reads one line; false once the file is refused.
  bool feed(std::string_view line) {
    // Blank and comment lines are counted too, so the numbers in messages match the file.
    ++line_number_;
    const std::size_t bang = line.find('!');
    if (bang != std::string_view::npos) line = line.substr(0, bang);
    line = trimmed(line);
    // Tested before the section, so blank lines and comments are still accepted after [End].
    if (line.empty()) return true;
    if (section_ == Section::ended) return refuse("text after [End]: " + quoted(line));
    if (line.front() == '[') return keyword(line);
    if (line.front() == '#') return option_line(line.substr(1));
    // References may run over several lines, and such a line looks just like data. The pending
    // count decides, after keywords and the option line have had their turn.
    if (pending_reference_ > 0) return reference_values(line);
    return data_line(line);
  }

  TouchstoneReading finish() {
    // A refusal made while feeding is passed on as it is, with its line number.
    if (!r_.ok()) return std::move(r_);
    if (pending_values_ > 0) return refuse_file("the file ends inside the data of a frequency");
    if (pending_reference_ > 0) return refuse_file("the file ends inside [Reference]");
    // Version 1 files just stop; version 2 must close with [End] and hold as many points as it
    // declared.
    if (r_.data.version == 2) {
      if (section_ != Section::ended) return refuse_file("no [End] after the data");
      if (frequencies_ && r_.data.points() != *frequencies_) {
        return refuse_file("[Number of Frequencies] is " + std::to_string(*frequencies_) +
                           " but the file holds " + std::to_string(r_.data.points()));
      }
    }
    if (r_.data.points() == 0) return refuse_file("no network data");
    return std::move(r_);
  }

 private:
  // Nothing of a refused file is kept.
  bool refuse(std::string what) {
    // Resets everything learned about the file, including ports and version, so a caller can't
    // take a partial result for a whole one.
    r_.data = {};
    r_.line = line_number_;
    r_.message = "line " + std::to_string(line_number_) + ": " + what;
    return false;
  }
  TouchstoneReading refuse_file(std::string what) {
    r_.data = {};
    r_.line = 0;
    r_.message = std::move(what);
    return std::move(r_);
  }

  // The frequency plus one pair of numbers for each matrix entry: 3 for a one-port, 9 for a
  // two-port.
  std::size_t values_per_point() const {
    const auto p = static_cast<std::size_t>(r_.data.ports);
    return 1 + 2 * p * p;
  }

  // Runs at the first data line of a file without [Version]. Such a file doesn't state its ports,
  // so the caller's count is required here, and the option line's reference, or the default of 50
  // ohm, is repeated for each port.
  bool start_v1_data() {
    if (ports_ < 1 || ports_ > static_cast<int>(kMaxPorts)) {
      return refuse(ports_ == 0 ? "a version 1 file's ports come from its name (.s1p, .s2p)"
                                : "only one-port and two-port files are read");
    }
    r_.data.ports = ports_;
    if (r_.data.reference_ohm.empty()) {
      r_.data.reference_ohm.assign(static_cast<std::size_t>(ports_), reference_);
    }
    section_ = Section::network_data;
    return true;
  }

  bool option_line(std::string_view rest) {
    if (seen_options_) return refuse("a second option line");
    if (r_.data.version == 1 && section_ != Section::before_options) {
      return refuse("the option line after the data");
    }
    if (r_.data.version == 2 && section_ != Section::header_v2) {
      return refuse("the option line after [Network Data]");
    }
    seen_options_ = true;
    // One flag for each kind of option: the words may come in any order but each kind only once.
    // "# MHz S DB R 75" sets the scale to 1e6, S-parameters, decibels and 75 ohm.
    bool unit = false, parameter = false, format = false, reference = false;
    for (std::string_view word = next_word(rest); !word.empty(); word = next_word(rest)) {
      if (!option_word(word, rest, unit, parameter, format, reference)) return false;
    }
    return true;
  }

  // Tries a word against each kind of option in turn. It gets the rest of the line by reference
  // because R takes the following word as its value.
  bool option_word(std::string_view word, std::string_view& rest, bool& unit, bool& parameter,
                   bool& format, bool& reference) {
    static constexpr std::array<std::pair<std::string_view, double>, 4> kUnits{
        {{"hz", 1.0}, {"khz", 1e3}, {"mhz", 1e6}, {"ghz", 1e9}}};
    for (const auto& [name, scale] : kUnits) {
      if (equal_ignoring_case(word, name)) {
        if (unit) return refuse("a second frequency unit " + quoted(word));
        unit = true;
        scale_ = scale;
        return true;
      }
    }
    static constexpr std::array<std::pair<std::string_view, NetworkParameter>, 3> kParameters{
        {{"s", NetworkParameter::S}, {"y", NetworkParameter::Y}, {"z", NetworkParameter::Z}}};
    for (const auto& [name, p] : kParameters) {
      if (equal_ignoring_case(word, name)) {
        if (parameter) return refuse("a second parameter " + quoted(word));
        parameter = true;
        r_.data.parameter = p;
        return true;
      }
    }
    // G and H are recognised only to give a clearer refusal than the general one at the end.
    if (equal_ignoring_case(word, "g") || equal_ignoring_case(word, "h")) {
      return refuse(quoted(word) + " parameters are not read: only S, Y and Z");
    }
    static constexpr std::array<std::pair<std::string_view, Format>, 3> kFormats{
        {{"ma", Format::MA}, {"db", Format::DB}, {"ri", Format::RI}}};
    for (const auto& [name, f] : kFormats) {
      if (equal_ignoring_case(word, name)) {
        if (format) return refuse("a second data format " + quoted(word));
        format = true;
        format_ = f;
        return true;
      }
    }
    if (equal_ignoring_case(word, "r")) {
      if (reference) return refuse("a second reference");
      reference = true;
      const std::string_view value = next_word(rest);
      if (value.empty()) return refuse("no resistance after R");
      return reference_number(value, reference_);
    }
    return refuse(quoted(word) + " is not an option (Hz, kHz, MHz, GHz; S, Y, Z; MA, DB, RI; R)");
  }

  bool reference_number(std::string_view word, double& value) {
    // Complex forms such as "(50+5j)" are picked out first for their own message. The word must
    // not be empty, since front() is read; the callers see to that.
    if (word.front() == '(' || word.find_first_of("jJ") != std::string_view::npos) {
      return refuse("the reference impedance " + quoted(word) +
                    " is complex; a Touchstone reference is a real resistance");
    }
    if (read_number(word, value) != WordNumber::ok || !(value > 0)) {
      return refuse("the reference " + quoted(word) + " is not a positive resistance");
    }
    return true;
  }

  bool keyword(std::string_view line) {
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos) return refuse("a keyword without ']': " + quoted(line));
    const std::string_view name = line.substr(1, close - 1);
    std::string_view rest = trimmed(line.substr(close + 1));
    // Tested before the version check, as it is the keyword that makes a file version 2; the next
    // line refuses the others in a version 1 file.
    if (equal_ignoring_case(name, "Version")) return version(rest);
    if (r_.data.version != 2) return refuse(quoted(line.substr(0, close + 1)) + " in a version 1 file");
    if (equal_ignoring_case(name, "Number of Ports")) return number_of_ports(rest);
    if (equal_ignoring_case(name, "Two-Port Data Order")) return two_port_order(rest);
    if (equal_ignoring_case(name, "Number of Frequencies")) return count(rest, frequencies_, name);
    if (equal_ignoring_case(name, "Number of Noise Frequencies")) return count(rest, noise_frequencies_, name);
    if (equal_ignoring_case(name, "Reference")) return reference_keyword(rest);
    if (equal_ignoring_case(name, "Matrix Format")) return matrix_format(rest);
    if (equal_ignoring_case(name, "Network Data")) return network_data(rest);
    if (equal_ignoring_case(name, "Noise Data")) return noise_data(rest);
    if (equal_ignoring_case(name, "End")) return end(rest);
    return refuse(quoted(line.substr(0, close + 1)) + " is not a keyword this reader knows");
  }

  // Keywords other than [Version] need version 2, which has already left before_options. A section
  // other than the header therefore means the data has begun, as the message says.
  bool in_header(std::string_view keyword_name) {
    if (section_ == Section::header_v2) return true;
    return refuse(bracketed(keyword_name) + " after [Network Data]");
  }

  bool nothing_after(std::string_view rest, std::string_view keyword_name) {
    if (rest.empty()) return true;
    return refuse("text after " + bracketed(keyword_name) + ": " + quoted(rest));
  }

  bool version(std::string_view rest) {
    // The version decides how all later lines are read, so an option line, data or an earlier
    // [Version] before it is refused.
    if (section_ != Section::before_options || seen_options_ || r_.data.version == 2) {
      return refuse("[Version] must come first");
    }
    if (rest != "2.0") return refuse("version " + quoted(rest) + " is not read: only 2.0");
    r_.data.version = 2;
    section_ = Section::header_v2;
    return true;
  }

  // Reads one whole positive integer with nothing after it: "201" passes, while "0", "-3", "20x"
  // and "20 30" are refused.
  bool positive_count(std::string_view rest, std::size_t& n, std::string_view keyword_name) {
    const std::string_view word = next_word(rest);
    unsigned long long v = 0;
    const auto r = std::from_chars(word.data(), word.data() + word.size(), v);
    if (word.empty() || r.ec != std::errc{} || r.ptr != word.data() + word.size() || v == 0 ||
        !trimmed(rest).empty()) {
      return refuse(bracketed(keyword_name) + " needs a count, found " +
                    quoted(word.empty() ? std::string_view("nothing") : word));
    }
    n = static_cast<std::size_t>(v);
    return true;
  }

  bool number_of_ports(std::string_view rest) {
    if (!in_header("Number of Ports")) return false;
    // 0 doubles as "not given yet", which is safe to rely on because positive_count never yields
    // 0.
    if (r_.data.ports != 0) return refuse("a second [Number of Ports]");
    std::size_t n = 0;
    if (!positive_count(rest, n, "Number of Ports")) return false;
    if (n > kMaxPorts) return refuse("only one-port and two-port files are read");
    // A caller that knows the ports from the file's name must agree with the keyword; 0 leaves the
    // choice to the file.
    if (ports_ != 0 && static_cast<int>(n) != ports_) {
      return refuse("[Number of Ports] is " + std::to_string(n) + " but the file's name says " +
                    std::to_string(ports_));
    }
    r_.data.ports = static_cast<int>(n);
    return true;
  }

  bool two_port_order(std::string_view rest) {
    if (!in_header("Two-Port Data Order")) return false;
    // Ports are still 0 before [Number of Ports], so this also makes that keyword come first.
    if (r_.data.ports != 2) return refuse("[Two-Port Data Order] in a file that is not a two-port");
    if (rest == "12_21") {
      order_21_12_ = false;
    } else if (rest == "21_12") {
      order_21_12_ = true;
    } else {
      return refuse("[Two-Port Data Order] is 12_21 or 21_12, found " + quoted(rest));
    }
    // Kept apart from the order itself, whose initial false would look the same as a stated 12_21;
    // network_data needs to know that it was stated.
    order_given_ = true;
    return true;
  }

  // Shared by both frequency counts. The empty optional means not given, which is how a repeat is
  // noticed and how later checks find a missing one.
  bool count(std::string_view rest, std::optional<std::size_t>& n, std::string_view name) {
    if (!in_header(name)) return false;
    if (n) return refuse("a second " + bracketed(name));
    std::size_t v = 0;
    if (!positive_count(rest, v, name)) return false;
    n = v;
    return true;
  }

  bool reference_keyword(std::string_view rest) {
    if (!in_header("Reference")) return false;
    if (r_.data.ports == 0) return refuse("[Reference] before [Number of Ports]");
    // Two tests, since a second keyword may come after some values were read or before the first
    // one.
    if (!r_.data.reference_ohm.empty() || pending_reference_ > 0) return refuse("a second [Reference]");
    // One value is expected for each port, on this line or the following ones, where feed sends
    // lines to reference_values until the count reaches 0.
    pending_reference_ = static_cast<std::size_t>(r_.data.ports);
    return rest.empty() || reference_values(rest);
  }

  bool reference_values(std::string_view line) {
    for (std::string_view w = next_word(line); !w.empty(); w = next_word(line)) {
      if (pending_reference_ == 0) return refuse("more references than ports: " + quoted(w));
      double value = 0;
      if (!reference_number(w, value)) return false;
      r_.data.reference_ohm.push_back(value);
      --pending_reference_;
    }
    return true;
  }

  bool matrix_format(std::string_view rest) {
    if (!in_header("Matrix Format")) return false;
    if (!equal_ignoring_case(rest, "Full")) return refuse("[Matrix Format] " + quoted(rest) + " is not read: only Full");
    return true;
  }

  // The gate from header to data: what is needed to read the rows (options, ports, order,
  // frequency count and complete references) must be settled by now.
  bool network_data(std::string_view rest) {
    if (!in_header("Network Data") || !nothing_after(rest, "Network Data")) return false;
    if (!seen_options_) return refuse("[Network Data] before the option line");
    if (r_.data.ports == 0) return refuse("[Network Data] without [Number of Ports]");
    if (r_.data.ports == 2 && !order_given_) return refuse("a two-port without [Two-Port Data Order]");
    if (!frequencies_) return refuse("[Network Data] without [Number of Frequencies]");
    if (pending_reference_ > 0) {
      return refuse("[Reference] gives " + std::to_string(r_.data.reference_ohm.size()) + " of " +
                    std::to_string(r_.data.ports) + " references");
    }
    // Without [Reference], the resistance from the option line, or the default, serves each port.
    if (r_.data.reference_ohm.empty()) {
      r_.data.reference_ohm.assign(static_cast<std::size_t>(r_.data.ports), reference_);
    }
    section_ = Section::network_data;
    return true;
  }

  bool noise_data(std::string_view rest) {
    if (section_ != Section::network_data || !nothing_after(rest, "Noise Data")) {
      return refuse("[Noise Data] not after the network data");
    }
    // The count is required because end compares it with the lines read and dereferences it
    // unchecked.
    if (!noise_frequencies_) return refuse("[Noise Data] without [Number of Noise Frequencies]");
    if (pending_values_ > 0) return refuse("[Noise Data] inside the data of a frequency");
    section_ = Section::noise_data;
    return true;
  }

  bool end(std::string_view rest) {
    if (section_ != Section::network_data && section_ != Section::noise_data) {
      return refuse("[End] before the data");
    }
    if (!nothing_after(rest, "End")) return false;
    if (pending_values_ > 0) return refuse("[End] inside the data of a frequency");
    // Noise lines are checked against their count here; the network frequencies are compared in
    // finish.
    if (section_ == Section::noise_data && noise_lines_ != *noise_frequencies_) {
      return refuse("[Number of Noise Frequencies] is " + std::to_string(*noise_frequencies_) +
                    " but the file holds " + std::to_string(noise_lines_));
    }
    section_ = Section::ended;
    return true;
  }

  bool data_line(std::string_view line) {
    // A version 1 file has no keyword to open its data, so the first data line does it, with or
    // without an option line before it.
    if (section_ == Section::before_options && r_.data.version == 1 && !start_v1_data()) return false;
    if (section_ == Section::header_v2) return refuse("data before [Network Data]: " + quoted(line));
    std::array<double, 1 + 2 * kMaxPorts * kMaxPorts> numbers{};
    std::size_t n = 0;
    std::string_view first;
    const std::size_t limit = section_ == Section::noise_data ? kNoiseValues : values_per_point();
    // A continuation line may hold no more than its point still lacks: after 5 of a two-port's 9
    // numbers, room is 4.
    std::size_t room = pending_values_ > 0 ? pending_values_ : limit;
    const char* p = line.data();
    const char* const end = p + line.size();
    while (true) {
      while (p != end && blank(*p)) ++p;
      if (p == end) break;
      const std::string_view rest(p, static_cast<std::size_t>(end - p));
      // Stops before a number too many is stored, which also keeps n inside the array, as room is
      // never above 9. The words left are counted so that the message gives the line's full total.
      if (n == room) {
        return refuse(count_text(n + trimmed_word_count(rest), "value", "values") + " where " +
                      std::string(line_kind()) + " has " + std::to_string(room));
      }
      // The number read where it stands; a word that is not one alone is
      // read again as a word, for the message.
      const char* digits = *p == '+' && p + 1 != end && p[1] != '-' && p[1] != '+' ? p + 1 : p;
      const auto read = decimal_to_double(digits, end, numbers[n]);
      if (read.ec != std::errc{} || read.ptr == digits || (read.ptr != end && !blank(*read.ptr)) ||
          !std::isfinite(numbers[n])) {
        std::string_view word_rest = rest;
        const std::string_view w = next_word(word_rest);
        const WordNumber again = read_number(w, numbers[n]);
        if (again == WordNumber::not_a_number) return refuse(quoted(w) + " is not a number");
        if (again == WordNumber::not_finite) return refuse(quoted(w) + " is not a finite number");
        p = w.data() + w.size();
      } else {
        p = read.ptr;
      }
      // The first word is kept as written, so a message can quote the frequency as it stands in
      // the file.
      if (n == 0) first = std::string_view(rest.data(), static_cast<std::size_t>(p - rest.data()));
      ++n;
    }
    if (section_ == Section::noise_data) return noise_line(n);
    // A continuation holds no frequency, so it must branch off before numbers[0] is taken for one.
    if (pending_values_ > 0) return continue_point(numbers, n);
    const double freq = numbers[0] * scale_;
    if (!r_.data.freq_hz.empty() && !(freq > r_.data.freq_hz.back())) {
      // Version 1 noise data follows without a keyword. A line of exactly five values whose
      // frequency does not rise marks its start: after two-port data up to 6 GHz, five values
      // beginning with 1 are noise.
      if (r_.data.version == 1 && r_.data.ports == 2 && n == kNoiseValues) {
        section_ = Section::noise_data;
        return noise_line(n);
      }
      return refuse("the frequency " + quoted(first) +
                    " is not above the one before it");
    }
    // 0 is allowed as the first frequency. The finite test is needed after scaling: 1e300 is a
    // valid number, but in GHz it overflows to infinity.
    if (freq < 0 || !std::isfinite(freq)) return refuse("a frequency below 0 or beyond the range");
    // In version 1 a point must fit on one line; in version 2 it may be spread over several, so a
    // short line only leaves values pending.
    if (n != limit && r_.data.version == 1) {
      return refuse(count_text(n, "value", "values") + " where " + std::string(line_kind()) +
                    " has " + std::to_string(limit));
    }
    r_.data.freq_hz.push_back(freq);
    r_.data.lines.push_back(line_number_);
    pending_values_ = limit - n;
    // The pairs start after the frequency. A point complete on one line goes straight to storage
    // without passing through point_.
    if (pending_values_ == 0) return store_point(numbers.data() + 1);
    point_.assign(numbers.begin() + 1, numbers.begin() + static_cast<std::ptrdiff_t>(n));
    return true;
  }

  std::string_view line_kind() const {
    if (section_ == Section::noise_data) return "a noise line";
    return r_.data.ports == 1 ? "a one-port line" : "a two-port line";
  }

  // Takes its own copy of the view, so counting doesn't move the caller's position.
  static std::size_t trimmed_word_count(std::string_view rest) {
    std::size_t n = 0;
    while (!next_word(rest).empty()) ++n;
    return n;
  }

  bool continue_point(const std::array<double, 1 + 2 * kMaxPorts * kMaxPorts>& numbers, std::size_t n) {
    point_.insert(point_.end(), numbers.begin(), numbers.begin() + static_cast<std::ptrdiff_t>(n));
    // Can't wrap below 0, because data_line limits n to the pending count.
    pending_values_ -= n;
    if (pending_values_ == 0) return store_point(point_.data());
    return true;
  }

  // Noise values are checked and counted but not kept. In version 1 there is no declared count to
  // compare them with.
  bool noise_line(std::size_t n) {
    if (n != kNoiseValues) {
      return refuse(count_text(n, "value", "values") + " where a noise line has " +
                    std::to_string(kNoiseValues));
    }
    ++noise_lines_;
    return true;
  }

  std::complex<double> pair_value(double a, double b) const {
    switch (format_) {
      case Format::RI: return {a, b};
      case Format::MA: return std::polar(a, b * kDegreesToRadians);
      // Decibels of a magnitude: 20 dB is a factor of 10, -20 dB is 0.1. The angle is in degrees,
      // as in MA.
      case Format::DB: return std::polar(std::pow(10.0, a / kDecibelsPerDecade), b * kDegreesToRadians);
    }
    return {};
  }

  // The point's pairs in matrix order, with a version 1 file's normalised Y
  // and Z multiplied out.
  // A value in dB or multiplied out may leave the double range: refused.
  bool store_point(const double* pairs) {
    const auto p = static_cast<std::size_t>(r_.data.ports);
    std::array<std::complex<double>, kMaxPorts * kMaxPorts> m{};
    for (std::size_t k = 0; k < p * p; ++k) m[k] = pair_value(pairs[2 * k], pairs[2 * k + 1]);
    // Version 1 two-ports list 11, 21, 12, 22, as does 21_12 in version 2. Swapping the middle two
    // gives 11, 12, 21, 22.
    if (p == 2 && (r_.data.version == 1 || order_21_12_)) std::swap(m[1], m[2]);
    // A version 1 file has one reference for all its ports, so the first entry stands for each of
    // them.
    const double z0 = r_.data.reference_ohm[0];
    for (std::size_t k = 0; k < p * p; ++k) {
      // With a reference of 50 ohm, a normalised impedance of 0.5 becomes 25 ohm, and an
      // admittance of 0.5 becomes 0.01 S.
      if (r_.data.version == 1 && r_.data.parameter == NetworkParameter::Z) m[k] *= z0;
      if (r_.data.version == 1 && r_.data.parameter == NetworkParameter::Y) m[k] /= z0;
      if (!std::isfinite(m[k].real()) || !std::isfinite(m[k].imag())) {
        return refuse("a value of this frequency is beyond the double range");
      }
    }
    // Appended only after all entries passed, p x p at a time, so the point with index i starts at
    // i x p x p.
    r_.data.values.insert(r_.data.values.end(), m.begin(), m.begin() + static_cast<std::ptrdiff_t>(p * p));
    return true;
  }

  // What the caller said, 0 for unknown. The count in use is r_.data.ports, set once the data or
  // [Number of Ports] confirms it.
  int ports_;
  TouchstoneReading r_;
  int line_number_ = 0;
  Section section_ = Section::before_options;
  bool seen_options_ = false;
  double scale_ = 1e9;  // GHz unless the option line says otherwise
  Format format_ = Format::MA;
  // The option line's resistance, held back until the data starts, because [Reference] may replace
  // it in version 2.
  double reference_ = kDefaultReferenceOhm;
  bool order_given_ = false;
  bool order_21_12_ = false;
  std::optional<std::size_t> frequencies_;
  std::optional<std::size_t> noise_frequencies_;
  std::size_t noise_lines_ = 0;
  std::size_t pending_reference_ = 0;
  std::size_t pending_values_ = 0;
  // Numbers of a point spread over lines, without its frequency; assigned afresh when such a point
  // begins.
  std::vector<double> point_;
};

}  // namespace

int ports_from_file_name(std::string_view name) noexcept {
  // Guards the subtraction below, which would wrap for a short name and make substr throw inside a
  // noexcept function.
  if (name.size() < 4) return 0;
  const std::string_view ext = name.substr(name.size() - 4);
  if (equal_ignoring_case(ext, ".s1p")) return 1;
  if (equal_ignoring_case(ext, ".s2p")) return 2;
  return 0;
}

// Holds the Reader behind a pointer, so the header needs to know nothing of that file-local class.
struct TouchstoneLineReader::Lines {
  Reader reader;
};

TouchstoneLineReader::TouchstoneLineReader(int ports) : lines_(new Lines{Reader(ports)}) {}
// Defined where Lines is complete, as the unique_ptr needs in order to delete it.
TouchstoneLineReader::~TouchstoneLineReader() = default;
bool TouchstoneLineReader::feed(std::string_view line) { return lines_->reader.feed(line); }
TouchstoneReading TouchstoneLineReader::finish() { return lines_->reader.finish(); }

TouchstoneReading read_touchstone(std::string_view text, int ports) {
  Reader reader(ports);
  // Newlines plus one counts a last line that has no newline.
  reader.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // Without a newline, end is npos and substr takes all that is left; the loop then stops after
    // this line.
    const std::string_view line = text.substr(0, end);
    if (!reader.feed(line)) break;
    if (end == std::string_view::npos) break;
    // Text ending in a newline becomes empty here, so no extra blank line is fed.
    text.remove_prefix(end + 1);
  }
  return reader.finish();
}

}  // namespace veltrane
