#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Qt window's latency (Details… to painted, a tolerance key and a
# Calculate click to repainted) on a private Xvfb without a window manager.
#   qt_latency_bench.sh QT_LATENCY_BENCH [RUNS] [UPDATES]
set -euo pipefail
bench="$1"
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/private_xvfb.sh"
trap 'kill "${xvfb:-}" 2>/dev/null || true' EXIT
start_private_xvfb 1280x1024x24
"$bench" "${2:-10}" "${3:-20}"
