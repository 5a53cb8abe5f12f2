#!/usr/bin/env bash
# The manifests of a release parse (YAML for winget, JSON for Scoop), carry
# the artifacts' real SHA-256 and the installer's real product code (read
# back from the package with msiinfo), and SHA256SUMS checks.
# Usage: release_manifests.sh <release folder> <version>
set -euo pipefail
out=$1 version=$2
cd "$out"
sha256sum -c SHA256SUMS
product_code=$(msiinfo export "Tavimor-$version-x64.msi" Property | tr -d '\r' | awk -F'\t' '$1 == "ProductCode" { print $2 }')
upgrade_code=$(msiinfo export "Tavimor-$version-x64.msi" Property | tr -d '\r' | awk -F'\t' '$1 == "UpgradeCode" { print $2 }')
python3 - "$version" "$product_code" "$upgrade_code" <<'PY'
import hashlib, json, sys
import yaml
version, product_code, upgrade_code = sys.argv[1:]
msi, zip_ = "Tavimor-%s-x64.msi" % version, "Tavimor-%s-x64.zip" % version
def sha(name):
    return hashlib.sha256(open(name, "rb").read()).hexdigest()
base = "winget/Kelvara.Tavimor/%s/Kelvara.Tavimor" % version
docs = {kind: yaml.safe_load(open("%s%s.yaml" % (base, suffix), encoding="utf-8"))
        for kind, suffix in (("version", ""), ("installer", ".installer"),
                             ("defaultLocale", ".locale.cs-CZ"))}
failures = []
def expect(what, got, want):
    if got != want:
        failures.append("%s: %r, expected %r" % (what, got, want))
for kind, doc in docs.items():
    expect(kind + " ManifestType", doc["ManifestType"], kind)
    expect(kind + " PackageVersion", str(doc["PackageVersion"]), version)
    expect(kind + " PackageIdentifier", doc["PackageIdentifier"], "Kelvara.Tavimor")
    expect(kind + " ManifestVersion", doc["ManifestVersion"], "1.12.0")
expect("DefaultLocale", docs["version"]["DefaultLocale"], docs["defaultLocale"]["PackageLocale"])
installer = docs["installer"]
expect("InstallerType", installer["InstallerType"], "msi")
expect("Scope", installer["Scope"], "user")
expect("UpgradeBehavior", installer["UpgradeBehavior"], "install")
(entry,) = installer["Installers"]
expect("InstallerSha256", entry["InstallerSha256"], sha(msi).upper())
expect("ProductCode", entry["ProductCode"], product_code)
expect("UpgradeCode", entry["AppsAndFeaturesEntries"][0]["UpgradeCode"], upgrade_code)
expect("InstallerUrl ends in the file", entry["InstallerUrl"].rsplit("/", 1)[-1], msi)
expect("Run described", "STARTATSIGNIN=0" in docs["defaultLocale"]["Description"], True)
scoop = json.load(open("scoop/tavimor.json", encoding="utf-8"))
expect("scoop version", scoop["version"], version)
arch = scoop["architecture"]["64bit"]
expect("scoop hash", arch["hash"], sha(zip_))
expect("scoop url ends in the file", arch["url"].rsplit("/", 1)[-1], zip_)
expect("scoop persist", scoop["persist"], "Afirmace")
expect("scoop autoupdate template",
       scoop["autoupdate"]["architecture"]["64bit"]["url"].rsplit("/", 1)[-1],
       "Tavimor-$version-x64.zip")
if failures:
    print("\n".join(failures))
    sys.exit(1)
print("manifests: %s and %s, product %s" % (sha(msi)[:16], sha(zip_)[:16], product_code))
PY
