// SPDX-License-Identifier: MIT
#include <algorithm>

#include "veltrane/chart.h"

namespace veltrane {

std::optional<ChartPicture> layout_chart_in_box(ChartKind kind, const NetworkAnalysis& analysis,
                                                const DisplayTexts& texts, int width, int height) {
  ChartOptions options = chart_options(texts);
  options.width = width;
  options.height = height;
  if (kind == ChartKind::reactance) return layout_reactance_chart(analysis, options);
  std::optional<SmithChartData> data = smith_chart_data(analysis, options);
  if (!data) return std::nullopt;
  data->size = std::min(width, height);
  return layout_smith_chart(*data);
}

}  // namespace veltrane
