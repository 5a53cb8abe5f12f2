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
cmake --build "$TAVIMOR_BUILD/win64" -j2 --target Tavimor >/dev/null
tavimor_prefix
tavimor_display

stage=$TAVIMOR_BUILD/shots
rm -rf "$stage" && mkdir -p "$stage"
cp "$TAVIMOR_BUILD/win64/bin/Tavimor.exe" "$stage/"
cp -r samples/Afirmace "$stage/"
# The settings of a first start, and a calm ground behind the windows.
wine reg delete 'HKCU\Software\Kelvara\Tavimor' /f >/dev/null 2>&1 || true
convert -size 1024x768 gradient:'#2f5f8f'-'#8fb3d9' "$stage/ground.png"
display -window root "$stage/ground.png"

shot() { # name, then the area as WxH+X+Y
    sleep 0.7
    import -window root -crop "$2" +repage "docs/$1.png"
    echo "docs/$1.png"
}
keys() { xdotool key --delay 150 "$@"; sleep 0.3; }

cd "$stage"
LC_ALL=cs_CZ.UTF-8 wine Tavimor.exe &
pid=$!
for _ in $(seq 100); do
    xdotool search --name '^Tavimor ' >/dev/null 2>&1 && break
    sleep 0.1
done
sleep 1.5
cd - >/dev/null
window=300x300+405+140

# The tab of the page shown at start takes the focus; the arrows walk the tabs.
xdotool mousemove 532 215 click 1
shot control-pozice $window
keys Left
shot control-font $window
keys Right Right
shot control-interval $window
keys Right
shot control-afirmace $window
keys Right
shot control-zobrazeni $window

# The list window, from its button on the "Afirmace" page.
keys Left Tab space
shot list 380x460+355+145
keys Escape

# A permanent translucent banner in the middle of the screen.
keys Shift+Tab Right Tab Down
keys Shift+Tab Left Left Left Tab Down
keys alt+s
sleep 2
shot banner 1024x768+0+0

wine wineboot --end-session >/dev/null 2>&1 || true
wait "$pid" || true
wine reg delete 'HKCU\Software\Kelvara\Tavimor' /f >/dev/null 2>&1 || true
