// SPDX-License-Identifier: MIT
// The fields beside the calculator window's own, as every front-end shows
// them: the page below the window, the details window in its grid.
#pragma once

#include <array>
#include <string_view>

#include "veltrane/extra_fields.h"

namespace veltrane::form {

struct ExtraFieldControl {
  ExtraField field;
  std::string_view id;          // the page's element id and the link's key
  std::string_view window_name; // the details window's objectName
  std::string_view label;       // the caption beside the field
  std::string_view accessible;  // what a screen reader announces
};

// Listed in the order of ExtraField, which is the tab order.
inline constexpr std::array<ExtraFieldControl, kExtraFieldCaptions.size()> kExtraFieldControls{{
    {ExtraField::lp_tolerance, "tol_lp", "tollp_txt", "Lp", "Lp tolerance (%)"},
    {ExtraField::cp_tolerance, "tol_cp", "tolcp_txt", "Cp", "Cp tolerance (%)"},
    {ExtraField::ql, "ql", "ql_txt", "QL", "QL"},
    {ExtraField::qc, "qc", "qc_txt", "QC", "QC"},
}};

// What the tolerance fields and the quality factors are, above or before them.
inline constexpr std::string_view kToleranceGroupCaption = "Tolerance (%)";
inline constexpr std::string_view kQualityGroupCaption = "Quality Factor";
// What a blank field means, beside each group.
inline constexpr std::string_view kToleranceBlankNote = "blank for an exact part";
inline constexpr std::string_view kQualityBlankNote = "blank for lossless";

// The key older links gave one tolerance under ("tol=5" for both parts), and
// the keys it fills.
inline constexpr std::string_view kOlderToleranceKey = "tol";
inline constexpr std::array<std::string_view, 2> kOlderToleranceFills{
    kExtraFieldControls[extra_index(ExtraField::lp_tolerance)].id,
    kExtraFieldControls[extra_index(ExtraField::cp_tolerance)].id};

constexpr const ExtraFieldControl& extra_control(ExtraField field) {
  return kExtraFieldControls[extra_index(field)];
}

}  // namespace veltrane::form
