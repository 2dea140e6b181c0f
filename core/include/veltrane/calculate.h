// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "veltrane/captions.h"
#include "veltrane/losses.h"
#include "veltrane/network.h"
#include "veltrane/number_text.h"

namespace veltrane {

// Why a calculation stopped before producing all ten texts.
enum class CalculateFailure {
  none,
  no_frequency,         // the frequency field holds no number
  zero_frequency,       // the frequency is 0
  resonance_at_harmonic,
  opposite_signs,       // exactly one of Lp and Cp is negative
  too_small,            // a product underflows to 0
  too_large,            // a result overflows
  input_too_large,      // a field holds a number beyond the double range
  input_too_small,      // a field holds a non-zero number that rounds to 0
  wrong_unit,           // a field holds a unit it does not take ("2.2pF" in Lp)
  negative_frequency,   // the frequency is below 0
  not_understood,       // a field holds text that is no number or unit ("3.31.9", "3.3 approx")
  ambiguous_number,     // a field's digits are grouped ("1,900", "1 900") or it holds both
                        // '.' and ','
  not_utf8,             // a field holds a byte that is not UTF-8
  real_part_refused,    // the real parts make no network there (a harmonic outside a file's band)
};

// One input field of the Calculate command. The fields are read in the order
// of kInputFields; each takes the units of its quantity (units_of). A command
// line takes one text per field, named by the caption's first word in capitals
// ("FREQ").
struct InputField {
  Quantity quantity;         // what the field holds, and so its units
  std::string_view caption;  // how messages name the field
  double NetworkInputs::*member;
  std::string_view what;      // the quantity with its article, as messages ask for it
  std::string_view examples;  // texts the field takes
  std::string_view data_name;  // its number in data (JSON), with the unit: "freq_ghz"
  std::string_view help;       // what a command line's help says of its text
};

// The input fields, one per quantity at the most.
inline constexpr auto kInputFields = std::to_array<InputField>({
    {Quantity::frequency, "Freq (GHz)", &NetworkInputs::freq, "a frequency",
     "1.9, 1.9GHz or 1900MHz", "freq_ghz", "the fundamental frequency in GHz, or 1900MHz"},
    {Quantity::inductance, "Lp (nH)", &NetworkInputs::Lp, "an inductance",
     "3.3, 3.3nH or 3n3", "lp_nh", "the inductance in nH, or 3300pH, 3n3"},
    {Quantity::capacitance, "Cp (pF)", &NetworkInputs::Cp, "a capacitance",
     "2.2, 2.2pF or 2p2", "cp_pf", "the capacitance in pF, or 2200fF, 2p2"},
});

// Every column of every row is given: a row that leaves out the last ones
// would still compile, with empty texts.
constexpr bool input_fields_complete() noexcept {
  for (const InputField& f : kInputFields) {
    if (f.caption.empty() || f.caption.find(' ') == std::string_view::npos || !f.member ||
        f.what.empty() || f.examples.empty() || f.data_name.empty() || f.help.empty()) {
      return false;
    }
  }
  return true;
}
static_assert(input_fields_complete(), "each input field has every column");

// The index in kInputFields of the field holding `quantity`;
// kInputFields.size() when no field holds it.
constexpr std::size_t input_index(Quantity quantity) noexcept {
  std::size_t index = 0;
  while (index < kInputFields.size() && kInputFields[index].quantity != quantity) ++index;
  return index;
}

// Each field's quantity names that field alone.
constexpr bool one_field_per_quantity() noexcept {
  for (std::size_t i = 0; i < kInputFields.size(); ++i) {
    if (input_index(kInputFields[i].quantity) != i) return false;
  }
  return true;
}
static_assert(one_field_per_quantity(), "input_index finds each field by its quantity");

// The texts of the input fields as typed, indexed as kInputFields.
using InputTexts = std::array<std::string_view, kInputFields.size()>;

// The input texts as numbers, in GHz, nH and pF.
struct InputReading {
  NetworkInputs inputs;
  CalculateFailure failure = CalculateFailure::none;
  std::string message;       // empty when every field was read
  int failed_field = -1;     // the index in kInputFields of the field not read; -1 when all were
  bool frequency_missing = false;  // the frequency text holds no number

  bool ok() const noexcept { return failure == CalculateFailure::none; }
  // Whether the field at `index` in kInputFields was read (its number is in `inputs`).
  bool was_read(std::size_t index) const noexcept {
    return failed_field < 0 || index < static_cast<std::size_t>(failed_field);
  }
};

// The ten output texts, named after their fields. Texts are produced in display
// order; `produced` counts those that hold a result, the others are empty.
struct DisplayTexts {
  std::string fo_txt;
  std::string fo2_txt;
  std::string fo3_txt;
  std::string Fres_txt;
  std::string eff_txt;
  std::string LC_txt;
  std::string eff2_txt;
  std::string LC2_txt;
  std::string eff3_txt;
  std::string LC3_txt;

