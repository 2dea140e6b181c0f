// SPDX-License-Identifier: MIT
#include "veltrane/chart.h"
#include "veltrane/part_fields.h"
#include "veltrane/sweep.h"

namespace veltrane {

// Returns either a text or an error. Refused calculations stop first, ideal parts go to the ideal
// writers, and the rest are written from the real network over the default grid around its
// frequency.
ExportText export_real_file(ExportFormat format, const RealCalculation& calculation) {
  if (!calculation.evaluated) {
    const std::string& why = calculation.texts.message;
    return {{}, why.empty() ? std::string("The calculation stopped before the network.") : why};
  }
  const bool ideal = calculation.network_inputs.parasitics.none() &&
                     !calculation.network_inputs.measured_inductor &&
                     !calculation.network_inputs.measured_capacitor;
  if (ideal) return export_file(format, analyse_real_calculation(calculation), calculation.texts);
  const RealNetworkInputs& network = calculation.network_inputs;
  const FrequencyGrid grid = default_grid(network.inputs.freq);
  switch (format) {
    case ExportFormat::touchstone_one_port:
      return write_touchstone_real(network, grid, TouchstoneForm::one_port);
    case ExportFormat::touchstone_two_port:
      return write_touchstone_real(network, grid, TouchstoneForm::two_port);
    case ExportFormat::spice:
      return write_spice_real(network);
    case ExportFormat::csv: {
      // A single refused point fails the whole sweep, so no partial CSV is written.
      const RealSweep sweep = sweep_real_network(network, grid);
      if (!sweep.ok()) return {{}, sweep.message};
      return {sweep_csv(sweep.points), {}};
    }
    // Leaves the switch for the chart code below, the one format that needs the whole calculation
    // and not just its network.
    case ExportFormat::svg:
      break;
  }
  ExportText chart{render_real_chart_svg(calculation, chart_options(calculation.texts)), {}};
  // An empty drawing is turned into an error, so the caller never gets both fields empty.
  if (chart.text.empty()) chart.error = "The calculation stopped before the network.";
  return chart;
}

}  // namespace veltrane
