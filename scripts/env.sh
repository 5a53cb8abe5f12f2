# Sourced by the run, test and bench scripts: one Wine prefix inside the build folder
# and a display to draw on.
TAVIMOR_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export TAVIMOR_BUILD=${TAVIMOR_BUILD:-$TAVIMOR_ROOT/build}
export WINEPREFIX=$TAVIMOR_BUILD/wineprefix
export WINEDEBUG=${WINEDEBUG:--all}
# Wine's .NET and HTML add-ons are never offered, and its menu builder never
# writes links into the home folder: the tests leave nothing outside build/.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64

tavimor_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$TAVIMOR_BUILD"
    echo "setup: creating Wine prefix in $WINEPREFIX"
    LC_ALL=cs_CZ.UTF-8 wine wineboot -i >/dev/null 2>&1 || true
    wineserver -w
  fi
  # Wine's own faces ("MS Sans Serif" with the original's metrics, Tahoma, and
  # Marlett for the title bars' buttons) come with fonts-wine, which Debian
  # does not put into a prefix; without them everything is drawn in DejaVu.
  local fonts=$WINEPREFIX/drive_c/windows/Fonts
  if [ ! -f "$fonts/sserife.fon" ] && [ -d /usr/share/wine/fonts ]; then
    mkdir -p "$fonts"
    cp /usr/share/wine/fonts/* "$fonts/"
    wineserver -k 2>/dev/null || true
  fi
}

# Whether Wine hands its windows to a window manager. The virtual display has
# none, and Wine would wait for one at every hide of a framed window (two
# seconds each); the caller's display has one.
tavimor_managed() {
  local want=$1 mark=$WINEPREFIX/.tavimor-managed
  [ "$(cat "$mark" 2>/dev/null)" = "$want" ] && return
  wineserver -k 2>/dev/null || true
  if [ "$want" = N ]; then
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
  else
    wine reg delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f >/dev/null 2>&1 || true
  fi
  wineserver -w 2>/dev/null || true
  echo "$want" > "$mark"
}

# Starts a private Xvfb on display n unless one answers there already.
tavimor_xvfb() {
  local n=$1
  if ! [ -e "/tmp/.X11-unix/X$n" ] || ! DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1; then
    rm -f "/tmp/.X$n-lock" "/tmp/.X11-unix/X$n"
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  fi
}

# Starts a private Xvfb when no display is set; the caller's display wins otherwise.
tavimor_display() {
  if [ -n "${DISPLAY:-}" ]; then tavimor_managed Y; return; fi
  local n=${TAVIMOR_XVFB_DISPLAY:-77}
  tavimor_xvfb "$n"
  export DISPLAY=":$n"
  tavimor_managed N
}

# The tests run in two Wine sessions side by side. The first is the prefix
# and display above; the second has a virtual display of its own and a
# prefix that shares the first's files by hard links, made anew from it.
TAVIMOR_SECOND_PREFIX=$TAVIMOR_BUILD/wineprefix-2
TAVIMOR_SECOND_DISPLAY=${TAVIMOR_XVFB_DISPLAY2:-79}
tavimor_second_session() {
  WINEPREFIX=$TAVIMOR_SECOND_PREFIX wineserver -k 2>/dev/null || true
  rm -rf "$TAVIMOR_SECOND_PREFIX"
  mkdir -p "$TAVIMOR_SECOND_PREFIX"
  cp -al "$WINEPREFIX/drive_c" "$TAVIMOR_SECOND_PREFIX/"
  cp -a "$WINEPREFIX/dosdevices" "$WINEPREFIX"/*.reg "$WINEPREFIX/.update-timestamp" \
    "$TAVIMOR_SECOND_PREFIX/"
  tavimor_xvfb "$TAVIMOR_SECOND_DISPLAY"
}

# Points Wine at the session CTest gave a test ("id:1,slots:1"); the first
# session, or none, leaves the environment as it is.
tavimor_session() {
  local id=${1#id:}
  id=${id%%,*}
  if [ "$id" = 1 ]; then
    export WINEPREFIX=$TAVIMOR_SECOND_PREFIX DISPLAY=:$TAVIMOR_SECOND_DISPLAY
  fi
}

# Waits up to ten seconds for a window whose title matches the pattern.
tavimor_wait_window() {
  for _ in $(seq 100); do
    xdotool search --name "$1" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
