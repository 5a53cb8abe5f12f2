#!/usr/bin/env bash
# Makes the release artifacts from a built Tavimor.exe and the installer's
# action library: the per-user installer "Tavimor-<version>-x64.msi", the
# portable "Tavimor-<version>-x64.zip", SHA256SUMS beside them, and the
# manifests for winget (winget/) and Scoop (scoop/).
# Usage: release.sh <Tavimor.exe> <TavimorSetup.dll> <version> <output folder>
#
# The same inputs give the same bytes: every time is the commit's
# (SOURCE_DATE_EPOCH, by default the time of HEAD), the installer's database
# is written again from its sorted tables, the product code is derived from
# the version and the package code from the version, the commit and the
# package's content.
#
# Signing (osslsigncode, SHA-256), when both are given:
#   TAVIMOR_SIGN_PKCS12         the certificate and its key (a .p12/.pfx file)
#   TAVIMOR_SIGN_PASSWORD_FILE  a file holding its password
#   TAVIMOR_SIGN_TIMESTAMP_URL  optional: an RFC 3161 time-stamp server
# The program and the library are signed before they are packed, then the
# installer. Where the packages are published, for the manifests:
#   TAVIMOR_RELEASE_URL  a template with $version and $file
set -euo pipefail
# The sample names are not ASCII: whatever locale the caller has, the tools
# here read and write names as UTF-8 (C.UTF-8 is on every Debian).
export LC_ALL=C.UTF-8 TZ=UTC
exe=$1
actions=$2
version=$3
out=$4
root=$(cd "$(dirname "$0")/.." && pwd)
maker=Kelvara # as in the settings' registry key
upgrade_code=2C2FBCB4-3433-4B9B-8423-7ED4E1D4EA8C
samples=$root/samples/Afirmace
tools="python3 $root/packaging/release_tools.py"
commit=${TAVIMOR_COMMIT:-$(git -C "$root" rev-parse HEAD 2>/dev/null || echo unknown)}
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 315532800)}
release_url=${TAVIMOR_RELEASE_URL:-'https://releases.kelvara.example/tavimor/$version/$file'}

mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sign=0
if [ -n "${TAVIMOR_SIGN_PKCS12:-}" ] && [ -n "${TAVIMOR_SIGN_PASSWORD_FILE:-}" ]; then
    sign=1
    echo "release: signing with $TAVIMOR_SIGN_PKCS12"
else
    echo "release: no certificate given (TAVIMOR_SIGN_PKCS12, TAVIMOR_SIGN_PASSWORD_FILE): unsigned"
fi
# Signs a file in place. Without a time-stamp server the signing time is the
# commit's, so a signed build is as reproducible as an unsigned one.
sign_file() {
    local file=$1 description=$2 when=()
    if [ -n "${TAVIMOR_SIGN_TIMESTAMP_URL:-}" ]; then
        when=(-ts "$TAVIMOR_SIGN_TIMESTAMP_URL")
    else
        when=(-time "$epoch")
    fi
    osslsigncode sign -pkcs12 "$TAVIMOR_SIGN_PKCS12" -readpass "$TAVIMOR_SIGN_PASSWORD_FILE" \
        -h sha256 -n "$description" "${when[@]}" -in "$file" -out "$file.signed" >/dev/null
    mv -f "$file.signed" "$file"
}

