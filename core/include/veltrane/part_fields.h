// SPDX-License-Identifier: MIT
// The fields of the parts as they are, as a page or a details window reads
// them: the capacitor's ESL, ESR and self-resonance, the inductor's Cpar, Rs
// and self-resonance, each read with its quantity's units (a bare number in
// nH, pF, ohms or GHz). A blank field gives nothing (no such parasitic); any
// other text is read or refused with a message.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrane/chart.h"
#include "veltrane/details.h"
#include "veltrane/export_files.h"
#include "veltrane/extra_fields.h"
#include "veltrane/parts.h"

namespace veltrane {

// The fields, in the order a window lists them: the inductor's, then the
// capacitor's.
enum class PartField { cpar, rs, lp_srf, esl, esr, cp_srf };

// What each field is, as a refusal names it; indexed by PartField.
inline constexpr std::array<std::string_view, 6> kPartFieldCaptions{
    "Lp Cpar", "Lp Rs", "Lp SRF", "Cp ESL", "Cp ESR", "Cp SRF"};

constexpr std::size_t part_field_index(PartField field) noexcept {
  return static_cast<std::size_t>(field);
}

// What each kind of parasitic takes, as a refusal says it.
inline constexpr std::string_view kParasiticInductanceRule =
    "give the inductance in nH, a finite number of 0 or more (0.4, 0.4nH, 400pH)";
inline constexpr std::string_view kParasiticCapacitanceRule =
    "give the capacitance in pF, a finite number of 0 or more (0.07, 70fF)";
inline constexpr std::string_view kParasiticResistanceRule =
    "give the resistance in ohms, a finite number of 0 or more (0.5, 500mΩ)";
inline constexpr std::string_view kSelfResonanceRule =
    "give the self-resonant frequency in GHz, a finite number above 0 (2.52, 2520MHz)";

// The rule of the field: one of the four above.
std::string_view part_field_rule(PartField field) noexcept;

// The number a field's text gives in its unit (nH, pF, ohm, GHz): finite and
// 0 or more, an SRF above 0; empty for a text the field does not take.
std::optional<double> read_part_field(PartField field, std::string_view text);

// The texts of the fields as typed, indexed by PartField.
using PartTexts = std::array<std::string_view, kPartFieldCaptions.size()>;

// The fields as read: each parasitic when valid.
struct PartFieldsReading {
  Parasitics parasitics;
  std::array<FieldState, kPartFieldCaptions.size()> states{};  // indexed by PartField
  // Empty when no field was refused; else a sentence for each field refused
  // ("Cp ESL: give the inductance in nH, ..., or leave it blank, not '0.4x'."),
  // in the order of PartField.
  std::string message;

  FieldState state(PartField field) const noexcept { return states[part_field_index(field)]; }
  bool ok() const noexcept { return message.empty(); }
};

// The refusal of one field as typed; empty when it is blank or taken.
std::string part_field_refusal(PartField field, std::string_view typed);

// Reads the six fields.
PartFieldsReading read_part_fields(const PartTexts& texts);

// What a front-end shows beside the parts after a calculation with real
// parts: each part that is not ideal (part_line: "Cp: measured, cap.s2p
// (2.21 pF at 100 MHz)"), then the notes of the harmonics ("the capacitor is
// above its own resonance (2.52 GHz) at 3 Fo"), as veltrane-calc writes them
// after its table. Empty for ideal parts.
std::vector<std::string> real_part_lines(const RealCalculation& calculation);

// The file of `format` a front-end saves for a calculation with real parts,
// as export_file makes it for ideal ones (export_file of
// analyse_real_calculation, text for text, with ideal parts): Touchstone
// and the CSV sweep of the real network over default_grid(Fo), the SPICE
// subcircuit with the parasitics as elements, the real reactance chart. An
// error when the calculation was not evaluated (its message) or the writer
// refuses the network (a grid point outside a measured part's band).
ExportText export_real_file(ExportFormat format, const RealCalculation& calculation);

// The details of a calculation with the parts as they are, as a details
// window shows them: the fields beside it (read_extra_fields), the parasitic
// fields and a measured part in place of either field (lp, cp; null for
// none; they must outlive the result). With ideal parts and no parasitic
// text it is calculation_details, text for text, and `real` is empty. A
// parasitic field refused refuses the details with its message; otherwise
// the calculation runs again with run_calculate_real, the values, charts
// and files following the real network (without a tolerance band), and
// `lines` are real_part_lines.
struct RealCalculationDetails {
  CalculationDetails shown;
  std::optional<RealCalculation> real;
  PartFieldsReading fields;
  std::vector<std::string> lines;
};
RealCalculationDetails calculation_details_real(const Calculation& calculation, const ExtraTexts& extras,
                                                const PartTexts& parts, const MeasuredPart* lp,
                                                const MeasuredPart* cp);

// The chart of `kind` for such details in a box of width x height px: with
// real parts the real reactance chart (layout_real_reactance_chart), and the
// Smith chart with the trace of the real network over default_grid(Fo) (a
// point outside a measured part's band breaks it); else layout_chart_in_box.
std::optional<ChartPicture> real_chart_in_box(ChartKind kind, const RealCalculationDetails& details, int width,
                                              int height);

// The Smith chart of a calculation with real parts as SVG
// (real_smith_chart_data, then render_smith_svg); empty when there is
// nothing to draw.
std::string render_real_smith_svg(const RealCalculation& calculation, const ChartOptions& options = {});

// The file of `format` for such details: export_real_file with real parts,
// export_file of the shown analysis without (an error when there is none).
ExportText real_details_file(ExportFormat format, const RealCalculationDetails& details);

// The caption of a button that loads a measured part, and of the one that
// returns to the ideal part.
inline constexpr std::string_view kLoadMeasuredPartCaption = "Load measured part\u2026";
inline constexpr std::string_view kClearMeasuredPartCaption = "Clear";

}  // namespace veltrane
