# Sourced by the run, test and bench scripts: one Wine prefix inside the build folder
# and a display to draw on.
TAVIMOR_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export TAVIMOR_BUILD=${TAVIMOR_BUILD:-$TAVIMOR_ROOT/build}
export WINEPREFIX=$TAVIMOR_BUILD/wineprefix
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64

tavimor_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$TAVIMOR_BUILD"
    echo "setup: creating Wine prefix in $WINEPREFIX"
    LC_ALL=cs_CZ.UTF-8 wine wineboot -i >/dev/null 2>&1 || true
    wineserver -w
  fi
}

# Starts a private Xvfb when no display is set; the caller's display wins otherwise.
tavimor_display() {
  if [ -n "${DISPLAY:-}" ]; then return; fi
  local n=${TAVIMOR_XVFB_DISPLAY:-77}
  if ! [ -e "/tmp/.X11-unix/X$n" ] || ! DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1; then
    rm -f "/tmp/.X$n-lock" "/tmp/.X11-unix/X$n"
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  fi
  export DISPLAY=":$n"
}

# Waits up to ten seconds for a window whose title matches the pattern.
tavimor_wait_window() {
  for _ in $(seq 100); do
    xdotool search --name "$1" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
