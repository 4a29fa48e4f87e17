#!/usr/bin/python3
"""Checks the installed Debian copyright file against debian/copyright, the one list of where
the program and its pictures come from.

    check_copyright.py SOURCE_COPYRIGHT INSTALLED_COPYRIGHT

The installed file must be debian/copyright byte for byte, and debian/copyright must hold
together: Debian's machine-readable format (DEP-5), a Copyright and a License in every Files
paragraph, each Files pattern naming something in the source tree, every licence that a
Files paragraph names with a paragraph of its own that has a text (a text that only points to
/usr/share/common-licenses must point to a file that is there), and no licence paragraph
that no Files paragraph uses.
"""
import fnmatch
import os
import re
import sys

# Folders that hold no source: what git ignores or builds make.
NOT_SOURCE = {".git", "build", "obj-x86_64-linux-gnu"}
# What the build makes from Debian's packages and installs: the trimmed fonts
# (tools/make_fonts.py), in fonts/ of the build folder.
BUILT = ["fonts/pomurika-gothic.ttf", "fonts/pomurika-pgothic.ttf", "fonts/pomurika-sans.ttf",
         "fonts/pomurika-sans-bold.ttf"]


def paragraphs(path):
    """Paragraphs of a Debian control-style file: {field: value}, in order."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    out = []
    for block in re.split(r"\n\s*\n", text.strip("\n")):
        fields, name = {}, None
        for line in block.split("\n"):
            if line[:1] in (" ", "\t"):
                if name is None:
                    raise SystemExit(f"{path}: continuation line outside a field: {line!r}")
                fields[name] += "\n" + line
            else:
                name, sep, value = line.partition(":")
                if not sep or name in fields:
                    raise SystemExit(f"{path}: not a field, or a field twice: {line!r}")
                fields[name] = value.strip()
        out.append(fields)
    return out


def licence_names(expression):
    expression = expression.split("\n")[0].split(",")[0]
    return [n.strip() for n in re.split(r"\s+(?:and|or)\s+", expression) if n.strip()]


def source_files(top):
    """The source tree's files, as paths relative to its top."""
    found = []
    for folder, subfolders, files in os.walk(top):
        subfolders[:] = [s for s in subfolders
                         if s not in NOT_SOURCE and not s.startswith(("build-", "obj-"))
                         and not (folder == os.path.join(top, "debian") and s.startswith("."))]
        found += [os.path.relpath(os.path.join(folder, f), top) for f in files]
    return found


def main():
    source_path, installed_path = sys.argv[1], sys.argv[2]
    failures = []
    with open(source_path, "rb") as f, open(installed_path, "rb") as g:
        if f.read() != g.read():
            failures.append(f"{installed_path} is not {source_path} as it stands")
    source = paragraphs(source_path)

    header = source[0]
    if not header.get("Format", "").startswith(
            "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0"):
        failures.append("the copyright file does not start with the DEP-5 Format field")
    if header.get("Upstream-Name") != "pomurika":
        failures.append("the header names no Upstream-Name: pomurika")
    files = [p for p in source if "Files" in p]
    if not files:
        failures.append("no Files paragraph")
    tree = source_files(os.path.dirname(os.path.dirname(os.path.abspath(source_path))))
    tree = list(tree) + BUILT
    for p in files:
        for field in ("Copyright", "License"):
            if not p.get(field):
                failures.append(f"{p['Files']}: no {field}")
        for pattern in p["Files"].split():
            if not any(fnmatch.fnmatchcase(path, pattern) for path in tree):
                failures.append(f"Files: {pattern} names nothing in the source tree")

    texts = {p["License"].split("\n")[0]: p["License"] for p in source
             if "License" in p and "Files" not in p}
    needed = {n for p in files for n in licence_names(p["License"])}
    for name in sorted(needed):
        text = texts.get(name, "")
        if "\n" not in text:
            failures.append(f"licence {name} has no paragraph with its text")
        for pointer in re.findall(r"/usr/share/common-licenses/[\w.+-]*\w", text):
            if not os.path.isfile(pointer):
                failures.append(f"licence {name} points to {pointer}, which is not there")
    for name in sorted(set(texts) - needed):
        failures.append(f"licence {name} has a paragraph but no Files paragraph names it")

    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    if failures:
        sys.exit(1)
    holders = {h.strip() for p in files for h in p["Copyright"].split("\n") if h.strip()}
    print(f"copyright: {len(files)} Files paragraphs, {len(holders)} holders, "
          f"licences {', '.join(sorted(needed))}: ok")


if __name__ == "__main__":
    main()
