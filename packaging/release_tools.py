#!/usr/bin/env python3
"""What packaging/release.sh needs beyond the shell: codes derived instead of
drawn at random, the installer's summary pinned, a zip with fixed order and
times, and the package managers' manifests. Only the standard library."""
import hashlib
import json
import struct
import subprocess
import sys
import uuid
import zipfile
from pathlib import Path

FILETIME_EPOCH_OFFSET = 11644473600  # seconds from 1601-01-01 to 1970-01-01


def derived_uuid(namespace, name):
    """A name-based code: the same inputs give the same code, others another."""
    return "{" + str(uuid.uuid5(uuid.UUID(namespace), name)).upper() + "}"


# ---------------------------------------------------------------- the MSI

class CompoundFile:
    """The container of an MSI, read far enough to find where each byte of a
    stream lies in the file, so that a stream can be rewritten in place."""

    def __init__(self, data):
        self.data = data
        if data[:8] != bytes.fromhex("D0CF11E0A1B11AE1"):
            raise ValueError("not a compound file")
        self.sector = 1 << struct.unpack_from("<H", data, 0x1E)[0]
        self.mini = 1 << struct.unpack_from("<H", data, 0x20)[0]
        fat_sectors, first_dir = struct.unpack_from("<II", data, 0x2C)
        self.cutoff, first_minifat, _, first_difat, difat_count = struct.unpack_from(
            "<IIIII", data, 0x38)
        difat = list(struct.unpack_from("<109I", data, 0x4C))
        sid = first_difat
        for _ in range(difat_count):
            entries = struct.unpack_from("<%dI" % (self.sector // 4), data, self.offset(sid))
            difat += entries[:-1]
            sid = entries[-1]
        self.fat = []
        for sid in difat[:fat_sectors]:
            self.fat += struct.unpack_from("<%dI" % (self.sector // 4), data, self.offset(sid))
        self.minifat = []
        for sid in self.chain(first_minifat):
            self.minifat += struct.unpack_from("<%dI" % (self.sector // 4), data, self.offset(sid))
        self.entries = []
        for sid in self.chain(first_dir):
            base = self.offset(sid)
            for at in range(base, base + self.sector, 128):
                length = struct.unpack_from("<H", data, at + 64)[0]
                name = data[at:at + max(length - 2, 0)].decode("utf-16-le")
                start, size = struct.unpack_from("<IQ", data, at + 116)
                self.entries.append((name, start, size & 0xFFFFFFFF))
        root = self.entries[0]
        self.ministream = [o for sid in self.chain(root[1])
                           for o in range(self.offset(sid), self.offset(sid) + self.sector)]

    def offset(self, sid):
        return (sid + 1) * self.sector

    def chain(self, sid, table=None):
        table = self.fat if table is None else table
        while sid < 0xFFFFFFFA:
            yield sid
            sid = table[sid]

    def stream_offsets(self, name):
        """The file offset of every byte of a stream, in order."""
        for entry, start, size in self.entries:
            if entry != name:
                continue
            if size < self.cutoff:
                offsets = [self.ministream[sid * self.mini + i]
                           for sid in self.chain(start, self.minifat) for i in range(self.mini)]
            else:
                offsets = [o for sid in self.chain(start)
                           for o in range(self.offset(sid), self.offset(sid) + self.sector)]
            return offsets[:size]
        raise KeyError(name)


SUMMARY = "\x05SummaryInformation"
PID_REVNUMBER, PID_CREATE_DTM, PID_LASTSAVE_DTM = 9, 12, 13
VT_LPSTR, VT_FILETIME = 30, 64


def summary_properties(stream):
    """Where each property's value starts in the summary stream, by id."""
    section = struct.unpack_from("<I", stream, 44)[0]
    count = struct.unpack_from("<I", stream, section + 4)[0]
    found = {}
    for i in range(count):
        pid, at = struct.unpack_from("<II", stream, section + 8 + 8 * i)
        found[pid] = (struct.unpack_from("<I", stream, section + at)[0], section + at + 4)
    return found


def msi_content(path):
    """What an installer holds, apart from how its database happens to lay it
    out: every table's rows in sorted order and every stream's bytes. The
    database orders a table's rows by the numbers of their strings in its
    string pool, which the installer's builder hands out in an order that
    changes from run to run; the content does not."""
    def run(*args):
        return subprocess.run(["msiinfo", *args], check=True, capture_output=True).stdout
    out = hashlib.sha256()
    for table in sorted(run("tables", str(path)).decode().split()):
        lines = run("export", str(path), table).replace(b"\r\n", b"\n").split(b"\n")
        out.update(table.encode() + b"\0" + b"\n".join(lines[:3] + sorted(lines[3:])) + b"\0")
    for stream in sorted(run("streams", str(path)).decode().split()):
        out.update(stream.encode() + b"\0" + run("extract", str(path), stream) + b"\0")
    return out.digest()


def msi_rebuild(path):
    """Writes the installer's database again from its own tables, rows in
    sorted order and tables in name order, into a new file. The database
    numbers its strings in the order they are first stored, and the builder
    stores them in an order that changes from run to run (and the file keeps
    the bytes of streams it wrote twice); a database imported afresh from
    sorted text numbers them the same way every time."""
    import shutil
    import tempfile

    def run(*args):
        return subprocess.run(args, check=True, capture_output=True).stdout

    path = Path(path).resolve()
    work = Path(tempfile.mkdtemp())
    try:
        imports = []
        for table in run("msiinfo", "tables", str(path)).decode().split():
            # Binary columns come out as files in a folder named after the table.
            text = subprocess.run(["msiinfo", "export", str(path), table], check=True,
                                  capture_output=True, cwd=work).stdout
            if table != "_ForceCodepage":
                lines = text.split(b"\r\n")
                rows = sorted(line for line in lines[3:] if line)
                text = b"\r\n".join(lines[:3] + rows) + b"\r\n"
            (work / (table + ".idt")).write_bytes(text)
            imports.append(table)
        # The code page first: the strings imported after it are read in it.
        imports.sort(key=lambda name: (name != "_ForceCodepage", name))
        args = ["msibuild", str(work / "rebuilt.msi")]
        for table in imports:
            args += ["-i", table + ".idt"]
        # Streams that no table names (the cabinet); the summary is a table.
        for stream in sorted(run("msiinfo", "streams", str(path)).decode().split("\n")):
            owner = stream.split(".", 1)[0]
            if not stream or stream.endswith("SummaryInformation") or owner in imports:
                continue
            (work / ("stream-" + stream)).write_bytes(run("msiinfo", "extract", str(path), stream))
            args += ["-a", stream, "stream-" + stream]
        subprocess.run(args, check=True, capture_output=True, cwd=work)
        shutil.move(str(work / "rebuilt.msi"), str(path))
    finally:
        shutil.rmtree(work)


def msi_pin(path, epoch, version, commit):
    """Gives the installer the commit's time as its creation and last-save
    time, and a package code derived from the version, the commit and the
    content of the package itself: two builds of one commit get one code, and
    any two packages whose content differs get two."""
    path = Path(path)
    data = bytearray(path.read_bytes())
    container = CompoundFile(bytes(data))
    offsets = container.stream_offsets(SUMMARY)
    stream = bytearray(data[o] for o in offsets)
    props = summary_properties(stream)
    filetime = struct.pack("<Q", (int(epoch) + FILETIME_EPOCH_OFFSET) * 10_000_000)
    for pid in (PID_CREATE_DTM, PID_LASTSAVE_DTM):
        kind, at = props[pid]
        if kind != VT_FILETIME:
            raise ValueError("summary property %d is not a time" % pid)
        stream[at:at + 8] = filetime
    kind, at = props[PID_REVNUMBER]
    length = struct.unpack_from("<I", stream, at)[0]
    if kind != VT_LPSTR or length < 39:
        raise ValueError("no package code to replace")
    placeholder = b"{00000000-0000-0000-0000-000000000000}"
    stream[at + 4:at + 4 + 38] = placeholder

    def write_back():
        for o, byte in zip(offsets, stream):
            data[o] = byte

    write_back()
    path.write_bytes(bytes(data))
    digest = hashlib.sha256(msi_content(path)).hexdigest()
    code = derived_uuid("2C2FBCB4-3433-4B9B-8423-7ED4E1D4EA8C",
                        "package %s %s %s" % (version, commit, digest))
    stream[at + 4:at + 4 + 38] = code.encode("ascii")
    write_back()
    path.write_bytes(bytes(data))
    print(code)


# ---------------------------------------------------------------- the zip

def make_zip(out, epoch, root, names):
    """Entries in the given order, every one with the same time and modes, no
    extra fields: the bytes depend on the contents alone. Names outside ASCII
    are stored as UTF-8 and marked so."""
    import time
    stamp = time.gmtime(max(int(epoch), 315532800))[:6]  # a zip time starts in 1980
    root = Path(root)
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for name in names:
            info = zipfile.ZipInfo(name, stamp)
            info.create_system = 0
            info.external_attr = 0
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, (root / name).read_bytes(), compresslevel=9)


# ---------------------------------------------------------- the manifests

def file_sha256(path):
    return hashlib.sha256(Path(path).read_bytes()).hexdigest().upper()


def url_of(template, version, file):
    return template.replace("$version", version).replace("$file", file)


def yaml_text(value):
    return json.dumps(value, ensure_ascii=False)  # a JSON string is a YAML string


def manifests(out, version, msi, zip_, product_code, template, date):
    out = Path(out)
    identifier = "Kelvara.Tavimor"
    schema = "1.12.0"
    winget = out / "winget" / identifier / version
    winget.mkdir(parents=True, exist_ok=True)

    def header(kind):
        return ("# yaml-language-server: $schema=https://aka.ms/winget-manifest.%s.%s.schema.json\n\n"
                % (kind, schema))

    msi_name = Path(msi).name
    (winget / (identifier + ".yaml")).write_text(
        header("version")
        + "PackageIdentifier: %s\nPackageVersion: %s\nDefaultLocale: cs-CZ\n"
        "ManifestType: version\nManifestVersion: %s\n" % (identifier, yaml_text(version), schema),
        encoding="utf-8")
    (winget / (identifier + ".installer.yaml")).write_text(
        header("installer")
        + "PackageIdentifier: %s\n" % identifier
        + "PackageVersion: %s\n" % yaml_text(version)
        + "MinimumOSVersion: 6.1.0.0\n"
        "InstallerType: msi\n"
        "Scope: user\n"
        "InstallModes:\n- interactive\n- silent\n- silentWithProgress\n"
        "UpgradeBehavior: install\n"
        "ReleaseDate: %s\n" % date
        + "Installers:\n"
        "- Architecture: x64\n"
        "  InstallerUrl: %s\n" % yaml_text(url_of(template, version, msi_name))
        + "  InstallerSha256: %s\n" % file_sha256(msi)
        + "  ProductCode: %s\n" % yaml_text(product_code)
        + "  AppsAndFeaturesEntries:\n"
        "  - DisplayName: Tavimor\n    Publisher: Kelvara\n"
        "    DisplayVersion: %s\n" % yaml_text(version)
        + "    ProductCode: %s\n" % yaml_text(product_code)
        + "    UpgradeCode: \"{2C2FBCB4-3433-4B9B-8423-7ED4E1D4EA8C}\"\n"
        "ManifestType: installer\nManifestVersion: %s\n" % schema,
        encoding="utf-8")
    description = (
        "Tavimor ukazuje na obrazovce v pevném intervalu jednu krátkou afirmaci, "
        "nad všemi okny a bez převzetí fokusu. Instalace je jen pro přihlášeného "
        "uživatele (%LOCALAPPDATA%\\\\Programs\\\\Tavimor) a zapíše Tavimor do "
        "HKCU\\\\Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Run, takže se "
        "po přihlášení spouští tiše v oznamovací oblasti (Tavimor.exe /tray); "
        "s --custom \"STARTATSIGNIN=0\" se tak nestane. Aktualizace běžící Tavimor "
        "nejprve ukončí jako při odhlášení (uloží nastavení) a potom jej spustí znovu.")
    (winget / (identifier + ".locale.cs-CZ.yaml")).write_text(
        header("defaultLocale")
        + "PackageIdentifier: %s\n" % identifier
        + "PackageVersion: %s\n" % yaml_text(version)
        + "PackageLocale: cs-CZ\nPublisher: Kelvara\nPackageName: Tavimor\n"
        "License: Proprietary\n"
        "ShortDescription: Afirmace na obrazovce v pevném intervalu\n"
        "Description: %s\n" % yaml_text(description)
        + "Tags:\n- afirmace\n- tray\n"
        "ManifestType: defaultLocale\nManifestVersion: %s\n" % schema,
        encoding="utf-8")

    zip_name = Path(zip_).name
    releases = url_of(template, "", "").rstrip("/")
    scoop = {
        "version": version,
        "description": "Afirmace na obrazovce v pevném intervalu (přenosná verze)",
        "homepage": releases,
        "license": "Proprietary",
        "architecture": {"64bit": {"url": url_of(template, version, zip_name),
                                   "hash": file_sha256(zip_).lower()}},
        "shortcuts": [["Tavimor.exe", "Tavimor"]],
        # The categories with the user's ticks and own files outlive updates.
        "persist": "Afirmace",
        "checkver": {"url": releases, "regex": r"Tavimor-([\d.]+)-x64\.zip"},
        "autoupdate": {"architecture": {"64bit": {
            "url": url_of(template, "$version", zip_name.replace(version, "$version"))}}},
    }
    scoop_dir = out / "scoop"
    scoop_dir.mkdir(parents=True, exist_ok=True)
    (scoop_dir / "tavimor.json").write_text(
        json.dumps(scoop, ensure_ascii=False, indent=4) + "\n", encoding="utf-8")


def main(argv):
    command, args = argv[1], argv[2:]
    if command == "uuid":
        print(derived_uuid(*args))
    elif command == "msi-pin":
        msi_pin(*args)
    elif command == "msi-rebuild":
        msi_rebuild(args[0])
    elif command == "zip":
        make_zip(args[0], args[1], args[2], args[3:])
    elif command == "manifests":
        manifests(*args)
    else:
        raise SystemExit("unknown command " + command)


if __name__ == "__main__":
    main(sys.argv)
