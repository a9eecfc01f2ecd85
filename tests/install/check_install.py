#!/usr/bin/env python3
"""Installs Pomeki into a temporary folder and builds its .deb there, then checks both.

The installed tree must hold exactly the programs, the desktop entry, the icons, the software
centre entry and the example address file, with the right modes and contents; the desktop and
software centre entries are run through their validators when those are installed; the .deb
must hold the same files and depend on a package for every library the programs link, plus the
packages loaded at run time that no link shows.
"""

import argparse
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

# Loaded or read at run time without being linked: the card fonts, Qt's platform plugins and
# Qt's own translations.
RUNTIME_PACKAGES = ["fonts-ipafont-mincho", "fonts-ipafont-gothic", "qt6-qpa-plugins",
                    "qt6-translations-l10n"]
XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"


class Checks:
    """Collects failed checks, so that one run reports every fault it finds."""

    def __init__(self):
        self.failures = []
        self.passed = 0

    def check(self, condition, what):
        if condition:
            self.passed += 1
        else:
            self.failures.append(what)
            print(f"FAILED: {what}")
        return condition


def run(command, **kwargs):
    return subprocess.run(command, check=False, capture_output=True, text=True, **kwargs)


def expected_files(app_id, programs):
    """The files under the prefix, relative to it, with whether each is a program."""
    files = {f"bin/{p}": True for p in programs}
    for path in [f"share/applications/{app_id}.desktop",
                 f"share/icons/hicolor/scalable/apps/{app_id}.svg",
                 f"share/icons/hicolor/48x48/apps/{app_id}.png",
                 f"share/icons/hicolor/256x256/apps/{app_id}.png",
                 f"share/metainfo/{app_id}.metainfo.xml",
                 "share/pomeki/nengajo.csv",
                 "share/doc/pomeki/copyright",
                 "share/pomeki/postcodes.table"]:
        files[path] = False
    for p in programs:
        files[f"share/man/man1/{p}.1.gz"] = False
    return files


def png_size(path):
    """The width and height in a PNG's header, or None when it is no PNG."""
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def desktop_keys(path):
    """The keys of the [Desktop Entry] group."""
    keys, group = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            if line.startswith("["):
                group = line
            elif group == "[Desktop Entry]" and "=" in line:
                key, value = line.split("=", 1)
                keys[key.strip()] = value.strip()
    return keys


def check_tree(c, prefix_dir, args, programs):
    files = expected_files(args.app_id, programs)
    present = set()
    for folder, _, names in os.walk(prefix_dir):
        for name in names:
            present.add(os.path.relpath(os.path.join(folder, name), prefix_dir))
    c.check(present == set(files),
            f"installed files: missing {sorted(set(files) - present)}, "
            f"unexpected {sorted(present - set(files))}")
    for path, is_program in files.items():
        full = os.path.join(prefix_dir, path)
        if not os.path.isfile(full):
            continue
        mode = os.stat(full).st_mode & 0o777
        c.check(mode == (0o755 if is_program else 0o644), f"{path} has mode {oct(mode)}")

    # The batch printer has no window: it must run where no widget library is installed.
    batch = os.path.join(prefix_dir, "bin/pomeki-print")
    if os.path.isfile(batch):
        dynamic = run(["objdump", "-p", batch]).stdout
        needed = [line.split()[1] for line in dynamic.splitlines() if line.strip().startswith("NEEDED")]
        c.check(bool(needed) and not any("Widgets" in n or "PrintSupport" in n for n in needed),
                f"pomeki-print needs {needed}")

    for size in (48, 256):
        png = os.path.join(prefix_dir, f"share/icons/hicolor/{size}x{size}/apps/{args.app_id}.png")
        if os.path.isfile(png):
            c.check(png_size(png) == (size, size), f"{png} is {png_size(png)}, not {size} px")

    example = os.path.join(prefix_dir, "share/pomeki/nengajo.csv")
    if os.path.isfile(example):
        with open(example, "rb") as a, open(os.path.join(args.source_dir, "examples/nengajo.csv"), "rb") as b:
            c.check(a.read() == b.read(), "the installed example differs from examples/nengajo.csv")

    check_documents(c, prefix_dir, programs)

    desktop = os.path.join(prefix_dir, f"share/applications/{args.app_id}.desktop")
    if os.path.isfile(desktop):
        keys = desktop_keys(desktop)
        for key, wanted in [("Type", "Application"), ("Name", "Pomeki"),
                            ("Name[ja]", "年賀状宛名印刷"), ("Icon", args.app_id)]:
            c.check(keys.get(key) == wanted, f"desktop entry {key}={keys.get(key)}, not {wanted}")
        for key in ["GenericName", "Comment", "Comment[ja]", "Keywords"]:
            c.check(bool(keys.get(key)), f"desktop entry has no {key}")
        exec_words = keys.get("Exec", "").split()
        c.check(bool(exec_words) and exec_words[0] in programs,
                f"desktop entry Exec={keys.get('Exec')} starts no installed program")
        c.check("Office" in keys.get("Categories", "").split(";"), "desktop entry is not in Office")
        c.check("text/csv" in keys.get("MimeType", "").split(";"), "desktop entry opens no text/csv")
        c.check(any(w in ("%f", "%F", "%u", "%U") for w in exec_words),
                "desktop entry lists file types but Exec takes no file")

    metainfo = os.path.join(prefix_dir, f"share/metainfo/{args.app_id}.metainfo.xml")
    if os.path.isfile(metainfo):
        root = ET.parse(metainfo).getroot()
        c.check(root.findtext("id") == args.app_id, f"metainfo id is {root.findtext('id')}")
        c.check(root.findtext("launchable[@type='desktop-id']") == f"{args.app_id}.desktop",
                "metainfo launches another desktop entry")
        binaries = sorted(b.text for b in root.findall("provides/binary"))
        c.check(binaries == sorted(programs), f"metainfo provides {binaries}, not {programs}")
        release = root.find("releases/release")
        c.check(release is not None and release.get("version") == args.version,
                f"the newest release in the metainfo is not {args.version}")
        c.check(root.find("content_rating") is not None, "metainfo has no content rating")
        for tag in ("name", "summary"):
            langs = {e.get(XML_LANG) for e in root.findall(tag)}
            c.check({None, "ja"} <= langs, f"metainfo {tag} is not in English and Japanese")
        langs = {p.get(XML_LANG) for p in root.findall("description/p")}
        c.check({None, "ja"} <= langs, "metainfo description is not in English and Japanese")
    return desktop, metainfo


