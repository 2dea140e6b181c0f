// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "veltrane/analysis.h"
#include "veltrane/calculate.h"

namespace veltrane {

struct ChartOptions {
  int width = 720;   // px
  int height = 405;  // px
  // The labels of the markers at Fo, 2 Fo, 3 Fo and at the resonance: the
  // window's texts for the same inputs (eff_txt and LC_txt per harmonic,
  // Fres_txt), leading blanks dropped. An empty text leaves the value out;
  // the resonance also gets three digits with an SI prefix where its text
  // shows fewer.
  std::array<std::string, 3> effective_texts;
  std::array<std::string, 3> type_texts;
  std::string resonance_text;
};

// The options whose marker labels are the texts of the same calculation.
ChartOptions chart_options(const DisplayTexts& texts);

// Renders the reactance chart of an analysis as a self-contained SVG 1.1
// document (UTF-8, no scripts, no external fonts or images, with <title> and
// <desc>): |X| of the network against frequency on log-log axes over a range
// that shows Fo, 2 Fo, 3 Fo and the resonance with margin; the inductive and
// capacitive regions shaded and named; a labelled marker at each harmonic the
// analysis computed; the resonance and, with a tolerance, its band. The same
// analysis and options give the same bytes. Returns an empty text when the
// analysis has no positive frequency to draw around (nothing was computed).
std::string render_chart_svg(const NetworkAnalysis& analysis, const ChartOptions& options = {});

}  // namespace veltrane
