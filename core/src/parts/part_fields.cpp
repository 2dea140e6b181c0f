// SPDX-License-Identifier: MIT
#include "veltrane/part_fields.h"

#include <cmath>

#include "../texts/messages.h"
#include "veltrane/number_text.h"

namespace veltrane {
namespace {

struct PartFieldRow {
  Quantity quantity;
  std::string_view rule;
  bool above_zero;  // an SRF: a resonance at 0 Hz is no part
  std::optional<double> InductorParasitics::*inductor;
  std::optional<double> CapacitorParasitics::*capacitor;
};

// Indexed by PartField.
constexpr std::array<PartFieldRow, kPartFieldCaptions.size()> kRows{{
    {Quantity::capacitance, kParasiticCapacitanceRule, false, &InductorParasitics::cpar_pf, nullptr},
    {Quantity::resistance, kParasiticResistanceRule, false, &InductorParasitics::rs_ohm, nullptr},
    {Quantity::frequency, kSelfResonanceRule, true, &InductorParasitics::srf_ghz, nullptr},
    {Quantity::inductance, kParasiticInductanceRule, false, nullptr, &CapacitorParasitics::esl_nh},
    {Quantity::resistance, kParasiticResistanceRule, false, nullptr, &CapacitorParasitics::esr_ohm},
    {Quantity::frequency, kSelfResonanceRule, true, nullptr, &CapacitorParasitics::srf_ghz},
}};

const PartFieldRow& row(PartField field) { return kRows[part_field_index(field)]; }

// Adds `sentence` to `message`, one blank between sentences, ending in a full stop.
using messages::add_sentence;

}  // namespace

std::string_view part_field_rule(PartField field) noexcept { return row(field).rule; }

std::optional<double> read_part_field(PartField field, std::string_view text) {
  const ParsedNumber n = parse_number(text, row(field).quantity);
  if (n.status != NumberStatus::ok || !std::isfinite(n.value) || n.value < 0) return std::nullopt;
  if (row(field).above_zero && !(n.value > 0)) return std::nullopt;
  return n.value;
}

namespace {

// The refusal of a field read as not taken.
std::string refusal_of(PartField field, std::string_view typed) {
  return blank_field_refusal(kPartFieldCaptions[part_field_index(field)], row(field).rule, typed);
}

}  // namespace

std::string part_field_refusal(PartField field, std::string_view typed) {
  if (is_blank_field(typed) || read_part_field(field, typed)) return {};
  return refusal_of(field, typed);
}

PartFieldsReading read_part_fields(const PartTexts& texts) {
  PartFieldsReading out;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const auto field = static_cast<PartField>(i);
    if (is_blank_field(texts[i])) continue;
    const std::optional<double> value = read_part_field(field, texts[i]);
    out.states[i] = value ? FieldState::valid : FieldState::invalid;
    if (!value) add_sentence(out.message, refusal_of(field, texts[i]));
    const PartFieldRow& r = kRows[i];
    if (r.inductor) out.parasitics.inductor.*r.inductor = value;
    if (r.capacitor) out.parasitics.capacitor.*r.capacitor = value;
  }
  return out;
}

std::vector<std::string> real_part_lines(const RealCalculation& calculation) {
  std::vector<std::string> lines;
  for (const PartRole role : {PartRole::inductor, PartRole::capacitor}) {
    std::string line = part_line(role, calculation.network_inputs);
    if (!line.empty()) lines.push_back(std::move(line));
  }
  if (!calculation.evaluated) return lines;
  for (const RealHarmonic& h : calculation.network.harmonics) {
    for (const std::string& note : h.notes) lines.push_back(note);
  }
  return lines;
}

}  // namespace veltrane
