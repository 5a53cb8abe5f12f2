#!/usr/bin/env bash
# Takes the pictures in docs/: every page of the control window, the list window
# and a translucent banner, from the shipped program on the virtual display,
# driven by the keyboard as a user would.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
unset DISPLAY
source scripts/env.sh
cmake --preset win64 -B "$TAVIMOR_BUILD/win64" >/dev/null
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

# The area of the first window whose title matches, as W H X Y for shot.
area() {
  local id
  id=$(xdotool search --name "$1" | head -1)
  eval "$(xdotool getwindowgeometry --shell "$id")"
  echo "$WIDTH $HEIGHT $X $Y"
}

# The control window as it comes up: "Pozice" shown with the focus on its
# first control, then every page by the keyboard (Shift+Tab to the tabs,
# arrows between them).
start() {
  cd "$stage"
  LC_ALL=cs_CZ.UTF-8 wine Tavimor.exe &
  pid=$!
  tavimor_wait_window '^Tavimor ' || true
  sleep 1.5
  cd - >/dev/null
}
start
window=$(area '^Tavimor ')
shot control-pozice $window
keys shift+Tab Left # Font
shot control-font $window
keys Right Right # Časový interval
shot control-interval $window
keys Right # Afirmace
shot control-afirmace $window
keys Right # Způsob zobrazeni
shot control-zobrazeni $window
# Kdy with its tick on, which offers a working week; off again afterwards,
# so that the show below runs at any time.
keys Right Tab space
shot control-kdy $window
keys space shift+Tab Left

# The list window from its button on the "Afirmace" page, with the first
# affirmation selected (past the category buttons), so that every button
# of the window is usable; Esc closes it.
keys Left Tab space
sleep 0.5
keys Tab Tab Tab Tab Down
shot list $(area '^Seznam afirmac')
keys Escape

# A permanent translucent banner where it stands: "Permanentní průhledné" on
# the last page, "podle nastavení" on "Pozice".
keys shift+Tab Right Tab Down shift+Tab Left Left Left
keys Tab Down Down
keys alt+s
sleep 1
# The control window hands the keyboard back to the editor as it hides; Wine
# then raises the editor's X window over the always-on-top banner, which
# Windows never does, so the banner is raised again the way X knows.
xdotool search --name '^fmBanner$' | xargs -r -n1 xdotool windowraise 2>/dev/null || true
sleep 1
shot banner 920 120 50 225

wine wineboot --end-session >/dev/null 2>&1 || true
wait "$pid" || true

# The same at 144 dots per inch (150 %), as on many laptops: the control
# window with the page whose labels stand beside their fields, and the list.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
wine reg delete 'HKCU\Software\Kelvara\Tavimor' /f >/dev/null 2>&1 || true
start
window=$(area '^Tavimor ')
shot control-pozice-144 $window
keys shift+Tab Right # Časový interval
shot control-interval-144 $window
keys Right Right Right Tab space # Kdy, its tick on
shot control-kdy-144 $window
keys space shift+Tab Left Left Left
keys Right Tab space
sleep 0.5
keys Tab Tab Tab Tab Down
shot list-144 $(area '^Seznam afirmac')
keys Escape
wine wineboot --end-session >/dev/null 2>&1 || true
wait "$pid" || true
wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1 || true

kill "$notepad" 2>/dev/null || true
wine reg delete 'HKCU\Software\Kelvara\Tavimor' /f >/dev/null 2>&1 || true
