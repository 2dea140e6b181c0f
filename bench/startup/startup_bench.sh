#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up of the window against a bare Xlib program (xlogo) and, where
# installed, other desktop calculators, on a private Xvfb.
#   startup_bench.sh STARTUP_BENCH VELTRANE [RUNS]
set -euo pipefail
bench="$1"
program="$2"
runs="${3:-20}"

fifo="$(mktemp -u)"
mkfifo "$fifo"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -f "$fifo"' EXIT
read -r -t 20 number <"$fifo"
export DISPLAY=":$number"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

programs=(xlogo "$program")
for peer in galculator speedcrunch; do
  if command -v "$peer" >/dev/null; then programs+=("$peer"); fi
done
"$bench" "$runs" "${programs[@]}"
