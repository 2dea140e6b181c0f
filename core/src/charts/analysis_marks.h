// SPDX-License-Identifier: MIT
// What the charts mark on an analysis, and the texts they label it with.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "veltrane/analysis.h"
#include "veltrane/parts.h"
#include "veltrane/chart.h"

namespace veltrane::charts {

// Whether the analysis has something to draw: a positive frequency and an
// evaluation that ran through (or stopped only at a harmonic at resonance).
bool is_drawable(const NetworkAnalysis& a);

// Whether harmonic h is the one the evaluation found exactly at resonance.
bool at_resonance(const NetworkAnalysis& a, const HarmonicAnalysis& h);

// Fo to 3 Fo and the resonance (with its band; with losses also the zero
// phase and the |Z| peak), an octave wider at each end;
// empty beyond what an axis can hold.
std::optional<std::pair<double, double>> frequency_range(const NetworkAnalysis& a);

// "Fo 0.07 pF Cap", "2 Fo 1.67 pF Cap, may flip", "Fo at resonance".
std::string marker_label(const HarmonicAnalysis& h, const ChartOptions& options, bool at_resonance);

// "Fres 1.87 GHz", "Fres 0.09 GHz (91.9 MHz)": the window's text, and three
// digits with a prefix where it shows fewer.
std::string resonance_label(double fres_ghz, const ChartOptions& options);

// "zero phase 1.867 GHz": the zero-phase resonance of a lossy network, as
// its line among the lossy texts gives the frequency.
std::string zero_phase_label(double zero_phase_ghz);

// "Lp 3.3 nH, Cp 2.2 pF, Fo 1.9 GHz", with losses ", QL 40, QC 200" after it.
std::string network_text(const NetworkInputs& in, const QualityFactors& quality = {});

// The same for real parts: a measured part by its file, then the parasitics
// given ("Lp 10 nH, Cp 10 pF, Fo 1 GHz, ESL 0.4 nH").
std::string real_network_text(const RealNetworkInputs& net);

}  // namespace veltrane::charts
