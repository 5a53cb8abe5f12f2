#!/usr/bin/env bash
# Takes the pictures in docs/: every page of the control window, the list window
# and a translucent banner, from the shipped program on the virtual display,
# driven by the keyboard as a user would.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
unset DISPLAY
source scripts/env.sh
cmake -S . -B "$TAVIMOR_BUILD/win64" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$TAVIMOR_BUILD/win64" -j2 --target Tavimor ScreenGrab >/dev/null
grab=$TAVIMOR_BUILD/win64/bin/ScreenGrab.exe
tavimor_prefix
tavimor_display

stage=$TAVIMOR_BUILD/shots
rm -rf "$stage" && mkdir -p "$stage"
cp "$TAVIMOR_BUILD/win64/bin/${SHOTS_EXE:-Tavimor.exe}" "$stage/Tavimor.exe"
cp -r samples/Afirmace "$stage/"
# The settings of a first start, and a calm ground behind the windows.
wine reg delete 'HKCU\Software\Kelvara\Tavimor' /f >/dev/null 2>&1 || true
convert -size 1024x768 gradient:'#2f5f8f'-'#8fb3d9' "$stage/ground.png"
display -window root "$stage/ground.png" 2>/dev/null || true

shot() { # name, then the area as W H X Y, grabbed through Wine
    sleep 0.7
    wine "$grab" "$4" "$5" "$2" "$3" "$stage/shot.bmp"
    convert "$stage/shot.bmp" "docs/$1.png"
    echo "docs/$1.png"
}
keys() { xdotool key --delay 150 "$@"; sleep 0.3; }

# A program of the user's behind the banner: a colour-keyed window shows what
# lies beneath it only over another window on a display without a compositor.
wine notepad &
notepad=$!
tavimor_wait_window 'Notepad|Poznámkový' || true
sleep 1
xdotool search --name 'Notepad|Poznámkový' | head -1 | xargs -I{} xdotool windowmove {} 60 230 windowsize {} 900 260 >/dev/null 2>&1 || true

cd "$stage"
LC_ALL=cs_CZ.UTF-8 wine Tavimor.exe &
pid=$!
tavimor_wait_window '^Tavimor ' || true
sleep 1.5
cd - >/dev/null
window="300 315 405 140"

# Tabs are clicked where they stand: the row of the chosen tab moves to the
# front (y 215), the other row stands behind it (y 197).
tab() { xdotool mousemove "$1" "$2" click 1; sleep 0.5; }
tab 532 215 # Pozice
shot control-pozice $window
tab 457 215 # Font
shot control-font $window
tab 632 215 # Časový interval
shot control-interval $window
tab 475 197 # Afirmace, whose row comes to the front
shot control-afirmace $window
tab 612 215 # Způsob zobrazeni
shot control-zobrazeni $window

# A permanent translucent banner where it stands: "Permanentní průhledné" on
# this page, "podle nastavení" on "Pozice".
keys Tab Down
tab 532 197 # Pozice
keys Tab Down Down

keys alt+s
sleep 2
shot banner 920 120 50 225

# Back by the notification icon (Wine's tray stands in the top left corner),
# Stop, and the list window from its button on the "Afirmace" page.
xdotool mousemove 12 31 click 1
sleep 1
keys alt+p
tab 475 197
keys Tab space
shot list 380 460 355 145
# "Zavřít", near the lower right corner of the list window.
xdotool mousemove 667 588 click 1
sleep 0.5

wine wineboot --end-session >/dev/null 2>&1 || true
wait "$pid" || true
kill "$notepad" 2>/dev/null || true
wine reg delete 'HKCU\Software\Kelvara\Tavimor' /f >/dev/null 2>&1 || true
