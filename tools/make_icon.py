#!/usr/bin/env python3
"""Draws the program's icon: a green chalkboard (the drill's clGreen) in a wooden
frame, with the sum "13−8" written large on it in white chalk and "=" below it,
the drill's yellow pencil about to write the answer, and beside the "=" a skewer
of two square dango, a blue one (the ten) and a yellow one (a unit), as the dango
board draws them.

One drawing gives every file: the scalable SVG and the PNGs of the menu entry
(packaging/icons/), and the main window's 32x32 and 16x16 sixteen-colour icon
(assets/drimola.ico). From 48 pixels up it is vector shapes: polygons, and the
chalk as polylines with round ends and joins, digits drawn as strokes, so the
SVG needs no font; the frame's edges fall on whole pixels at each size. At 32,
24 and 16 pixels strokes would blur, so those are drawn pixel by pixel (the maps
in SMALL): the same board, frame, chalk, pencil and dango, bolder and fewer; 16
pixels has room for "8−3" over "=" and the pencil only. The window icon is the
32- and 16-pixel maps in sixteen colours, each colour's place given in COLOURS.

Needs Debian's python3-numpy; the same run makes the same files byte for byte:
    /usr/bin/python3 tools/make_icon.py
"""
import math
import os
import struct
import sys
import zlib

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
from make_window_art import VGA, write_ico  # noqa: E402

APP_ID = "org.pomurika.pomurika"
PNG_SIZES = (16, 24, 32, 48, 64, 128, 256)
SVG_SIZE = 256

# Each colour with its place in the window icon's sixteen colours. The board is the
# drill's clGreen; the pencil's colours are those of assets/pencil.ico.
COLOURS = {
    "clear": ((0, 0, 0), None),
    "frame_edge": ((92, 52, 20), 0),
    "wood": ((196, 132, 62), 3),
    "wood_light": ((232, 180, 110), 3),
    "wood_dark": ((140, 86, 36), 1),
    "board": ((0, 128, 0), 2),
    "board_shadow": ((0, 92, 0), 2),
    "chalk": ((250, 250, 240), 15),
    "pencil": ((255, 214, 40), 11),
    "pencil_light": ((255, 240, 150), 11),
    "pencil_dark": ((200, 150, 0), 3),
    "pencil_edge": ((70, 50, 20), 0),
    "bare_wood": ((240, 206, 160), 7),
    "lead": ((40, 40, 48), 0),
    "cap": ((170, 170, 180), 8),
    "cap_light": ((220, 220, 228), 7),
    "stick": ((222, 170, 100), 3),
    "stick_dark": ((150, 100, 45), 1),
    "blue": ((40, 80, 230), 12),
    "blue_light": ((150, 180, 255), 7),
    "blue_dark": ((10, 30, 130), 4),
    "yellow": ((255, 255, 0), 11),
    "yellow_light": ((255, 255, 190), 15),
    "yellow_dark": ((160, 140, 0), 3),
    "outline": ((48, 36, 24), 0),
}
assert all(i is None or 0 <= i < len(VGA) for _, i in COLOURS.values())

# --------------------------------------------------------------- vector drawing
# On a 256-unit square. Chalk glyphs are polylines in a box of their own, x from 0
# to the glyph's width, y from 0 (top) to 1 (baseline), scaled by the text height.


def arc(cx, cy, rx, ry, a0, a1, steps=24):
    """Points along an ellipse from angle a0 to a1 (degrees, y downwards)."""
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / steps)))
            for i in range(steps + 1)]


