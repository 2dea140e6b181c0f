#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program: without a display it says so in one line; on a display it
# opens a fixed-size tool window and exits 0 when the window is closed; at
# 200 % on a 1280 x 1024 screen the whole window is on the screen; when its X
# window is destroyed from outside, the program ends.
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

# wait_gone PID WHAT: the process ends within 10 s with status 0.
wait_gone() {
  for _ in $(seq 100); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$1" 2>/dev/null; then
    echo "still running 10 s after $2" >&2
    kill "$1"
    exit 1
  fi
  wait "$1" || { echo "exit status $? after $2" >&2; exit 1; }
}

# 2. A virtual display of our own.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/private_xvfb.sh"
trap 'kill "${xvfb:-}" 2>/dev/null || true' EXIT
start_private_xvfb 1280x1024x24

"$program" &
pid=$!
# The window is a fixed 528 x 217 utility (tool) window; then close it.
if ! "$closer" Veltrane 20 528 217; then
  echo "the window did not appear as a fixed-size tool window" >&2
  kill "$pid" 2>/dev/null || true
  exit 1
fi
wait_gone "$pid" "its window was closed"
echo "window closed, exit status 0"

# 3. At QT_SCALE_FACTOR=2 the window (1056 x 434) lies wholly on the screen.
QT_SCALE_FACTOR=2 "$program" &
pid=$!
window="$(timeout 20 xdotool search --sync --onlyvisible --name '^Veltrane$' | head -n 1)"
eval "$(xdotool getwindowgeometry --shell "$window")"
if ((X < 0 || Y < 0 || X + WIDTH > 1280 || Y + HEIGHT > 1024 || WIDTH != 1056)); then
  echo "at 200 %: window ${WIDTH}x${HEIGHT} at $X,$Y on a 1280x1024 screen" >&2
  kill "$pid"
  exit 1
fi
xdotool windowclose "$window"
wait_gone "$pid" "its window was destroyed"
echo "at 200 %: ${WIDTH}x${HEIGHT} at $X,$Y, on the screen; ends when its window is destroyed"
