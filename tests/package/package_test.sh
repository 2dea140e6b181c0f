#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages (veltrane and python3-veltrane), installs them,
# uses what they installed, removes them.
#   package_test.sh BUILD_DIR CLOSE_WINDOW
# Exit status 0: all of it passed; 77: the package was built and checked, but
# not installed (needs root or password-less sudo); anything else: a failure.
set -euo pipefail
build="$1"
closer="$2"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

(cd "$build" && cpack -G DEB >/dev/null)
deb="$(ls "$build"/veltrane_1.0.0.0_*.deb)"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
dpkg-deb -I "$deb" | grep -E '^ (Package|Version|Depends|Maintainer|Description):'
contents="$(dpkg-deb -c "$deb")"
echo "$contents"
metainfo=./usr/share/metainfo/invalid.veltrane.Veltrane.metainfo.xml
for path in ./usr/bin/veltrane ./usr/bin/veltrane-calc ./usr/share/applications/veltrane.desktop \
            ./usr/share/icons/hicolor/32x32/apps/veltrane.png ./usr/share/man/man1/veltrane-calc.1.gz \
            ./usr/share/man/man1/veltrane.1.gz ./usr/share/doc/veltrane/copyright \
            ./usr/share/doc/veltrane/changelog.gz "$metainfo"; do
  grep -q " $path\$" <<<"$contents" || { echo "missing from the package: $path" >&2; exit 1; }
done
[[ "$(dpkg-deb -f "$deb" Depends)" == *libqt6widgets6* ]] || { echo "Depends lacks Qt" >&2; exit 1; }

# The Python module, from the same run, where Debian's python3 finds it.
pydeb="$(ls "$build"/python3-veltrane_1.0.0.0_*.deb)"
echo "package: $(basename "$pydeb"), $(stat -c %s "$pydeb") bytes"
dpkg-deb -I "$pydeb" | grep -E '^ (Package|Version|Depends|Section|Description):'
pycontents="$(dpkg-deb -c "$pydeb")"
echo "$pycontents"
pydir=./usr/lib/python3/dist-packages/veltrane
for path in "$pydir/__init__.py" "$pydir/py.typed" "$pydir/_core.pyi" ./usr/share/doc/python3-veltrane/copyright \
            ./usr/share/doc/python3-veltrane/changelog.gz; do
  grep -q " $path\$" <<<"$pycontents" || { echo "missing from the Python package: $path" >&2; exit 1; }
done
grep -qE " $pydir/_core\.cpython-[0-9]+-[^ ]*\.so\$" <<<"$pycontents" ||
  { echo "the Python package holds no compiled module" >&2; exit 1; }
[[ "$(dpkg-deb -f "$pydeb" Depends)" == *python3-numpy* ]] || { echo "Depends lacks numpy" >&2; exit 1; }

# What Debian checks: lintian clean of errors and warnings, the metadata valid.
unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
lintian_args=(--tag-display-limit 0 --fail-on error,warning)
[[ $(id -u) -eq 0 ]] && lintian_args+=(--allow-root)
lintian "${lintian_args[@]}" "$deb" "$pydeb" | tee "$unpacked/lintian.txt"
if grep -qE '^[EW]: ' "$unpacked/lintian.txt"; then
  echo "lintian reports errors or warnings" >&2
  exit 1
fi
echo "lintian: 0 errors, 0 warnings"
appstreamcli validate --no-net "$unpacked/$metainfo" | tee "$unpacked/appstream.txt"
if grep -qE '^[EW]: ' "$unpacked/appstream.txt"; then
  echo "appstreamcli reports errors or warnings" >&2
  exit 1