def check_documents(c, prefix_dir, programs):
    """The copyright file in Debian's format and a manual page for each program that man reads."""
    copyright_file = os.path.join(prefix_dir, "share/doc/pomeki/copyright")
    if os.path.isfile(copyright_file):
        with open(copyright_file, encoding="utf-8") as f:
            text = f.read()
        c.check(text.startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"),
                "the copyright file is not in Debian's machine-readable format")
        c.check(re.search(r"^Files: \*$", text, re.M) and re.search(r"^License: \S+", text, re.M),
                "the copyright file names no licence for all files")
    for p in programs:
        page = os.path.join(prefix_dir, f"share/man/man1/{p}.1.gz")
        if not os.path.isfile(page):
            continue
        with gzip.open(page, "rt", encoding="utf-8") as f:
            source = f.read()
        c.check(source.startswith(f".TH {p.upper()} 1 "), f"{p}.1 does not start with its title line")
        c.check("@" not in source, f"{p}.1 holds a placeholder that was not filled in")
        c.check(re.search(rf"^\.SH NAME\n{re.escape(p)} \\- ", source, re.M),
                f"{p}.1 has no NAME line for {p}")
        groff = shutil.which("groff")
        if groff:
            result = run([groff, "-man", "-Tutf8", "-ww", "-z"], input=source)
            c.check(result.returncode == 0 and not result.stderr,
                    f"groff warns about {p}.1:\n{result.stderr}")


def check_unbuilt_tests(c, args, work):
    """The install route configures without the test and benchmark libraries."""
    build = os.path.join(work, "configure")
    result = run([args.cmake, "-S", args.source_dir, "-B", build, "-G", "Ninja",
                  "-DCMAKE_BUILD_TYPE=Release", "-DPOMEKI_BUILD_TESTS=OFF",
                  "-DPOMEKI_BUILD_BENCH=OFF"])
    if not c.check(result.returncode == 0, f"configuring for installing failed:\n{result.stderr}"):
        return
    with open(os.path.join(build, "build.ninja"), encoding="utf-8") as f:
        ninja = f.read()
    for library in ("gtest", "benchmark", "Qt6::Test", "Qt6Test"):
        c.check(library not in ninja, f"the build for installing links {library}")


def check_validators(c, root_dir, desktop, metainfo):
    validators = [("desktop-file-validate", [desktop]),
                  ("appstreamcli", ["validate", "--no-net", metainfo]),
                  ("appstreamcli", ["validate-tree", "--no-net", root_dir])]
    for tool, arguments in validators:
        path = shutil.which(tool)
        if path is None:
            print(f"SKIPPED: {tool} is not installed (desktop-file-utils, appstream)")
            continue
        result = run([path, *arguments])
        c.check(result.returncode == 0 and "W:" not in result.stdout and "E:" not in result.stdout,
                f"{tool} {' '.join(arguments)}:\n{result.stdout}{result.stderr}")


