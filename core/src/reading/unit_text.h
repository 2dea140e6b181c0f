// SPDX-License-Identifier: MIT
// Units typed after a number: "MHz", "nH", "pF", "kΩ", "%", a prefix alone
// ("3.3n"), the SI names ("microhenry", "gigahertz", "picofarads"), and the
// prefix letter of a component code ("3n3"). Every rule walks the quantities'
// unit tables (kQuantityUnits): no quantity's unit is named here, only the SI
// prefixes and their names.
#pragma once

#include <string_view>

#include "utf8_text.h"
#include "veltrane/number_text.h"

namespace veltrane {

enum class UnitKind {
  none,            // no letters: no unit
  word,            // letters that are no unit
  unit,            // a unit of the text's quantity; `power` converts to the quantity's unit
  other_quantity,  // a unit of another quantity
  unknown_unit,    // the quantity's symbol with a prefix it does not take ("MH", "uHz")
};

struct UnitText {
  UnitKind kind = UnitKind::none;
  int power = 0;          // unit: the value is multiplied by 10^power
  std::string_view text;  // the unit as typed
  std::size_t length = 0;
  Quantity quantity = Quantity::frequency;  // the quantity the unit belongs to
};

namespace unit_detail {

inline bool is_ascii_letter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }
inline char lower(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

using reading::micro_length;

using reading::equal_ignoring_case;

inline bool ends_with_ignoring_case(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && equal_ignoring_case(text.substr(text.size() - end.size()), end);
}

// The length of a table's sign that is no ASCII letter ("µ", "Ω", "%") at the
// start of `s`, or 0.
inline std::size_t sign_length(std::string_view s, std::string_view sign) {
  if (sign.empty() || is_ascii_letter(sign[0]) || !s.starts_with(sign)) return 0;
  return sign.size();
}

// The length of the letter at the start of `s`, or 0: an ASCII letter, or a
// prefix or symbol of some quantity that is no ASCII letter.
inline std::size_t letter_length(std::string_view s) {
  if (s.empty()) return 0;
  if (is_ascii_letter(s[0])) return 1;
  for (const QuantityUnits& units : kQuantityUnits) {
    for (const UnitPrefix& prefix : units.prefixes) {
      if (const std::size_t n = sign_length(s, prefix.letter)) return n;
    }
    for (const std::string_view symbol : units.symbols) {
      if (const std::size_t n = sign_length(s, symbol)) return n;
    }
  }
  return 0;
}

// Whether a prefix of this use may stand where it stands: alone, before a
// symbol, or in a component code.
enum class PrefixPlace { alone, before_symbol, code };

inline bool use_fits(PrefixUse use, PrefixPlace place) {
  switch (use) {
    case PrefixUse::listed:
    case PrefixUse::alias: return true;
    case PrefixUse::before_symbol: return place == PrefixPlace::before_symbol;
    case PrefixUse::code: return place == PrefixPlace::code;
  }
  return false;
}

// The prefix `letter` of quantity `q` where it stands, or nullptr.
inline const UnitPrefix* find_prefix(std::string_view letter, Quantity q, PrefixPlace place) {
  for (const UnitPrefix& prefix : units_of(q).prefixes) {
    if (prefix.letter == letter && use_fits(prefix.use, place)) return &prefix;
  }
  return nullptr;
}

// Letters that are SI prefixes in some case: only these make a unit of a
// letter and a symbol ("of" is a word, "nF" a unit, "MH" a unit the field
// does not take).
inline bool si_prefix_letter(std::string_view prefix) {
  if (prefix.empty() || micro_length(prefix) == prefix.size()) return true;
  if (prefix.size() != 1) return false;
  return std::string_view("afpnumkgte").find(lower(prefix[0])) != std::string_view::npos;
}

// A prefix standing alone that belongs to another quantity ("2.2k" in a
// capacitance, "1900n" in a frequency): refused rather than ignored, since
// ignoring it would read a value a thousand or more times off.
inline bool foreign_prefix_alone(std::string_view letter, Quantity q) {
  for (const QuantityUnits& units : kQuantityUnits) {
    if (units.quantity != q && find_prefix(letter, units.quantity, PrefixPlace::alone) != nullptr) {
      return true;
    }
  }
  return false;
}

// The SI prefix names and their decimal exponents.
struct PrefixName {
  std::string_view name;
  int exponent;
};
inline constexpr PrefixName kPrefixNames[] = {
    {"quecto", -30}, {"ronto", -27}, {"yocto", -24}, {"zepto", -21}, {"atto", -18},
    {"femto", -15},  {"pico", -12},  {"nano", -9},   {"micro", -6},  {"milli", -3},
    {"centi", -2},   {"deci", -1},   {"deca", 1},    {"hecto", 2},   {"kilo", 3},
    {"mega", 6},     {"giga", 9},    {"tera", 12},   {"peta", 15},   {"exa", 18},
    {"zetta", 21},   {"yotta", 24},  {"ronna", 27},  {"quetta", 30},
};

// Whether quantity `q` takes the prefix name of `exponent` in a unit's name:
// the powers of its listed prefixes, milli meaning milli everywhere.
inline bool takes_prefix_name(int exponent, Quantity q) {
  for (const UnitPrefix& prefix : units_of(q).prefixes) {
    if (prefix.use == PrefixUse::listed && prefix.power == exponent) return true;
  }
  return false;
}

// The power that converts a value with a prefix of `exponent` (0: the bare
// symbol) to the quantity's unit.
inline int power_to_unit(Quantity q, int exponent) { return exponent - units_of(q).unit_power; }

}  // namespace unit_detail

// Reads a word as a unit's SI name with an optional SI prefix name, in any
// case ("microhenry", "GigaHertz", "picofarads"); kind `word` when it is none.
inline UnitText read_unit_name(std::string_view token, Quantity q) {
  using namespace unit_detail;
  for (const QuantityUnits& units : kQuantityUnits) {
    for (const std::string_view name : units.names) {
      if (!ends_with_ignoring_case(token, name)) continue;
      const std::string_view prefix = token.substr(0, token.size() - name.size());
      int exponent = 0;
      if (!prefix.empty()) {
        const PrefixName* found = nullptr;
        for (const PrefixName& p : kPrefixNames) {
          if (equal_ignoring_case(prefix, p.name)) found = &p;
        }
        if (found == nullptr) continue;
        exponent = found->exponent;
      }
      if (units.quantity != q) return {UnitKind::other_quantity, 0, token, token.size(), units.quantity};
      if (!prefix.empty() && !takes_prefix_name(exponent, q)) {
        return {UnitKind::unknown_unit, 0, token, token.size(), q};
      }
      return {UnitKind::unit, power_to_unit(q, exponent), token, token.size(), q};
    }
  }
  return {UnitKind::word, 0, token, token.size(), q};
}

// Reads the unit at the start of `text` (no blanks skipped) for a text of
// quantity `q`: the run of letters there, classified as a whole. Kind none
// when no letter starts `text`, `word` when the letters are no unit.
inline UnitText read_unit(std::string_view text, Quantity q) {
  using namespace unit_detail;
  std::size_t length = 0;
  while (const std::size_t n = letter_length(text.substr(length))) length += n;
  const std::string_view token = text.substr(0, length);
  if (token.empty()) return {};
  if (const UnitText name = read_unit_name(token, q); name.kind != UnitKind::word) return name;

  // A prefix the quantity takes alone is that prefix, not a symbol of
  // another quantity: "2200f" in a capacitance is femto, not the farad.
  const UnitPrefix* alone = find_prefix(token, q, PrefixPlace::alone);

  // The longest symbol of any quantity at the end of the token, in any case.
  const QuantityUnits* symbol_of = nullptr;
  std::size_t symbol_length = 0;
  for (const QuantityUnits& units : kQuantityUnits) {
    for (const std::string_view symbol : units.symbols) {
      if (symbol.size() > symbol_length && ends_with_ignoring_case(token, symbol)) {
        symbol_of = &units;
        symbol_length = symbol.size();
      }
    }
  }
  if (symbol_of != nullptr && alone == nullptr) {
    const std::string_view prefix = token.substr(0, token.size() - symbol_length);
    if (si_prefix_letter(prefix)) {
      if (symbol_of->quantity != q) {
        return {UnitKind::other_quantity, 0, token, length, symbol_of->quantity};
      }
      if (prefix.empty()) return {UnitKind::unit, power_to_unit(q, 0), token, length, q};
      if (const UnitPrefix* p = find_prefix(prefix, q, PrefixPlace::before_symbol)) {
        return {UnitKind::unit, power_to_unit(q, p->power), token, length, q};
      }
      return {UnitKind::unknown_unit, 0, token, length, q};
    }
  }
  if (alone != nullptr) return {UnitKind::unit, power_to_unit(q, alone->power), token, length, q};
  if (foreign_prefix_alone(token, q)) return {UnitKind::unknown_unit, 0, token, length, q};
  return {UnitKind::word, 0, token, length, q};
}

// Reads the prefix letter of a component code at the start of `text`: a
// prefix the quantity takes in a code, followed by a digit ("n3" in "3n3").
inline UnitText read_prefix_code(std::string_view text, Quantity q) {
  using namespace unit_detail;
  if (!units_of(q).codes) return {};
  const std::size_t length = letter_length(text);
  if (length == 0 || length >= text.size()) return {};
  const char next = text[length];
  if (next < '0' || next > '9') return {};
  const UnitPrefix* prefix = find_prefix(text.substr(0, length), q, PrefixPlace::code);
  if (prefix == nullptr) return {};
  return {UnitKind::unit, power_to_unit(q, prefix->power), text.substr(0, length), length, q};
}

}  // namespace veltrane
