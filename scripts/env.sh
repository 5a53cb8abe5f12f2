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

# Starts a private Xvfb when no display is set; the caller's display wins
# otherwise. The private display, once exported, is known again by its mark:
# taken for the caller's, a second run from the same shell would wait for a
# window manager at every hide.
tavimor_display() {
  if [ -n "${DISPLAY:-}" ] && [ "$DISPLAY" != "${TAVIMOR_OWN_DISPLAY:-}" ]; then
    tavimor_managed Y
    return
  fi
  local n=${TAVIMOR_XVFB_DISPLAY:-77}
  tavimor_xvfb "$n"
  export DISPLAY=":$n" TAVIMOR_OWN_DISPLAY=":$n"
  tavimor_managed N
}

# The tests run in several Wine sessions side by side (tests/wine-sessions.json
# names them). Session 0 is the prefix and display above; session n has a
# virtual display of its own (:78+n) and a prefix that shares the first's
# files by hard links, made anew from it for each run.
tavimor_session_prefix() { echo "$TAVIMOR_BUILD/wineprefix-s$1"; }
tavimor_session_display() { echo $((${TAVIMOR_XVFB_DISPLAY_BASE:-78} + $1)); }
tavimor_extra_session() {
  local prefix
  prefix=$(tavimor_session_prefix "$1")
  WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  rm -rf "$prefix"
  mkdir -p "$prefix"
  cp -al "$WINEPREFIX/drive_c" "$prefix/"
  cp -a "$WINEPREFIX/dosdevices" "$WINEPREFIX"/*.reg "$WINEPREFIX/.update-timestamp" "$prefix/"
  tavimor_xvfb "$(tavimor_session_display "$1")"
}

# Points Wine at the session CTest gave a test ("id:1,slots:1"); session 0,
# or none, leaves the environment as it is.
tavimor_session() {
  local id=${1#id:}
  id=${id%%,*}
  if [ -n "$id" ] && [ "$id" != 0 ]; then
    WINEPREFIX=$(tavimor_session_prefix "$id")
    DISPLAY=:$(tavimor_session_display "$id")
    export WINEPREFIX DISPLAY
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

# Waits up to a minute for session n's keeper to say that its desktop is up
# (see tavimor_wine_tests).
tavimor_session_ready() {
  for _ in $(seq 600); do
    [ -e "$TAVIMOR_SESSIONS_READY/$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# Runs the CTest tests of a Windows build under Wine: sessions side by side,
# each up for the whole run (a program started in a session that is up
# already starts about three seconds sooner than one that brings it up), and
# each test holding one session, a CTest resource. Extra arguments go to CTest.
tavimor_wine_tests() {
  local build=$1 sessions id
  shift
  tavimor_prefix
  tavimor_display
  sessions=$(grep -o '"id": *"[0-9]*"' "$TAVIMOR_ROOT/tests/wine-sessions.json" | grep -o '[0-9]\+')
  for id in $sessions; do [ "$id" = 0 ] || tavimor_extra_session "$id"; done
  # The sessions are independent: each is brought up at once, by its keeper
  # (tests/e2e/SessionKeeper.cpp), which holds the session's desktop open for
  # the whole run and makes a file once the desktop is there; should it end
  # (a log-off ends only the programs with windows), it is started again.
  # Only the keepers are waited for; the X servers run on in the background.
  TAVIMOR_SESSIONS_READY=$TAVIMOR_BUILD/sessions-ready
  rm -rf "$TAVIMOR_SESSIONS_READY"
  mkdir -p "$TAVIMOR_SESSIONS_READY"
  local keepers=()
  for id in $sessions; do
    (
      tavimor_session "id:$id"
      wineserver -p
      ready=$TAVIMOR_SESSIONS_READY/$id
      while true; do
        LC_ALL=cs_CZ.UTF-8 wine "$build/bin/session_keeper.exe" "Z:${ready//\//\\}" \
          >/dev/null 2>&1 || sleep 0.2
        rm -f "$ready"
      done
    ) &
    keepers+=($!)
  done
  local status=0 up=1
  for id in $sessions; do
    tavimor_session_ready "$id" || { echo "Wine session $id did not come up"; up=; status=1; }
  done
  [ -z "$up" ] || ctest --test-dir "$build" --output-on-failure -j"$(echo "$sessions" | wc -w)" \
    --resource-spec-file "$TAVIMOR_ROOT/tests/wine-sessions.json" "$@" || status=$?
  # Under load Wine now and then drops an activation that the X server took
  # back (a window shown without its focus). A case that failed is run once
  # more on its own, and named here, so a flaky case is seen and a broken one
  # still fails.
  if [ $status -ne 0 ] && [ -n "$up" ] && [ -z "${TAVIMOR_NO_RETRY:-}" ] &&
    [ -s "$build/Testing/Temporary/LastTestsFailed.log" ]; then
    echo "== failed at the first try, run once more one at a time:"
    sed 's/^/   /' "$build/Testing/Temporary/LastTestsFailed.log"
    status=0
    ctest --test-dir "$build" --output-on-failure -j1 --rerun-failed \
      --resource-spec-file "$TAVIMOR_ROOT/tests/wine-sessions.json" || status=$?
  fi
  kill "${keepers[@]}" 2>/dev/null || true
  wait "${keepers[@]}" 2>/dev/null || true
  local ending=()
  for id in $sessions; do
    (tavimor_session "id:$id" && wineserver -k 2>/dev/null || true) &
    ending+=($!)
  done
  wait "${ending[@]}"
  return $status
}

# A benchmark's preparation: its targets built in the Windows tree, the Wine
# prefix and a display ready, and $stage an empty folder of the given name.
tavimor_bench_stage() {
  local name=$1
  shift
  cmake --preset win64 -B "$TAVIMOR_BUILD/win64" >/dev/null
  cmake --build "$TAVIMOR_BUILD/win64" -j2 --target "$@" >/dev/null
  tavimor_prefix
  tavimor_display
  stage=$TAVIMOR_BUILD/$name
  rm -rf "$stage"
  mkdir -p "$stage"
}