  std::size_t produced = 0;
  CalculateFailure failure = CalculateFailure::none;
  std::string message;  // empty when all ten were produced
  InputReading reading;  // the numbers the texts were calculated from

  bool complete() const noexcept { return failure == CalculateFailure::none; }
};

struct DisplayField {
  std::string_view name;
  std::string DisplayTexts::*text;
  std::string_view label;  // what the text is, as a screen reader or a copy names it
};

// The ten output fields in the order they are produced and written.
inline constexpr std::array<DisplayField, 10> kDisplayOrder{{
    {"fo_txt", &DisplayTexts::fo_txt, kCellLabel<kHarmonicsCaption, 1>.view()},
    {"fo2_txt", &DisplayTexts::fo2_txt, kCellLabel<kHarmonicsCaption, 2>.view()},
    {"fo3_txt", &DisplayTexts::fo3_txt, kCellLabel<kHarmonicsCaption, 3>.view()},
    {"Fres_txt", &DisplayTexts::Fres_txt, kResonanceCaption},
    {"eff_txt", &DisplayTexts::eff_txt, kCellLabel<kEffectiveValueCaption, 1>.view()},
    {"LC_txt", &DisplayTexts::LC_txt, kCellLabel<kTypeCaption, 1>.view()},
    {"eff2_txt", &DisplayTexts::eff2_txt, kCellLabel<kEffectiveValueCaption, 2>.view()},
    {"LC2_txt", &DisplayTexts::LC2_txt, kCellLabel<kTypeCaption, 2>.view()},
    {"eff3_txt", &DisplayTexts::eff3_txt, kCellLabel<kEffectiveValueCaption, 3>.view()},
    {"LC3_txt", &DisplayTexts::LC3_txt, kCellLabel<kTypeCaption, 3>.view()},
}};

// The output field named `name` in kDisplayOrder, or nullptr.
constexpr const DisplayField* display_field(std::string_view name) noexcept {
  for (const DisplayField& field : kDisplayOrder) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

// Reads the input texts as the Calculate command does, in the order of
// kInputFields, units converted ("1900MHz" is 1.9, "3n3" is 3.3). A text with
// no number reads 0. The first text that cannot be read sets `failure`,
// `message` and `failed_field`; the fields from it on stay 0. Never throws.
InputReading read_inputs(const InputTexts& texts);

// The Calculate command: reads the input texts and returns the ten display
// texts with the numbers read. On an invalid operation it returns the texts
// produced before it, with `failure` and a one-line `message` naming the cause
// and what to change. Stateless; never throws for any input text.
DisplayTexts run_calculate(const InputTexts& texts);

// The Calculate command for real parts: the same texts, with each harmonic's
// type and effective value from the susceptance of the lossy network (see
// losses.h); the resonant frequency stays the lossless one. Without losses it
// is run_calculate(texts), text for text. Factors that are not valid
// (is_valid_quality_factor) are ignored.
DisplayTexts run_calculate(const InputTexts& texts, const QualityFactors& quality);

// The input texts kept as typed, with the texts the Calculate command gave
// for them: what a window remembers of its last click.
struct Calculation {
  std::array<std::string, kInputFields.size()> typed;
  DisplayTexts texts;

  // Views of `typed`, valid while this Calculation lives.
  InputTexts inputs() const noexcept {
    InputTexts views;
    for (std::size_t i = 0; i < typed.size(); ++i) views[i] = typed[i];
    return views;
  }
};

// Runs the Calculate command on texts as typed (in the order of
// kInputFields) and keeps them with its texts.
inline Calculation calculate(std::array<std::string, kInputFields.size()> typed) {
  Calculation c{std::move(typed), {}};
  c.texts = run_calculate(c.inputs());
  return c;
}

// The same for the frequency, inductance and capacitance texts given one by one.
inline InputReading read_inputs(std::string_view freq_text, std::string_view lp_text,
                                std::string_view cp_text) {
  return read_inputs(InputTexts{freq_text, lp_text, cp_text});
}
inline DisplayTexts run_calculate(std::string_view freq_text, std::string_view lp_text,
                                  std::string_view cp_text) {
  return run_calculate(InputTexts{freq_text, lp_text, cp_text});
}

}  // namespace veltrane