GLYPHS = {
    "1": (0.42, [[(0.0, 0.2), (0.36, 0.0), (0.36, 1.0)]]),
    "3": (0.62, [arc(0.3, 0.235, 0.29, 0.235, -160, 100),
                 arc(0.3, 0.74, 0.32, 0.26, -100, 160)]),
    "8": (0.62, [arc(0.31, 0.235, 0.25, 0.235, 0, 360, 40),
                 arc(0.31, 0.74, 0.31, 0.26, 0, 360, 40)]),
    "−": (0.56, [[(0.0, 0.54), (0.56, 0.54)]]),
    "=": (0.56, [[(0.0, 0.36), (0.56, 0.36)], [(0.0, 0.72), (0.56, 0.72)]]),
}


def text(s, x, y, height, gap):
    """Chalk polylines for s, its top left corner at x, y."""
    lines = []
    for ch in s:
        width, strokes = GLYPHS[ch]
        lines += [[(x + px * height, y + py * height) for px, py in st] for st in strokes]
        x += (width + gap) * height
    return lines


def text_width(s, height, gap):
    return sum(GLYPHS[ch][0] for ch in s) * height + gap * height * (len(s) - 1)


def rounded(x0, y0, x1, y1, r, steps=8):
    pts = []
    for cx, cy, start in ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90),
                          (x0 + r, y0 + r, 180)):
        for i in range(steps + 1):
            a = math.radians(start + 90 * i / steps)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def rect(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def pencil(tip, end, half):
    """The drill's pencil from its writing point to its blunt end: black lead, bare
    wood, a yellow body in three facets, a grey metal cap, all outlined."""
    (tx, ty), (ex, ey) = tip, end
    length = math.hypot(ex - tx, ey - ty)
    ux, uy = (ex - tx) / length, (ey - ty) / length
    nx, ny = -uy, ux

    def at(t, d):
        return (tx + ux * t + nx * d, ty + uy * t + ny * d)

    cone = half * 2.6
    lead = cone * 0.36
    capt = length - half * 1.3
    o = max(1.5, half * 0.16)       # outline
    shapes = [
        ("pencil_edge", [at(-o * 1.2, 0), at(cone, -half - o), at(length + o, -half - o),
                         at(length + o, half + o), at(cone, half + o)]),
        ("bare_wood", [at(0, 0), at(cone, -half), at(cone, half)]),
        ("lead", [at(0, 0), at(lead, -half * lead / cone), at(lead, half * lead / cone)]),
        ("pencil", [at(cone, -half), at(capt, -half), at(capt, half), at(cone, half)]),
        ("pencil_light", [at(cone, -half), at(capt, -half), at(capt, -half / 3),
                          at(cone, -half / 3)]),
        ("pencil_dark", [at(cone, half / 3), at(capt, half / 3), at(capt, half),
                         at(cone, half)]),
        ("cap", [at(capt + o, -half), at(length, -half), at(length, half), at(capt + o, half)]),
        ("cap_light", [at(capt + o, -half), at(length, -half), at(length, -half / 3),
                       at(capt + o, -half / 3)]),
    ]
    return [("poly", c, p) for c, p in shapes]


def skewer(bottom, top, side, colours):
    """Square dango on a skewer from bottom to top, the first colour the lowest:
    raised tiles as the dango board draws them, light above and left, dark below
    and right, outlined."""
    (bx, by), (tx, ty) = bottom, top
    length = math.hypot(tx - bx, ty - by)
    ux, uy = (tx - bx) / length, (ty - by) / length   # up the skewer
    nx, ny = -uy, ux                                  # across: negative is left

    def at(t, d):
        return (bx + ux * t + nx * d, by + uy * t + ny * d)

    half = side / 2
    stick = side * 0.09
    o = max(1.5, side * 0.06)
    b = side * 0.13
    tip = length - side * 0.1
    shapes = [("outline", [at(-o, -stick - o), at(tip, -stick - o), at(length + o, 0),
                           at(tip, stick + o), at(-o, stick + o)]),
              ("stick", [at(0, -stick), at(tip, -stick), at(length, 0), at(tip, stick),
                         at(0, stick)]),
              ("stick_dark", [at(0, stick), at(tip, stick), at(length, 0), at(0, 0)])]
    t = side * 0.45
    for colour in colours:
        t0, t1 = t, t + side
        shapes += [
            ("outline", [at(t0 - o, -half - o), at(t1 + o, -half - o), at(t1 + o, half + o),
                         at(t0 - o, half + o)]),
            (colour + "_dark", [at(t0, -half), at(t1, -half), at(t1, half), at(t0, half)]),
            # the top (the far end of the skewer) and the left side catch the light
            (colour + "_light", [at(t1, -half), at(t1, half), at(t1 - b, half - b),
                                 at(t1 - b, -half + b)]),
            (colour + "_light", [at(t0, -half), at(t1, -half), at(t1 - b, -half + b),
                                 at(t0 + b, -half + b)]),
            (colour, [at(t0 + b, -half + b), at(t1 - b, -half + b), at(t1 - b, half - b),
                      at(t0 + b, half - b)]),
        ]
        t = t1 + side * 0.14
    return [("poly", c, p) for c, p in shapes]


def vector(size):
    """The icon as ("poly", colour, convex polygon) and ("stroke", colour, width,
    polyline) shapes, back to front, in pixels of a square of size."""
    k = size / 256

    def sc(pts):
        return [(x * k, y * k) for x, y in pts]

    # The frame and the board's edges fall on whole pixels at every size.
    def px(units):
        return max(1, round(units * k))
    n, e, light, frame, inner, shadow = size, px(3), px(4), px(20), px(2), px(5)
    r = 36 * k
    shapes = [
        ("poly", "frame_edge", rounded(0, 0, n, n, r)),
        ("poly", "wood_dark", rounded(e, e, n - e, n - e, r - e)),
        ("poly", "wood_light", rounded(e, e, n - e - light, n - e - light, r - e)),
        ("poly", "wood", rounded(e + light, e + light, n - e - light, n - e - light,
                                 r - e - light)),
        ("poly", "frame_edge", rect(frame - inner, frame - inner, n - frame + inner,
                                    n - frame + inner)),
        ("poly", "board_shadow", rect(frame, frame, n - frame, n - frame)),
        ("poly", "board", rect(frame + shadow, frame + shadow, n - frame, n - frame)),
    ]
    height, gap = 68, 0.17
    top = text("13−8", 0, 0, height, gap)
    x0 = (256 - text_width("13−8", height, gap)) / 2
    chalk = [[(x + x0, y + 46) for x, y in line] for line in top]
    chalk += text("=", 100, 150, height, gap)
    width = 15 * k
    for line in chalk:
        shapes.append(("stroke", "chalk", width, sc(line)))
    shapes += [(kind, c, sc(p)) for kind, c, p in skewer((60, 242), (60, 140), 36,
                                                          ("blue", "yellow"))]
    shapes += [(kind, c, sc(p)) for kind, c, p in pencil((154, 184), (246, 240), 16)]
    return shapes


# --------------------------------------------------------------- pixel drawing
# 32, 24 and 16 pixels, one character a pixel (KEY), drawn by hand to the pixel: the
# chalk two pixels thick at 32, one at 24; at 16 a shorter sum in a 3x5 hand. The 32
# and 16 ones are also the main window's icon.
KEY = {
    ".": "clear", "o": "frame_edge", "l": "wood_light", "w": "wood", "d": "wood_dark",
    "g": "board", "s": "board_shadow", "#": "chalk",
    "p": "pencil", "P": "pencil_light", "q": "pencil_dark", "e": "pencil_edge",
    "b": "bare_wood", "k": "lead", "c": "cap", "C": "cap_light",
    "y": "yellow", "Y": "yellow_light", "v": "yellow_dark",
    "n": "blue", "N": "blue_light", "m": "blue_dark", "t": "stick",
}

SMALL = {
    32: """
..oooooooooooooooooooooooooooo..
.ollllllllllllllllllllllllllllo.
olwwwwwwwwwwwwwwwwwwwwwwwwwwwwdo
olwsssssssssssssssssssssssssgwdo
olwsgggggggggggggggggggggggggwdo
olwsgggggggggggggggggggggggggwdo
olwsgg##gg####ggggggggg####ggwdo
olwsg###g##gg##ggggggg##gg##gwdo
olwsgg##ggggg##ggggggg##gg##gwdo
olwsgg##ggg###gg#####gg####ggwdo
olwsgg##ggggg##g#####g##gg##gwdo
olwsgg##ggggg##ggggggg##gg##gwdo
olwsgg##g##gg##ggggggg##gg##gwdo
olwsgg##gg####ggggggggg####ggwdo
olwsgggggggggggggggggggggggggwdo
olwsgggtgggggggggggggggggggggwdo
olwsgYYYYYgggggggggggggggggggwdo
olwsgYyyyvgggggggggggggggggggwdo
olwsgYyyyvgggggggggggggggggggwdo
olwsgYyyyvgg#####ggggggggggggwdo
olwsgYvvvvgg#####ggkeggggggggwdo
olwsgNNNNNgggggggggebbeggggggwdo
olwsgNnnnmgg#####gggbbPegggggwdo
olwsgNnnnmgg#####gggeqpPeggggwdo
olwsgNnnnmgggggggggggeqpPegggwdo
olwsgNmmmmggggggggggggeqpPeggwdo
olwsgggtgggggggggggggggeqpPegwdo
olwsgggtggggggggggggggggeqpCewdo
olwggggggggggggggggggggggeqcCedo
olwwwwwwwwwwwwwwwwwwwwwwwweccedo
.odddddddddddddddddddddddddeedo.
..oooooooooooooooooooooooooooo..
""",
    24: """
..oooooooooooooooooooo..
.ollllllllllllllllllllo.
olwwwwwwwwwwwwwwwwwwwwdo
olwsssssssssssssssssgwdo
olwsgggggggggggggggggwdo
olwsgg#g###ggggggg##gwdo
olwsg##gggg#ggggg#gg#wdo
olwsgg#gg##gg###gg##gwdo
olwsgg#gggg#g###g#gg#wdo
olwsgg#gggg#ggggg#gg#wdo
olwsgg#g###ggggggg##gwdo
olwsgggggggggggggggggwdo
olwsggtggggggggggggggwdo
olwsgYYYgggggggggggggwdo
olwsgYyvgggggggggggggwdo
olwsgYvvg####gkegggggwdo
olwsgNNNggggggebPegggwdo
olwsgNnmg####ggeqpeggwdo
olwsgNmmggggggggeqpegwdo
olwsggtggggggggggeqcewdo
olwgggggggggggggggecewdo
olwwwwwwwwwwwwwwwwwwwwdo
.oddddddddddddddddddddo.
..oooooooooooooooooooo..
""",
    16: """
.oooooooooooooo.
ollllllllllllldo
olggggggggggggdo
olg###ggggg###do
olg#g#ggggggg#do
olg###g###gg##do
olg#g#ggggggg#do
olg###ggggg###do
olggggggggggggdo
olggggggkeggggdo
olg###ggebPeggdo
olgggggggeqpegdo
olg###ggggeqcgdo
olgggggggggecgdo
oddddddddddddddo
.oooooooooooooo.
""",
}


def pixel_map(size):
    rows = [r for r in SMALL[size].strip("\n").split("\n")]
    assert len(rows) == size and all(len(r) == size for r in rows), size
    return [[KEY[ch] for ch in r] for r in rows]


# --------------------------------------------------------------- rendering

def seg_distance(xs, ys, a, b):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy
    if ll == 0:
        return np.hypot(xs - ax, ys - ay)
    t = np.clip(((xs - ax) * dx + (ys - ay) * dy) / ll, 0, 1)
    return np.hypot(xs - ax - t * dx, ys - ay - t * dy)


def inside(poly, xs, ys):
    """Points of the grid inside a convex polygon, whichever way it turns."""
    n = len(poly)
    signs = []
    for i in range(n):
        (ax, ay), (bx, by) = poly[i], poly[(i + 1) % n]
        signs.append((bx - ax) * (ys - ay) - (by - ay) * (xs - ax))
    signs = np.stack(signs)
    return np.all(signs >= 0, axis=0) | np.all(signs <= 0, axis=0)


def covered(shape, xs, ys):
    if shape[0] == "poly":
        return inside(shape[2], xs, ys)
    _, _, width, line = shape
    mask = np.zeros(xs.shape, bool)
    if len(line) == 1:
        line = line * 2
    for a, b in zip(line, line[1:]):
        mask |= seg_distance(xs, ys, a, b) <= width / 2
    return mask


def render(size, samples=4):
    """RGBA pixels: each pixel the mean of samples x samples points."""
    rgba = np.zeros((size, size, 4))
    if size in SMALL:
        for y, row in enumerate(pixel_map(size)):
            for x, name in enumerate(row):
                if name != "clear":
                    rgba[y, x] = list(COLOURS[name][0]) + [255]
        return rgba.astype(np.uint8)
    n = size * samples
    pts = (np.arange(n) + 0.5) / samples
    xs, ys = np.meshgrid(pts, pts)
    rgba = np.zeros((n, n, 4))
    for shape in vector(size):
        rgba[covered(shape, xs, ys)] = list(COLOURS[shape[1]][0]) + [255]
    rgba = rgba.reshape(size, samples, size, samples, 4).mean(axis=(1, 3))
    alpha = rgba[..., 3:4]
    # Colours where points are partly covered come from the covered points only.
    with np.errstate(invalid="ignore", divide="ignore"):
        colour = np.where(alpha > 0, rgba[..., :3] * 255 / alpha, 0)
    out = np.concatenate([colour, alpha], axis=2)
    return np.clip(np.floor(out + 0.5), 0, 255).astype(np.uint8)


def indexed(size):
    """The window icon's pixels: a colour index at each pixel, None where clear."""
    return [[COLOURS[name][1] for name in row] for row in pixel_map(size)]


def write_png(path, rgba):
    h, w = rgba.shape[:2]
    raw = b"".join(b"\0" + rgba[y].tobytes() for y in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + \
            struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n"
                + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def svg(size=SVG_SIZE):
    def hexc(name):
        return "#%02x%02x%02x" % COLOURS[name][0]

    def num(v):
        return ("%.1f" % v).rstrip("0").rstrip(".")

    def pts(line):
        return " ".join(f"{num(x)},{num(y)}" for x, y in line)
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
             f'viewBox="0 0 {size} {size}">',
             '  <title>ぽむりか: 13−8= in chalk on a green board, and a pencil</title>']
    for shape in vector(size):
        if shape[0] == "poly":
            lines.append(f'  <polygon fill="{hexc(shape[1])}" points="{pts(shape[2])}"/>')
        else:
            _, colour, width, line = shape
            lines.append(f'  <polyline fill="none" stroke="{hexc(colour)}" '
                         f'stroke-width="{num(width)}" stroke-linecap="round" '
                         f'stroke-linejoin="round" points="{pts(line)}"/>')
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def main():
    icons = os.path.join(ROOT, "packaging", "icons")
    os.makedirs(icons, exist_ok=True)
    with open(os.path.join(icons, APP_ID + ".svg"), "w", encoding="utf-8") as f:
        f.write(svg())
    for size in PNG_SIZES:
        write_png(os.path.join(icons, f"{APP_ID}-{size}.png"), render(size))
    write_ico(os.path.join(ROOT, "assets", "drimola.ico"), [indexed(32), indexed(16)])


if __name__ == "__main__":
    main()
