// SPDX-License-Identifier: MIT
// The fields of the parts as they are, as every front-end shows them: the
// page below the window, the details window in its Parts section. Each part
// has its parasitic fields and a measured file in place of its value.
#pragma once

#include <array>
#include <string_view>

#include "veltrane/part_fields.h"

namespace veltrane::form {

struct PartFieldControl {
  PartField field;
  std::string_view id;           // the page's element id and the link's key
  std::string_view window_name;  // the details window's objectName
  std::string_view label_name;   // and its caption's
  std::string_view label;        // the caption beside the field
  std::string_view accessible;   // what a screen reader announces
};

// Listed in the order of PartField, which is the tab order.
inline constexpr std::array<PartFieldControl, kPartFieldCaptions.size()> kPartFieldControls{{
    {PartField::cpar, "cpar", "cpar_txt", "cpar_lbl", "Cpar", "Lp self-capacitance Cpar (pF)"},
    {PartField::rs, "rs", "rs_txt", "rs_lbl", "Rs", "Lp series resistance Rs (ohms)"},
    {PartField::lp_srf, "srf_l", "srfl_txt", "srfl_lbl", "SRF", "Lp self-resonant frequency (GHz)"},
    {PartField::esl, "esl", "esl_txt", "esl_lbl", "ESL", "Cp series inductance ESL (nH)"},
    {PartField::esr, "esr", "esr_txt", "esr_lbl", "ESR", "Cp series resistance ESR (ohms)"},
    {PartField::cp_srf, "srf_c", "srfc_txt", "srfc_lbl", "SRF", "Cp self-resonant frequency (GHz)"},
}};

// A part's measured file: the page's file input, the window's buttons and
// the line beside them that says what the part is.
struct MeasuredPartControl {
  PartRole role;
  std::string_view caption;      // the part, before its fields ("Lp")
  std::string_view caption_name; // the details window's objectName of that caption
  std::string_view file_id;      // the page's file input
  std::string_view line_id;      // the page's line, and the window's label
  std::string_view clear_id;     // the page's "Clear" button
  std::string_view load_name;    // the window's "Load measured part…" button
  std::string_view clear_name;   // and its "Clear"
  std::string_view accessible;   // the file input's and the load button's name
  std::string_view clear_accessible;
  std::string_view line_accessible;  // the line's name in the details window
  PartField first;               // the part's fields, first to last
  PartField last;
};

inline constexpr std::array<MeasuredPartControl, 2> kMeasuredPartControls{{
    {PartRole::inductor, "Lp", "lprole_lbl", "lp_file", "lp_part", "lp_clear", "lpload_btn", "lpclear_btn",
     "Lp: load measured part (Touchstone .s1p or .s2p)", "Lp: clear the measured part", "Lp as it is", PartField::cpar,
     PartField::lp_srf},
    {PartRole::capacitor, "Cp", "cprole_lbl", "cp_file", "cp_part", "cp_clear", "cpload_btn", "cpclear_btn",
     "Cp: load measured part (Touchstone .s1p or .s2p)", "Cp: clear the measured part", "Cp as it is", PartField::esl,
     PartField::cp_srf},
}};

// What the Parts section is, and what blank fields mean.
inline constexpr std::string_view kPartsGroupCaption = "Parts";
inline constexpr std::string_view kPartsBlankNote = "blank for an ideal part";
// The file dialog's filter.
inline constexpr std::string_view kTouchstoneFilterName = "Touchstone files";
inline constexpr std::string_view kTouchstonePatterns = "*.s1p;*.s2p";

}  // namespace veltrane::form
