#!/usr/bin/env bash
# Makes the release artifacts from a built Tavimor.exe: the per-user installer
# "Tavimor-<version>-x64.msi" and the portable "Tavimor-<version>-x64.zip".
# Usage: release.sh <Tavimor.exe> <version> <output folder>
set -euo pipefail
# The sample names are not ASCII: whatever locale the caller has, the tools
# here read and write names as UTF-8 (C.UTF-8 is on every Debian).
export LC_ALL=C.UTF-8
exe=$1
version=$2
out=$3
root=$(cd "$(dirname "$0")/.." && pwd)
maker=Kelvara # as in the settings' registry key
samples=$root/samples/Afirmace

mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The installer. wixl takes its sources by paths relative to where it runs.
mkdir -p "$work/msi/Afirmace"
cp "$exe" "$work/msi/Tavimor.exe"
cp "$root/res/tavimor.ico" "$root/packaging/Tavimor.wxs" "$work/msi/"
cp "$samples"/*.tvm "$work/msi/Afirmace/"
(
    cd "$work/msi"
    wixl -a x64 -D Version="$version" -D Maker="$maker" -D ExeFile=Tavimor.exe \
        -D IconFile=tavimor.ico -D SamplesDir=Afirmace -o ../Tavimor.msi Tavimor.wxs
)
# wixl leaves the database without a code page, which the Czech sample names
# need; it writes no feature condition, which the start at sign-in takes from
# the public property STARTATSIGNIN ("0" turns it off); and it knows no
# never-overwrite attribute (128), which keeps a sample the user has.
(
    cd "$work"
    printf '\r\n\r\n1250\t_ForceCodepage\r\n' >_ForceCodepage.idt
    printf 'Feature_\tLevel\tCondition\r\ns38\ti2\tS255\r\nCondition\tFeature_\tLevel\r\n' >Condition.idt
    printf 'StartAtSignIn\t0\tSTARTATSIGNIN="0" OR (NOT STARTATSIGNIN AND WIX_UPGRADE_DETECTED AND NOT HADSTARTATSIGNIN)\r\n' >>Condition.idt
    msibuild Tavimor.msi -i _ForceCodepage.idt -i Condition.idt \
        -q "UPDATE Property SET Value='WIX_DOWNGRADE_DETECTED;WIX_UPGRADE_DETECTED;STARTATSIGNIN;HADSTARTATSIGNIN' WHERE Property='SecureCustomProperties'" \
        -q "UPDATE Component SET Attributes=128 WHERE Directory_='SamplesFolder'"
)
# Each artifact is finished under a temporary name and then moved: a failed
# run never leaves a cut file under the final name.
cp "$work/Tavimor.msi" "$out/.Tavimor-$version-x64.msi.part"
mv -f "$out/.Tavimor-$version-x64.msi.part" "$out/Tavimor-$version-x64.msi"

# The portable zip: the program and the sample folder, nothing else. Names
# that are not ASCII are stored as UTF-8 and marked so.
mkdir -p "$work/zip/Afirmace"
cp "$exe" "$work/zip/Tavimor.exe"
cp "$samples"/*.tvm "$work/zip/Afirmace/"
(cd "$work/zip" && cmake -E tar cf "$work/Tavimor.zip" --format=zip Tavimor.exe Afirmace)
cp "$work/Tavimor.zip" "$out/.Tavimor-$version-x64.zip.part"
mv -f "$out/.Tavimor-$version-x64.zip.part" "$out/Tavimor-$version-x64.zip"
echo "release: $out/Tavimor-$version-x64.msi"
echo "release: $out/Tavimor-$version-x64.zip"
