#!/usr/bin/python3
"""Trimmed, renamed copies of the fonts the windows are drawn in, made from Debian's fonts.

    /usr/bin/python3 tools/make_fonts.py SOURCE_DIR OUTPUT_DIR IPAG IPAGP DEJAVU DEJAVU_BOLD

Each copy holds only the characters that the program's own string literals name (read from
its sources under SOURCE_DIR), printable ASCII for the numbers, the ellipsis that cuts a
caption too long for its bar, and the characters
FreeType's auto-hinter measures each face by; a font missing those hints other glyphs
differently. The 6 MiB Japanese files cost the program 2 MiB of pages for those few
characters. Needs Debian's python3-fonttools. The output is the same byte for byte from the
same inputs: the head's dates are the original's, or SOURCE_DATE_EPOCH where it is set.
"""
import datetime
import os
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

# Where the program's shown text is written.
SOURCE_FOLDERS = ("app", "drill", "hints", "rewards", "art", "ui")

# The auto-hinter's reference characters (FreeType's afblue.dat and afscript.h): the blue
# zones and standard widths of the Latin and the CJK scripts.
LATIN_REFERENCE = "THEZOCQS HEZLOCUS fijkdbh uvxzoesc nrxzoesc pqgjy oO0"
CJK_REFERENCE = (
    "他们你來們到和地对對就席我时時會来為能舰說说这這齊军同已愿既星是景民照现現理用置要軍那配"
    "里開雷露面顾"
    "个为人他以们你來個們到和大对對就我时時有来為要說说主些因它想意理生當看着置者自著裡过还进進"
    "過道還里面"
    "田囗")

# (output file, family, style, PostScript name, source argument index): each licence asks for a
# name of the derived font's own (IPA Font License 3.1(4); Bitstream Vera: no "Bitstream",
# no "Vera").
# The big digits are bold, and DejaVu Sans has a bold face of its own; the IPA fonts have
# none, and their bold is FreeType's, the same either way.
FONTS = (
    ("pomurika-gothic.ttf", "Pomurika Gothic", "Regular", "PomurikaGothic", 0),
    ("pomurika-pgothic.ttf", "Pomurika PGothic", "Regular", "PomurikaPGothic", 1),
    ("pomurika-sans.ttf", "Pomurika Sans", "Regular", "PomurikaSans", 2),
    ("pomurika-sans-bold.ttf", "Pomurika Sans", "Bold", "PomurikaSans-Bold", 3),
)

# Comments, string literals and character literals, in one pass: an apostrophe in a
# comment opens no literal.
TOKEN = re.compile(r"""//[^\n]*|/\*.*?\*/|"(?:[^"\\\n]|\\.)*"|'(?:[^'\\\n]|\\.)*'""", re.S)

DIGIT_SEPARATOR = re.compile(r"(?<=[0-9A-Fa-f])'(?=[0-9A-Fa-f])")  # 100'000: no literal


def source_files(root):
    for folder in SOURCE_FOLDERS:
        for path in sorted(os.listdir(os.path.join(root, folder))):
            if path.endswith((".cpp", ".h")):
                yield os.path.join(root, folder, path)


def shown_characters(root):
    """Every character in a string or character literal of the program's sources."""
    chars = set()
    for path in source_files(root):
        with open(path, encoding="utf-8") as f:
            code = DIGIT_SEPARATOR.sub("", f.read())
            for token in TOKEN.findall(code):
                if token.startswith(("//", "/*")):
                    continue
                chars.update(re.sub(r"\\.", "", token[1:-1]))  # escapes stand for ASCII here
    return chars


def rename(font, family, style, postscript):
    """Every name that says what the font is called becomes the new one, in every language;
    the copyright, trademark and licence notices stay as they are."""
    full = family if style == "Regular" else f"{family} {style}"
    names = {1: family, 2: style, 3: f"{postscript};pomurika", 4: full, 6: postscript,
             16: family, 17: style, 21: family, 22: style}
    table = font["name"]
    for record in table.names:
        if record.nameID in names:
            record.string = names[record.nameID]
    table.names = [r for r in table.names if r.nameID not in (18, 20)]


def make(source, output, characters, family, style, postscript, epoch):
    options = subset.Options()
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.name_legacy = True
    options.notdef_outline = True
    options.hinting = True
    options.layout_features = ["*"]
    options.glyph_names = True
    options.recalc_timestamp = False
    options.drop_tables += ["FFTM"]  # the font editor's own stamp
    font = TTFont(source, recalcTimestamp=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(ord(c) for c in characters))
    subsetter.subset(font)
    rename(font, family, style, postscript)
    if epoch is not None:
        # The head counts seconds from 1904.
        since1904 = epoch + int((datetime.datetime(1970, 1, 1) -
                                 datetime.datetime(1904, 1, 1)).total_seconds())
        font["head"].modified = since1904
    font.save(output, reorderTables=True)


def main():
    root, out = sys.argv[1], sys.argv[2]
    sources = sys.argv[3:7]
    characters = shown_characters(root)
    characters.update(chr(c) for c in range(0x20, 0x7F))
    # The ellipsis that cuts a caption too long for its window's caption bar.
    characters.add("\u2026")
    characters.update(LATIN_REFERENCE, CJK_REFERENCE)
    characters = {c for c in characters if c.isprintable() or c == "\u3000"}
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    epoch = int(epoch) if epoch else None
    os.makedirs(out, exist_ok=True)
    for name, family, style, postscript, index in FONTS:
        make(sources[index], os.path.join(out, name), characters, family, style, postscript,
             epoch)


if __name__ == "__main__":
    main()
