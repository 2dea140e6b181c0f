#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installer under Wine, in a prefix of its own:
#   installer_test.sh PREFIX Veltrane.msi next.msi PACKED_DIR ICON shortcut_target.exe drive_window.exe
# msiexec /i puts the packed programs into Program Files\Veltrane, a Start-menu
# shortcut "Veltrane" whose target starts the window (driven as the window
# tests drive it) and an entry in the installed programs with the version and
# the icon; the next version replaces it (a major upgrade); msiexec /x leaves
# no file of ours behind.
set -euo pipefail
prefix="$1" msi="$2" next_msi="$3" packed="$4" icon="$5" shortcut_target="$6" drive="$7"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export WINEPREFIX="$prefix" VELTRANE_WINDOW_WINEPREFIX="$prefix"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
check() { if "${@:2}"; then echo "ok: $1"; else fail "$1"; fi; }
# msiexec with a verbose log; on failure its code and the log's last lines.
msi_log="$(dirname "$prefix")/$(basename "$prefix")-msiexec.log"
msiexec_logged() {
  rm -f "$msi_log"
  local code=0
  wine msiexec "$@" /qn /l*v "$(winepath -w "$msi_log")" || code=$?
  if ((code != 0)); then
    echo "msiexec $1 exited with $code; the end of its log:"
    [[ -f "$msi_log" ]] && tr -d '\000\r' <"$msi_log" | tail -n 25
  fi
  return "$code"
}

for tool in msiinfo wine winepath wineserver; do
  command -v "$tool" >/dev/null || { echo "FAILED: $tool not found"; exit 1; }
done
for file in "$msi" "$next_msi"; do
  [[ -f "$file" ]] || { echo "FAILED: $file was not built (is wixl installed?)"; exit 1; }
done