fi
desktop-file-validate "$unpacked/usr/share/applications/veltrane.desktop"
# The copyright file is machine-readable, the changelog parses, both name the version.
[[ "$(head -n 1 "$unpacked/usr/share/doc/veltrane/copyright")" == \
   'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ]] ||
  { echo "the copyright file is not machine-readable" >&2; exit 1; }
gzip -dc "$unpacked/usr/share/doc/veltrane/changelog.gz" >"$unpacked/changelog"
version="$(dpkg-deb -f "$deb" Version)"
[[ "$(dpkg-parsechangelog -l "$unpacked/changelog" -S Version)" == "$version" ]] ||
  { echo "the changelog's version is not $version" >&2; exit 1; }
grep -q "<release version=\"$version\"" "$unpacked/$metainfo" ||
  { echo "the metainfo has no release $version" >&2; exit 1; }
for page in veltrane veltrane-calc; do
  warnings="$(LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$unpacked/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)"
  [[ -z "$warnings" ]] || { echo "man $page: $warnings" >&2; exit 1; }
done
rm -rf "$unpacked"
trap - EXIT

if [[ $(id -u) -eq 0 ]]; then
  as_root() { "$@"; }
elif sudo -n true 2>/dev/null; then
  as_root() { sudo -n "$@"; }
else
  echo "package built and checked, but not installed: needs root or password-less sudo (exit status 77)" >&2
  exit 77
fi
# installed [PACKAGE]: whether dpkg holds the package (veltrane) as installed.
installed() { [[ "$(dpkg-query -W -f='${Status}' "${1:-veltrane}" 2>/dev/null)" == "install ok installed" ]]; }
for package in veltrane python3-veltrane; do
  if installed "$package"; then
    echo "$package is already installed on this machine; not touching it" >&2
    exit 1
  fi
done

trap 'as_root dpkg -r python3-veltrane veltrane >/dev/null 2>&1 || echo "could not remove the packages again" >&2' EXIT
as_root dpkg -i "$deb" "$pydeb"

json="$(/usr/bin/veltrane-calc --json 1.9 3.3 2.2)"
expected='{"fo_txt":"  1.90","fo2_txt":"  3.80","fo3_txt":"  5.70","Fres_txt":"  1.87","eff_txt":"  0.07 pF","LC_txt":" Cap","eff2_txt":"  1.67 pF","LC2_txt":" Cap","eff3_txt":"  1.96 pF","LC3_txt":" Cap","error":null,"inputs":{"freq_ghz":1.9,"lp_nh":3.3,"cp_pf":2.2},'
[[ "$json" == "$expected"* ]] || { echo "installed veltrane-calc printed: $json" >&2; exit 1; }
for page in veltrane veltrane-calc; do
  [[ -f /usr/share/man/man1/$page.1.gz ]] || { echo "man page $page not installed" >&2; exit 1; }
done
desktop-file-validate /usr/share/applications/veltrane.desktop

# The installed module imports without PYTHONPATH, from a folder with no
# veltrane in it, and prints the calculation.
printed="$(cd / && env -u PYTHONPATH /usr/bin/python3 -c "import veltrane; print(veltrane.calculate('1.9','3.3','2.2'))")"
echo "$printed"
[[ "$printed" == *"Effective Value          0.07 pF     1.67 pF     1.96 pF"* ]] ||
  { echo "the installed module printed: $printed" >&2; exit 1; }
module="$(cd / && env -u PYTHONPATH /usr/bin/python3 -c "import veltrane; print(veltrane.__file__)")"
[[ "$module" == /usr/lib/python3/dist-packages/veltrane/__init__.py ]] ||
  { echo "python3 imported veltrane from $module" >&2; exit 1; }

# The installed window opens on a display and exits 0 when closed.
bash "$root/tests/window/lifecycle_test.sh" /usr/bin/veltrane "$closer"

as_root dpkg -r python3-veltrane veltrane
trap - EXIT
if [[ -e /usr/bin/veltrane || -e /usr/bin/veltrane-calc || -e /usr/lib/python3/dist-packages/veltrane ]] ||
   installed || installed python3-veltrane; then
  echo "the package was not removed cleanly" >&2
  exit 1
fi
echo "package installed, used and removed"
