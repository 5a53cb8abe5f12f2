#!/usr/bin/env bash
# The cases that need two monitors: an X server of its own with the dummy
# driver and two outputs side by side (1024×768 primary, 1280×1024 to its
# right), and a Wine session of its own that starts once the layout is set,
# since Wine takes the monitors from the display its session began on. The
# session's prefix shares the main prefix's files by hard links.
set -euo pipefail
exe=$1
source "$(dirname "$0")/../../scripts/env.sh"
display=${TAVIMOR_MONITORS_DISPLAY:-76}
work=$TAVIMOR_BUILD/monitors
mkdir -p "$work"
cat > "$work/xorg.conf" <<'CONF'
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 65536
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 4096 2048
  EndSubSection
EndSection
CONF
export DISPLAY=:$display
if ! xrandr >/dev/null 2>&1; then
  rm -f "/tmp/.X$display-lock" "/tmp/.X11-unix/X$display"
  Xorg ":$display" -config "$work/xorg.conf" -configdir "$work/none" -noreset -nolisten tcp \
    -logfile "$work/xorg.log" >/dev/null 2>&1 &
  for _ in $(seq 100); do xrandr >/dev/null 2>&1 && break; sleep 0.1; done
fi
xrandr --output DUMMY0 --mode 1024x768 --pos 0x0 --primary
xrandr --addmode DUMMY1 1280x1024 2>/dev/null || true
xrandr --output DUMMY1 --mode 1280x1024 --right-of DUMMY0
xrandr | grep ' connected'

main_prefix=$WINEPREFIX
export WINEPREFIX=$TAVIMOR_BUILD/wineprefix-monitors
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "monitors: a prefix sharing $main_prefix"
  mkdir -p "$WINEPREFIX"
  cp -al "$main_prefix/drive_c" "$WINEPREFIX/"
  cp -a "$main_prefix/dosdevices" "$main_prefix"/*.reg "$main_prefix/.update-timestamp" "$WINEPREFIX/"
fi
wineserver -k 2>/dev/null || true
trap 'wineserver -k 2>/dev/null || true' EXIT
LC_ALL=cs_CZ.UTF-8 wine "$exe" --gtest_filter='MonitorsTest.*'
