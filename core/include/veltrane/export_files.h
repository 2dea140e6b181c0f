// SPDX-License-Identifier: MIT
// The files a front-end saves for one calculation, each made by the core's
// writers.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "veltrane/analysis.h"
#include "veltrane/calculate.h"
#include "veltrane/exports.h"

namespace veltrane {

enum class ExportFormat { touchstone_one_port, touchstone_two_port, spice, csv, svg };

// The extension of a file of `format`, without the dot: "s1p", "s2p", "cir",
// "csv", "svg".
constexpr std::string_view export_extension(ExportFormat format) noexcept {
  switch (format) {
    case ExportFormat::touchstone_one_port: return "s1p";
    case ExportFormat::touchstone_two_port: return "s2p";
    case ExportFormat::spice: return "cir";
    case ExportFormat::csv: return "csv";
    case ExportFormat::svg: return "svg";
  }
  return {};
}

// The format a file chosen in a save dialog is written in: the one of
// `offered` whose extension the name ends in after a dot (in any case), else
// offered[chosen], the filter chosen in the dialog (the first when `chosen`
// is out of range). `offered` must not be empty.
ExportFormat export_format_for(std::string_view file, std::span<const ExportFormat> offered,
                               std::size_t chosen) noexcept;

// The file of `format` for the calculation that gave `texts` and `analysis`,
// with the losses the analysis was made with (lossless without them):
// Touchstone and the CSV sweep over default_grid(Fo), the SPICE subcircuit,
// the SVG reactance chart with the labels of `texts`. An error when the
// writer refuses the network, when the sweep's grid is not valid (Fo not
// above 0), or for the chart when there is nothing to draw.
ExportText export_file(ExportFormat format, const NetworkAnalysis& analysis,
                       const DisplayTexts& texts);

// What a front-end says when a file was not saved: "/tmp/a.s1p was not
// saved: <cause>" (the cause as a sentence, its final full stop kept).
std::string not_saved_text(std::string_view file, std::string_view cause);

}  // namespace veltrane
