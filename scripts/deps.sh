#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages a build needs, only those missing.
#   deps.sh run    what building and running the program needs
#   deps.sh test   everything the full test run needs as well
#   deps.sh web    what building and serving the web page needs
set -euo pipefail

mode="${1:-run}"
packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libxcb1-dev libfontconfig-dev fonts-liberation libcli11-dev)
if [[ "$mode" == web ]]; then
  packages=(cmake ninja-build emscripten libfast-float-dev python3)
fi
if [[ "$mode" == test ]]; then
  packages+=(libx11-dev clang libclang-rt-14-dev libgtest-dev libbenchmark-dev locales xvfb xauth
             desktop-file-utils dpkg-dev file binutils-mingw-w64-x86-64 g++-mingw-w64-x86-64
             wine wine64 fonts-wine python3-jsonschema python3-pil librsvg2-bin
             emscripten libfast-float-dev nodejs node-typescript chromium python3-websocket lintian appstream man-db x11-apps x11-utils xdotool
             at-spi2-core dbus-daemon libglib2.0-bin python3-gi
             fakeroot msitools wixl osslsigncode openssl python3-yaml
             ngspice gnucap gnucap-default-plugins0 python3-scikit-rf
             python3-dev pybind11-dev python3-pybind11 python3-numpy)
fi
# npm packs the npm package of the web build. NodeSource's nodejs brings it
# (and conflicts with Debian's npm), Debian's nodejs comes without it.
if [[ "$mode" == web || "$mode" == test ]] && ! command -v npm >/dev/null; then
  packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  # Not known to dpkg at all reads as not installed.
  if [[ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != "install ok installed" ]]; then
    missing+=("$p")
  fi
done

as_root() {
  if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
fi

# A decimal-comma locale for the test that proves no text follows the locale.
if [[ "$mode" == test ]] && ! grep -qi '^de_DE\.utf-\?8$' <<<"$(locale -a)"; then
  echo "Generating the de_DE.UTF-8 locale"
  as_root localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
