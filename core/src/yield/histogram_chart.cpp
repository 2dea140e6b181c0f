// SPDX-License-Identifier: MIT
// The histogram of a harmonic's effective value over the boards.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "../charts/chart_numbers.h"
#include "../charts/palette.h"
#include "../charts/picture_builder.h"
#include "veltrane/captions.h"
#include "veltrane/texts.h"
#include "veltrane/yield.h"

namespace veltrane {
namespace {

using charts::PictureBuilder;
using charts::TextStyle;

// Lays out a histogram of one harmonic's effective value as a ChartPicture and can write it as
// SVG. layout_yield_histogram draws the titles, then either a note when there is nothing to plot
// or the percentile band, bars, median line and labels, and fills in a description in words.
// render_yield_histogram_svg passes that picture to write_chart_svg. Positions derive from the
// picture's size and the margins below, with y growing downwards.
constexpr double kTitleBaseline = 20;
constexpr double kSubtitleBaseline = 38;
// The top margin holds the baselines at 20 and 38; the bottom one holds the tick labels and the
// unit, which hang 16 and 32 below the axis. Changing a drop or a baseline means checking its
// margin.
constexpr double kMarginLeft = 16, kMarginRight = 16, kMarginTop = 52, kMarginBottom = 40;
constexpr double kTickDrop = 16;
constexpr double kUnitDrop = 32;
// Taken off each bar's width, not added between bars, so the bins still fill the plot exactly.
constexpr double kBarGap = 1;
constexpr double kBandOpacity = 0.5;
constexpr double kLineWidth = 1.5;
constexpr double kTitleSize = 13;
constexpr double kTextSize = 11;
constexpr int kDigits = 3;
constexpr double kPercent = 100;
std::string unit_of(ReactanceKind kind) { return std::string(kind_unit(kind)); }

// The fraction is of 1 and is scaled for display: 0.954 is passed on as 95.4. The type text loses
// its leading blanks because it opens the line.
std::string subtitle_of(const HarmonicYield& h, std::int64_t samples) {
  const std::string verdict(without_leading_blanks(type_text(h.kind)));
  return verdict + " at " + charts::significant(h.verdict.fraction * kPercent, kDigits) + " % of " +
         std::to_string(samples) + " boards";
}

}  // namespace

ChartPicture layout_yield_histogram(const YieldResult& result, int harmonic, const YieldChartOptions& options) {
  ChartPicture picture;
  picture.width = options.width;
  picture.height = options.height;
  // `harmonic` counts from 1 and indexes the array below after subtracting 1. Outside 1 to 3 the
  // caller gets a picture with its size but no title, description or drawing.
  if (harmonic < 1 || harmonic > 3) return picture;
  const HarmonicYield& h = result.harmonics[static_cast<std::size_t>(harmonic - 1)];
  const std::string unit = unit_of(h.kind);
  const std::string name(harmonic_caption(harmonic));
  picture.title = "Effective value at " + name + " over the boards";
  PictureBuilder draw(picture);
  draw.text(ChartRole::title, {picture.width / 2, kTitleBaseline}, picture.title,
            TextStyle{charts::kBlack, kTitleSize, true, TextAnchor::middle});
  draw.text(ChartRole::subtitle, {picture.width / 2, kSubtitleBaseline}, subtitle_of(h, result.samples),
            TextStyle{charts::kNoteInk, kTextSize, false, TextAnchor::middle});

  const double left = kMarginLeft, right = picture.width - kMarginRight;
  const double top = kMarginTop, bottom = picture.height - kMarginBottom;
  const YieldHistogram& hist = h.histogram;
  // max_element returns the end iterator for an empty range, which must not be dereferenced, so no
  // bins count as a tallest of 0.
  const std::int64_t tallest =
      hist.counts.empty() ? 0 : *std::max_element(hist.counts.begin(), hist.counts.end());
  // Guards what follows: the percentiles are read through `h.value`, the bar heights divide by
  // `tallest`, and x_at divides by the histogram's span. Written as a negated comparison, the last
  // test also catches NaN bounds.
  if (!h.value || tallest == 0 || !(hist.to > hist.from)) {
    draw.text(ChartRole::note, {picture.width / 2, (top + bottom) / 2}, "No board keeps the nominal verdict.",
              TextStyle{charts::kNoteInk, kTextSize, false, TextAnchor::middle});
    picture.description = "No histogram: no board acts at " + name + " as the nominal network does.";
    return picture;
  }
  // Maps a value linearly onto the plot without clamping. In a picture 632 wide the plot runs from
  // 16 to 616, so with bounds 10 and 20 the value 12.5 lands at 16 + 0.25 * 600 = 166.
  const auto x_at = [&](double v) { return left + (v - hist.from) / (hist.to - hist.from) * (right - left); };

  // The middle 90 % of the boards behind the bars, the median over them.
  const YieldPercentiles& p = *h.value;
  draw.rect(ChartRole::band, x_at(p.p5), top, x_at(p.p95) - x_at(p.p5), bottom - top,
            Fill{charts::kGridInk, kBandOpacity});
  const Rgb ink = h.kind == ReactanceKind::Capacitive ? charts::kCapacitiveInk : charts::kInductiveInk;
  // There is at least one bin here, since an empty histogram returned above.
  const double bar_width = (right - left) / static_cast<double>(hist.counts.size());
  for (std::size_t b = 0; b < hist.counts.size(); ++b) {
    // Heights are relative to the fullest bin, which reaches the top of the plot. In a picture 400
    // high the plot is 308 high, so 50 boards against a tallest of 200 give 77, and the bar starts
    // at y = 360 - 77 = 283.
    const double height = static_cast<double>(hist.counts[b]) / static_cast<double>(tallest) * (bottom - top);
    draw.rect(ChartRole::region, left + bar_width * static_cast<double>(b), bottom - height,
              bar_width - kBarGap, height, Fill{ink});
  }
  draw.line(ChartRole::marker, {x_at(p.p50), top}, {x_at(p.p50), bottom}, charts::solid(charts::kBlack, kLineWidth));
  draw.line(ChartRole::frame, {left, bottom}, {right, bottom}, charts::solid(charts::kFrameInk, 1));

  const TextStyle tick{charts::kTickInk, kTextSize, false, TextAnchor::middle};
  draw.text(ChartRole::tick_label, {left, bottom + kTickDrop}, charts::significant(hist.from, kDigits), tick);
  draw.text(ChartRole::tick_label, {right, bottom + kTickDrop}, charts::significant(hist.to, kDigits), tick);
  // The median's label shares the baseline of the two bounds but follows the marker's x, so it
  // moves with the data.
  draw.text(ChartRole::tick_label, {x_at(p.p50), bottom + kTickDrop}, charts::significant(p.p50, kDigits), tick);
  draw.text(ChartRole::axis_title, {picture.width / 2, bottom + kUnitDrop}, unit, tick);

  // Carries the chart's content for readers who can't see it. The 5th and 95th percentiles appear
  // as numbers only here; the drawing shows them as the band's edges.
  picture.description = "Histogram of the effective value at " + name + " of the boards that keep the verdict, " +
                        std::to_string(hist.counts.size()) + " bins from " +
                        charts::significant(hist.from, kDigits) + " to " + charts::significant(hist.to, kDigits) +
                        " " + unit + "; 5th, 50th and 95th percentiles " + charts::significant(p.p5, kDigits) +
                        ", " + charts::significant(p.p50, kDigits) + " and " + charts::significant(p.p95, kDigits) +
                        " " + unit + ".";
  return picture;
}

// A harmonic outside 1 to 3 is not reported as an error: the blank picture is written like any
// other.
std::string render_yield_histogram_svg(const YieldResult& result, int harmonic, const YieldChartOptions& options) {
  return write_chart_svg(layout_yield_histogram(result, harmonic, options));
}

}  // namespace veltrane
