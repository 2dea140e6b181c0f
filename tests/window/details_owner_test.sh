#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The details window belongs to the calculator window, as the window system
# sees it: opened from the calculator's menu (Shift+F10, Details…), it is a
# utility window whose WM_TRANSIENT_FOR is the calculator window, so that it
# stays above it and shows no task of its own.
#   details_owner_test.sh VELTRANE
set -euo pipefail
program="$1"

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/private_xvfb.sh"
pid=
trap 'kill ${pid:-} 2>/dev/null || true; kill "${xvfb:-}" 2>/dev/null || true' EXIT
start_private_xvfb 1280x1024x24

"$program" &
pid=$!
form="$(timeout 20 xdotool search --sync --onlyvisible --name '^Veltrane$' | head -n 1)"
xdotool windowfocus --sync "$form"
# The menu's first entry (Copy Results) is greyed before a calculation, so
# the first Down reaches Details….
xdotool key --window "$form" shift+F10
sleep 0.3
xdotool key Down Return
details="$(timeout 20 xdotool search --sync --onlyvisible --name '^Veltrane Details$' | head -n 1)"

transient="$(xprop -id "$details" WM_TRANSIENT_FOR)"
type="$(xprop -id "$details" _NET_WM_WINDOW_TYPE)"
echo "details window $details: $transient; $type"
owner="$(sed -nE 's/.*window id # (0x[0-9a-f]+).*/\1/p' <<<"$transient")"
if [[ -z "$owner" || $((owner)) -ne $((form)) ]]; then
  echo "the details window is not transient for the calculator window ($form)" >&2
  exit 1
fi
if [[ "$type" != *_NET_WM_WINDOW_TYPE_UTILITY* ]]; then
  echo "the details window is not a utility (tool) window" >&2
  exit 1
fi
echo "transient for the calculator window, a utility window"
