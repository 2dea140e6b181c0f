#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Windows program under Wine on a private X server at a given DPI:
#   [VELTRANE_SCREEN=WxH] run_under_wine.sh DPI program.exe [arguments...]
# The prefix is $VELTRANE_WINDOW_WINEPREFIX, made ready once and used by window
# tests only: a prefix whose desktop was first opened by a program without a
# display shows no windows. Runs take turns, since the DPI belongs to the prefix.
set -euo pipefail
dpi="$1"
shift
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export WINEPREFIX="${VELTRANE_WINDOW_WINEPREFIX:?set VELTRANE_WINDOW_WINEPREFIX to the Wine prefix for window tests}"
export WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
bash "$here/wine_prefix.sh"

exec 8>"$WINEPREFIX/.veltrane-dpi-lock"
flock 8

source "$here/../../scripts/private_xvfb.sh"
finish() {
  kill "${xvfb:-}" 2>/dev/null || true
  wait "${xvfb:-}" 2>/dev/null || true
}
trap finish EXIT
start_private_xvfb "${VELTRANE_SCREEN:-1280x1024}x24"

wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
status=0
wine "$@" || status=$?
# Every Wine process of this run ends before its X server does.
wineserver -w
exit "$status"
