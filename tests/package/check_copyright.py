#!/usr/bin/python3
"""Checks an installed Debian copyright file against assets/CREDITS, the list it is made from.

    check_copyright.py CREDITS COPYRIGHT

Every paragraph of CREDITS, with each source's copyright holders, must be in the copyright
file as it stands; every licence that a Files paragraph names must have its own paragraph
with a text; a licence text that is only pointed to must be where the pointer says.
"""
import os
import re
import sys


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


def main():
    credits_path, copyright_path = sys.argv[1], sys.argv[2]
    credits, installed = paragraphs(credits_path), paragraphs(copyright_path)
    with open(copyright_path, encoding="utf-8") as f:
        installed_text = f.read()
    failures = []

    if not installed[0].get("Format", "").startswith(
            "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0"):
        failures.append("the copyright file does not start with the DEP-5 Format field")
    files = [p for p in credits if "Files" in p]
    if not files:
        failures.append("CREDITS lists no Files paragraph")
    for p in credits:
        if p not in installed:
            first = next(iter(p.items()))
            failures.append(f"paragraph not in the copyright file as in CREDITS: {first}")
    for p in files:
        for field in ("Copyright", "License"):
            if not p.get(field):
                failures.append(f"{p['Files']}: no {field}")
        for holder in p.get("Copyright", "").split("\n"):
            if holder.strip() and holder.strip() not in installed_text:
                failures.append(f"source not named in the copyright file: {holder.strip()}")

    texts = {p["License"].split("\n")[0]: p["License"] for p in installed
             if "License" in p and "Files" not in p}
    needed = {n for p in installed if "Files" in p for n in licence_names(p["License"])}
    for name in sorted(needed):
        text = texts.get(name, "")
        if "\n" not in text:
            failures.append(f"licence {name} has no paragraph with its text")
        for pointer in re.findall(r"/usr/share/common-licenses/[\w.+-]*\w", text):
            if not os.path.isfile(pointer):
                failures.append(f"licence {name} points to {pointer}, which is not there")

    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    if failures:
        sys.exit(1)
    print(f"copyright: {len(files)} sources, licences {', '.join(sorted(needed))}: ok")


if __name__ == "__main__":
    main()
