#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program: without a display it says so in one line; on a display it
# opens a fixed-size tool window and exits 0 when the window is closed.
#   lifecycle_test.sh VELTRANE CLOSE_WINDOW
set -euo pipefail
program="$1"
closer="$2"

# 1. No display.
set +e
message="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1)"
status=$?
set -e
if [[ $status -eq 0 || "$(printf '%s\n' "$message" | wc -l)" -ne 1 || "$message" != *"no display"* ]]; then
  echo "without a display: status $status, output: $message" >&2
  exit 1
fi

# 2. A virtual display of our own.
fifo="$(mktemp -u)"
mkfifo "$fifo"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -f "$fifo"' EXIT
read -r -t 20 number <"$fifo"
export DISPLAY=":$number"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

"$program" &
pid=$!
# The window is a fixed 528 x 217 utility (tool) window; then close it.
if ! "$closer" Veltrane 20 528 217; then
  echo "the window did not appear as a fixed-size tool window" >&2
  kill "$pid" 2>/dev/null || true
  exit 1
fi
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "still running 10 s after its window was closed" >&2
  kill "$pid"
  exit 1
fi
wait "$pid"
echo "window closed, exit status 0"