property() { msiinfo export "$1" Property | awk -F '\t' -v n="$2" '$1 == n { print $2 }' | tr -d '\r'; }
code="$(property "$msi" ProductCode)"
next_code="$(property "$next_msi" ProductCode)"
version="$(property "$msi" ProductVersion)"
next_version="$(property "$next_msi" ProductVersion)"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
drive_c="$prefix/drive_c"
install_dir="$drive_c/Program Files/Veltrane"
installed_products() { wine reg query "$uninstall_key" 2>/dev/null | tr -d '\r' | grep -o '{[0-9A-F-]*}' | sort || true; }
entry() { wine reg query "$uninstall_key\\$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v n="$2" '$1 == n { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'; }
# Every file and folder of the prefix but Wine's temporary files and the
# folder that Windows Installer makes for itself on its first run.
files_of_prefix() {
  (cd "$drive_c" && find . -path './users/*/Temp' -prune -o -path ./windows/Installer -o -print | sort)
}

# A run that stopped half-way leaves its install behind: start again from a new prefix.
if [[ -e "$install_dir" ]] || [[ -e "$prefix/system.reg" && -n "$(installed_products | grep -e "$code" -e "$next_code")" ]]; then
  rm -rf "$prefix"
fi
bash "$here/wine_prefix.sh"
source "$here/../../scripts/private_xvfb.sh"
finish() {
  wineserver -k 2>/dev/null || true
  kill "${xvfb:-}" 2>/dev/null || true
  wait "${xvfb:-}" 2>/dev/null || true
}
trap finish EXIT
start_private_xvfb 1280x1024x24
before="$(files_of_prefix)"
products_before="$(installed_products)"

echo "== msiexec /i $(basename "$msi") /qn"
check "msiexec /i returns 0" msiexec_logged /i "$(winepath -w "$msi")"
wineserver -w
check "Program Files\\Veltrane holds the two programs and the licence" \
  test "$(cd "$install_dir" && ls | tr '\n' ' ')" = "LICENSE.txt Veltrane.exe veltrane-calc.exe "
for program in Veltrane.exe veltrane-calc.exe; do
  check "$program is the packed one" cmp -s "$packed/$program" "$install_dir/$program"
done
shortcuts=()
while IFS= read -r -d '' lnk; do shortcuts+=("$lnk"); done < <(
  find "$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs" \
       "$drive_c/users" -path '*/Start Menu/Programs/Veltrane.lnk' -print0 2>/dev/null)
check "one Start-menu shortcut \"Veltrane\"" test "${#shortcuts[@]}" -eq 1
target=""
if ((${#shortcuts[@]} == 1)); then
  mapfile -t link < <(wine "$shortcut_target" "$(winepath -w "${shortcuts[0]}")" | tr -d '\r')
  target="${link[0]:-}"
  check "the shortcut starts C:\\Program Files\\Veltrane\\Veltrane.exe" \
    test "$target" = 'C:\Program Files\Veltrane\Veltrane.exe'
  folder="${link[1]:-}"
  check "the shortcut's working folder is the install folder ($folder)" \
    test "${folder%\\}" = 'C:\Program Files\Veltrane'
  check "the shortcut's target exists" test -f "$(winepath -u "$target" 2>/dev/null)"
fi
check "one more installed program: this product" \
  test "$(comm -13 <(echo "$products_before") <(installed_products) | tr -d '\n')" = "$code"
check "its name is Veltrane" test "$(entry "$code" DisplayName)" = Veltrane
check "its version is $version" test "$(entry "$code" DisplayVersion)" = "$version"
check "its publisher is Veltrane" test "$(entry "$code" Publisher)" = Veltrane
check "its icon is the program's icon" cmp -s "$icon" "$drive_c/windows/Installer/$code/veltrane.ico"
calc_version="$(wine "$install_dir/veltrane-calc.exe" --version | tr -d '\r')"
check "the installed veltrane-calc runs ($calc_version)" test -n "$calc_version"
if [[ -n "$target" ]]; then
  echo "== the window from the shortcut's target, driven"
  drive_log="$(wine "$drive" "$target" --dpi 96 | tr -d '\r')" || true
  echo "$drive_log" | grep -E 'FAILED|passed' || true
  check "the installed window passes the driver" grep -qE '^[1-9][0-9]* passed, 0 failed$' <<<"$drive_log"
fi
wineserver -w

echo "== msiexec /x $(basename "$msi") /qn"
check "msiexec /x returns 0" msiexec_logged /x "$(winepath -w "$msi")"
wineserver -w
left="$(comm -13 <(echo "$before") <(files_of_prefix))"
check "no file of ours is left" test -z "$left"
[[ -z "$left" ]] || echo "$left"
check "no installed program of ours is left" test "$(installed_products)" = "$products_before"
check "no registry key of ours is left" bash -c "! wine reg query 'HKCU\\Software\\Veltrane' >/dev/null 2>&1"

echo "== a major upgrade: $(basename "$msi"), then $(basename "$next_msi")"
check "msiexec /i returns 0" msiexec_logged /i "$(winepath -w "$msi")"
check "msiexec /i of the next version returns 0" msiexec_logged /i "$(winepath -w "$next_msi")"
wineserver -w
check "only the next version is installed" \
  test "$(comm -13 <(echo "$products_before") <(installed_products) | tr -d '\n')" = "$next_code"
check "its version is $next_version" test "$(entry "$next_code" DisplayVersion)" = "$next_version"
check "the programs are still there" test -f "$install_dir/Veltrane.exe" -a -f "$install_dir/veltrane-calc.exe"
check "msiexec /x of the next version returns 0" msiexec_logged /x "$(winepath -w "$next_msi")"
wineserver -w
left="$(comm -13 <(echo "$before") <(files_of_prefix))"
check "no file of ours is left after the upgrade's uninstall" test -z "$left"
[[ -z "$left" ]] || echo "$left"
check "no installed program of ours is left after the upgrade's uninstall" \
  test "$(installed_products)" = "$products_before"

echo "$failures failed"
((failures == 0))
