#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the Wine prefix in $VELTRANE_WINDOW_WINEPREFIX ready for window tests,
# once: Wine's own fonts where Wine 8 looks for them, and no wait on close
# for a window manager.
set -euo pipefail
export WINEPREFIX="${VELTRANE_WINDOW_WINEPREFIX:?set VELTRANE_WINDOW_WINEPREFIX to the Wine prefix for window tests}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
stamp="$WINEPREFIX/.veltrane-window-ready"
[[ -e "$stamp" ]] && exit 0
mkdir -p "$WINEPREFIX"
exec 9>"$WINEPREFIX/.veltrane-lock"
flock 9
[[ -e "$stamp" ]] && exit 0
if [[ ! -e "$WINEPREFIX/system.reg" ]]; then
  wine wineboot --init >/dev/null 2>&1
fi
fonts="$WINEPREFIX/drive_c/windows/Fonts"
mkdir -p "$fonts"
cp -n /usr/share/wine/fonts/*.ttf "$fonts/"
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
wineserver -w
touch "$stamp"