def linked_packages(programs_dir):
    """The Debian packages that own the libraries the installed programs link directly."""
    packages, unknown = set(), []
    for name in sorted(os.listdir(programs_dir)):
        program = os.path.join(programs_dir, name)
        needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.+?)\]", run(["readelf", "-d", program]).stdout)
        listing = run(["ldd", program]).stdout
        resolved = dict(re.findall(r"^\s*(\S+) => (/\S+)", listing, re.M))
        # The dynamic loader is listed by its path alone.
        resolved.update({os.path.basename(path): path
                         for path in re.findall(r"^\s*(/\S+) \(", listing, re.M)})
        for library in needed:
            path = resolved.get(library)
            owner = None
            if path:
                real = os.path.realpath(path)
                for candidate in {path, real, re.sub(r"^/usr/lib/", "/lib/", real),
                                  re.sub(r"^/lib/", "/usr/lib/", real)}:
                    result = run(["dpkg-query", "-S", candidate])
                    if result.returncode == 0:
                        owner = result.stdout.split(":", 1)[0]
                        break
            if owner is None:
                unknown.append(f"{name}: {library}")
            else:
                packages.add(owner)
    return packages, unknown


def check_package(c, work, args, programs, prefix_dir):
    result = run([args.cpack, "--config", os.path.join(args.build_dir, "CPackConfig.cmake"),
                  "-B", os.path.join(work, "package")])
    if not c.check(result.returncode == 0, f"cpack failed:\n{result.stdout}{result.stderr}"):
        return
    arch = run(["dpkg", "--print-architecture"]).stdout.strip()
    deb = os.path.join(work, "package", f"pomeki_{args.version}_{arch}.deb")
    if not c.check(os.path.isfile(deb), f"cpack made no {os.path.basename(deb)}"):
        return

    files = expected_files(args.app_id, programs)
    listed = {}
    for line in run(["dpkg-deb", "-c", deb]).stdout.splitlines():
        fields = line.split(None, 5)
        if len(fields) == 6 and fields[0].startswith("-"):
            listed[re.sub(r"^\./usr/", "", fields[5])] = fields[0]
    c.check(set(listed) == set(files),
            f".deb files: missing {sorted(set(files) - set(listed))}, "
            f"unexpected {sorted(set(listed) - set(files))}")
    for path, mode in listed.items():
        wanted = "-rwxr-xr-x" if files.get(path) else "-rw-r--r--"
        c.check(mode == wanted, f".deb {path} has mode {mode}")

    fields = {f: run(["dpkg-deb", "-f", deb, f]).stdout.strip() for f in ("Package", "Version", "Depends")}
    c.check(fields["Package"] == "pomeki", f"the package is called {fields['Package']}")
    c.check(fields["Version"] == args.version, f"the package version is {fields['Version']}")
    depends = {re.split(r"[\s(]", d.strip(), 1)[0] for d in fields["Depends"].split(",") if d.strip()}
    print(f"Depends: {fields['Depends']}")
    missing = [p for p in RUNTIME_PACKAGES if p not in depends]
    c.check(not missing, f"Depends lacks the run-time packages {missing}")
    linked, unknown = linked_packages(os.path.join(prefix_dir, "bin"))
    c.check(not unknown, f"no package owns the linked libraries {unknown}")
    c.check(linked <= depends, f"Depends lacks the linked libraries' packages {sorted(linked - depends)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--app-id", required=True)
    parser.add_argument("--programs", required=True, help="the installed programs, comma-separated")
    args = parser.parse_args()
    programs = [p for p in args.programs.split(",") if p]

    c = Checks()
    with tempfile.TemporaryDirectory(prefix="pomeki-install-") as work:
        root_dir = os.path.join(work, "root")
        result = run([args.cmake, "--install", args.build_dir, "--prefix", "/usr"],
                     env={**os.environ, "DESTDIR": root_dir})
        if c.check(result.returncode == 0, f"cmake --install failed:\n{result.stdout}{result.stderr}"):
            prefix_dir = os.path.join(root_dir, "usr")
            desktop, metainfo = check_tree(c, prefix_dir, args, programs)
            check_validators(c, root_dir, desktop, metainfo)
            check_package(c, work, args, programs, prefix_dir)
        check_unbuilt_tests(c, args, work)

    print(f"{c.passed} passed, {len(c.failures)} failed")
    return 1 if c.failures else 0


if __name__ == "__main__":
    sys.exit(main())
