// SPDX-License-Identifier: MIT
#include "veltrane/export_files.h"

#include "veltrane/chart.h"
#include "veltrane/sweep.h"

namespace veltrane {

ExportText export_file(ExportFormat format, const NetworkAnalysis& analysis,
                       const DisplayTexts& texts) {
  const NetworkInputs& network = analysis.inputs;
  const QualityFactors& quality = analysis.quality;
  const FrequencyGrid grid = default_grid(network.freq);
  switch (format) {
    case ExportFormat::touchstone_one_port:
      return write_touchstone(network, grid, TouchstoneForm::one_port, kDefaultReferenceOhm,
                              quality);
    case ExportFormat::touchstone_two_port:
      return write_touchstone(network, grid, TouchstoneForm::two_port, kDefaultReferenceOhm,
                              quality);
    case ExportFormat::spice:
      return write_spice_subcircuit(network, quality);
    case ExportFormat::csv:
      if (!is_valid_sweep(grid.from_ghz, grid.to_ghz, grid.points)) {
        return {{}, "The frequency must be above 0 for the sweep from Fo/10 to 30 Fo."};
      }
      return {sweep_csv(sweep_network(network, grid.from_ghz, grid.to_ghz, grid.points, quality)),
              {}};
    case ExportFormat::svg:
      break;
  }
  ExportText chart{render_chart_svg(analysis, chart_options(texts)), {}};
  if (chart.text.empty()) chart.error = "The calculation stopped before the network.";
  return chart;
}

std::string not_saved_text(std::string_view file, std::string_view cause) {
  std::string s(file);
  s += " was not saved: ";
  s += cause;
  return s;
}

}  // namespace veltrane
