# SPDX-License-Identifier: MIT
# Sourced by the scripts that need a display of their own.
#   start_private_xvfb SCREEN   e.g. 1280x1024x24
# starts Xvfb on a display number the server picks itself, sets `xvfb` to its
# process id, exports DISPLAY and clears the variables that would send Qt
# elsewhere. The caller's EXIT trap stops the server ("${xvfb:-}").
start_private_xvfb() {
  local fifo number
  fifo="$(mktemp -u)"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -nolisten tcp -screen 0 "$1" 3>"$fifo" >/dev/null 2>&1 &
  xvfb=$!
  if ! read -r -t 20 number <"$fifo"; then
    rm -f "$fifo"
    echo "Xvfb did not start" >&2
    return 1
  fi
  rm -f "$fifo"
  export DISPLAY=":$number"
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
}
