// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>

#include "veltrane/chart.h"

namespace veltrane::win32 {

// Paints `picture` into `box` of `dc` with GDI, scaled from the picture's
// pixels to the box's: every item in paint order, translucent fills mixed
// with the picture's background.
void paint_chart(HDC dc, const RECT& box, const ChartPicture& picture);

// A chart painted as paint_chart paints it, keeping what it drew: where a
// picture starts with half its items or more as the last did (the Smith
// chart's circles when the frequency changes), those items are copied from
// a bitmap, not drawn again, and the whole picture is kept in another, to
// be copied again while it stays the same.
class ChartCanvas {
 public:
  ChartCanvas() = default;
  ChartCanvas(const ChartCanvas&) = delete;
  ChartCanvas& operator=(const ChartCanvas&) = delete;
  ~ChartCanvas();

  void paint(HDC dc, const RECT& box, const ChartPicture& picture);

 private:
  void forget();

  int width_ = 0, height_ = 0;
  HBITMAP start_ = nullptr;  // the background and the first start_items_ items of drawn_
  HBITMAP whole_ = nullptr;  // all of drawn_
  std::size_t start_items_ = 0;
  bool whole_drawn_ = false;  // whole_ holds drawn_
  std::optional<ChartPicture> drawn_;
};

}  // namespace veltrane::win32
