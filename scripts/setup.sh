#!/usr/bin/env bash
# Installs what building and running under Wine need. Safe to run again: it only
# calls apt when something is missing.
set -euo pipefail

packages=(
  cmake make g++ googletest clang-format locales
  g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
  wine wine64 fonts-wine xvfb xauth xdotool imagemagick
  wixl msitools
)
want_fuzz=${TAVIMOR_WANT_FUZZ:-0}
[ "$want_fuzz" = 1 ] && packages+=(clang libclang-rt-14-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  if [ "$(id -u)" != 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Wine maps Windows file names to Unix ones through the locale's character set:
# without the Czech UTF-8 locale a name with "í" cannot even be created.
if ! locale -a 2>/dev/null | grep -qix 'cs_CZ.utf8'; then
  echo "setup: generating the cs_CZ.UTF-8 locale"
  if [ "$(id -u)" != 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO sed -i 's/^# *cs_CZ.UTF-8 UTF-8/cs_CZ.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^cs_CZ.UTF-8 UTF-8' /etc/locale.gen || echo 'cs_CZ.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
