// SPDX-License-Identifier: MIT
#include "place_on_screen.h"

#include <algorithm>

namespace veltrane::window {
namespace {

// The start of a span of `length` moved into [low, high], the low end first.
int clamp_start(int start, int length, int low, int high) {
  return std::max(low, std::min(start, high + 1 - length));
}

}  // namespace

QRect place_on_screen(const QRect& wanted, const QRect& available) {
  if (available.isEmpty()) return wanted;
  const int left = clamp_start(wanted.left(), wanted.width(), available.left(), available.right());
  const int top = clamp_start(wanted.top(), wanted.height(), available.top(), available.bottom());
  return {left, top, wanted.width(), wanted.height()};
}

}  // namespace veltrane::window