# What is packed, with the commit's time on every file (the cabinet and the
# zip keep file times).
mkdir -p "$work/files/Afirmace"
cp "$exe" "$work/files/Tavimor.exe"
cp "$actions" "$work/files/TavimorSetup.dll"
cp "$root/res/tavimor.ico" "$root/packaging/Tavimor.wxs" "$work/files/"
cp "$samples"/*.tvm "$work/files/Afirmace/"
if [ $sign = 1 ]; then
    sign_file "$work/files/Tavimor.exe" Tavimor
    sign_file "$work/files/TavimorSetup.dll" "Tavimor Setup"
fi
find "$work/files" -exec touch -h -d "@$epoch" {} +

# The installer. wixl takes its sources by paths relative to where it runs.
product_code=$($tools uuid "$upgrade_code" "product $version")
(
    cd "$work/files"
    wixl -a x64 -D Version="$version" -D Maker="$maker" -D ProductCode="$product_code" \
        -D ExeFile=Tavimor.exe -D ActionsFile=TavimorSetup.dll -D IconFile=tavimor.ico \
        -D SamplesDir=Afirmace -o ../Tavimor.msi Tavimor.wxs
)
# wixl leaves the database without a code page, which the Czech sample names
# need; it writes no feature condition, which the start at sign-in takes from
# the public property STARTATSIGNIN ("0" turns it off); and it knows no
# never-overwrite attribute (128), which keeps a sample the user has. It
# places a custom action given Before= at the very start of the sequence and
# marks immediate actions "no impersonation" (0x800): the program is ended
# after the costing (which resolves INSTALLDIR) and before InstallValidate
# (which would find the file in use) and the old product's removal, as the
# user; it is started again as the user after the end, without a wait.
(
    cd "$work"
    printf '\r\n\r\n1250\t_ForceCodepage\r\n' >_ForceCodepage.idt
    printf 'Feature_\tLevel\tCondition\r\ns38\ti2\tS255\r\nCondition\tFeature_\tLevel\r\n' >Condition.idt
    printf 'StartAtSignIn\t0\tSTARTATSIGNIN="0" OR (NOT STARTATSIGNIN AND WIX_UPGRADE_DETECTED AND NOT HADSTARTATSIGNIN)\r\n' >>Condition.idt
    msibuild Tavimor.msi -i _ForceCodepage.idt -i Condition.idt \
        -q "UPDATE Property SET Value='WIX_DOWNGRADE_DETECTED;WIX_UPGRADE_DETECTED;STARTATSIGNIN;HADSTARTATSIGNIN' WHERE Property='SecureCustomProperties'" \
        -q "UPDATE Component SET Attributes=128 WHERE Directory_='SamplesFolder'" \
        -q "UPDATE InstallExecuteSequence SET Sequence=1399 WHERE Action='EndRunningTavimor'" \
        -q "UPDATE CustomAction SET Type=65 WHERE Action='EndRunningTavimor'" \
        -q "UPDATE CustomAction SET Type=210 WHERE Action='StartTavimorAgain'"
)
# The builder numbers the database's strings in an order that changes from
# run to run; written again from its sorted tables, the database comes out the
# same bytes for the same content.
$tools msi-rebuild "$work/Tavimor.msi"
package_code=$($tools msi-pin "$work/Tavimor.msi" "$epoch" "$version" "$commit")
[ $sign = 1 ] && sign_file "$work/Tavimor.msi" "Tavimor $version"

# The portable zip: the program and the sample folder, nothing else, in a
# fixed order. Names that are not ASCII are stored as UTF-8 and marked so.
(
    cd "$work/files"
    $tools zip "$work/Tavimor.zip" "$epoch" . Tavimor.exe $(LC_ALL=C ls Afirmace/*.tvm)
)

# Each artifact is finished under a temporary name and then moved: a failed
# run never leaves a cut file under the final name.
msi=Tavimor-$version-x64.msi
zip=Tavimor-$version-x64.zip
publish() {
    cp "$1" "$out/.$2.part"
    mv -f "$out/.$2.part" "$out/$2"
}
publish "$work/Tavimor.msi" "$msi"
publish "$work/Tavimor.zip" "$zip"
(cd "$out" && sha256sum "$msi" "$zip") >"$work/SHA256SUMS"
publish "$work/SHA256SUMS" SHA256SUMS
rm -rf "$out/winget" "$out/scoop"
$tools manifests "$out" "$version" "$out/$msi" "$out/$zip" "$product_code" "$release_url" \
    "$(date -u -d "@$epoch" +%Y-%m-%d)"
echo "release: $out/$msi (product $product_code, package $package_code)"
echo "release: $out/$zip"
echo "release: $out/SHA256SUMS, winget/, scoop/"
