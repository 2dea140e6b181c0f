// SPDX-License-Identifier: MIT
// Resource numbers shared by the resource scripts and the window's code.
#pragma once

#define VELTRANE_ICON 1
#define VELTRANE_CIRCUIT_GIF 101
