#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes a PNG of the Windows window under Wine after one click with the
# initial texts:  screenshot.sh BUILD_DIR OUT.png   (BUILD_DIR: a windows build)
set -euo pipefail
build="$(cd "$1" && pwd)"
out="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export VELTRANE_WINDOW_WINEPREFIX="$build/wine-prefix-window"
bmp="$(mktemp --suffix=.bmp)"
trap 'rm -f "$bmp"' EXIT
bash "$here/run_under_wine.sh" 96 "$build/tests/win32/drive_window.exe" \
  "$build/win32/Veltrane.exe" --dpi 96 --screenshot "$bmp" | tail -n 1
# Debian's Python has PIL (python3-pil); a python3 earlier on the PATH may not.
python=/usr/bin/python3
[[ -x "$python" ]] || python=python3
"$python" -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2], optimize=True)' \
  "$bmp" "$out"
echo "wrote $out"
