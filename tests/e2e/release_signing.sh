#!/usr/bin/env bash
# Signs a release with a certificate made here and thrown away: osslsigncode
# accepts the installer and the program against that certificate (and
# rejects the unsigned ones), and the signed program starts under Wine, shows
# its version in its title and ends through "/exit" with 0.
# Usage: release_signing.sh <Tavimor.exe> <TavimorSetup.dll> <version> <unsigned msi>
set -u
exe=$1 actions=$2 version=$3 unsigned=$4
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/env.sh"
tavimor_session "${CTEST_RESOURCE_GROUP_0_SESSION:-}"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
check() { # what, then the command
    local what=$1
    shift
    if "$@" >"$dir/last.txt" 2>&1; then echo "ok: $what"; else
        echo "FAILED: $what"
        cat "$dir/last.txt"
        fail=1
    fi
}

printf 'throw-away %s\n' "$RANDOM$RANDOM" >"$dir/password"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Tavimor test signing" \
    -addext extendedKeyUsage=codeSigning -keyout "$dir/key.pem" -out "$dir/cert.pem" 2>/dev/null
openssl pkcs12 -export -inkey "$dir/key.pem" -in "$dir/cert.pem" -out "$dir/cert.p12" \
    -passout "file:$dir/password"
TAVIMOR_SIGN_PKCS12=$dir/cert.p12 TAVIMOR_SIGN_PASSWORD_FILE=$dir/password \
    bash "$root/packaging/release.sh" "$exe" "$actions" "$version" "$dir/out" >"$dir/release.txt"
cat "$dir/release.txt"
check "release.sh says it signs" grep -q "signing with" "$dir/release.txt"
msi=$dir/out/Tavimor-$version-x64.msi
mkdir -p "$dir/unpacked"
(cd "$dir/unpacked" && cmake -E tar xf "$dir/out/Tavimor-$version-x64.zip")
signed_exe=$dir/unpacked/Tavimor.exe
check "the installer's signature verifies" osslsigncode verify -CAfile "$dir/cert.pem" -in "$msi"
check "the program's signature verifies" osslsigncode verify -CAfile "$dir/cert.pem" -in "$signed_exe"
check "the signature is SHA-256" grep -qi "digest algorithm *: *sha256" <(osslsigncode verify -CAfile "$dir/cert.pem" -in "$signed_exe" 2>&1)
check "sums match the signed files" bash -c "cd '$dir/out' && sha256sum -c SHA256SUMS"
check "an unsigned installer does not verify" bash -c "! osslsigncode verify -CAfile '$dir/cert.pem' -in '$unsigned'"
check "an unsigned program does not verify" bash -c "! osslsigncode verify -CAfile '$dir/cert.pem' -in '$exe'"

# The signed program runs: its title carries its version.
cd "$dir/unpacked"
LC_ALL=cs_CZ.UTF-8 wine Tavimor.exe >/dev/null 2>&1 &
pid=$!
check "the signed program shows its version" tavimor_wait_window "^Tavimor $version"
LC_ALL=cs_CZ.UTF-8 wine Tavimor.exe /exit >/dev/null 2>&1
check "/exit ended it with 0" test $? = 0
wait "$pid"
check "it ended with 0" test $? = 0
wine reg delete 'HKCU\Software\Kelvara\Tavimor' /f >/dev/null 2>&1
exit $fail
