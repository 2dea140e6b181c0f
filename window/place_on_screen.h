// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>

namespace veltrane::window {

// `wanted` moved the least distance that puts it inside `available`; a
// rectangle larger than `available` keeps its top-left corner on screen.
QRect place_on_screen(const QRect& wanted, const QRect& available);

}  // namespace veltrane::window
