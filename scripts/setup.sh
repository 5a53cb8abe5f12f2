#!/usr/bin/env bash
# Installs what building and running under Wine need. Safe to run again: it only
# calls apt when something is missing.
set -euo pipefail

packages=(
  cmake make g++ googletest clang-format locales
  g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
  wine wine64 fonts-wine xvfb xauth xdotool imagemagick
  wixl msitools python3
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
)
want_fuzz=${TAVIMOR_WANT_FUZZ:-0}
[ "$want_fuzz" = 1 ] && packages+=(clang libclang-rt-14-dev)
# Signing a release, and the release tests that sign one and read its manifests.
[ "${TAVIMOR_WANT_RELEASE:-0}" = 1 ] && packages+=(osslsigncode openssl python3-yaml)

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
# without a UTF-8 locale a name with "í" cannot even be created. The Czech one
# gives the Central European code page (1250), the American one the Western
# (1252) that the tests also run the program under.
missing_locales=()
for l in cs_CZ en_US; do
  locale -a 2>/dev/null | grep -qix "$l.utf8" || missing_locales+=("$l")
done
if [ ${#missing_locales[@]} -gt 0 ]; then
  echo "setup: generating the ${missing_locales[*]} UTF-8 locales"
  if [ "$(id -u)" != 0 ]; then SUDO=sudo; else SUDO=; fi
  for l in "${missing_locales[@]}"; do
    $SUDO sed -i "s/^# *$l.UTF-8 UTF-8/$l.UTF-8 UTF-8/" /etc/locale.gen
    grep -q "^$l.UTF-8 UTF-8" /etc/locale.gen || echo "$l.UTF-8 UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
  done
  $SUDO locale-gen >/dev/null
fi
