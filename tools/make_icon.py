#!/usr/bin/env python3
"""Draws the program's icon: on a green board like the drill's, a skewer of three
square dango (the yellow and blue tiles of the dango board) beside a white minus
sign.

One drawing gives every file: the scalable SVG and the PNGs of the menu entry
(packaging/icons/), and the main window's 32x32 and 16x16 sixteen-colour icon
(assets/drimola.ico). The drawing sits on a 16-unit grid, so at 16 pixels and
its multiples every edge falls on a pixel; bevels and outlines keep a fixed
share of a tile instead of growing with the grid.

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

# Each colour with its place in the window icon's sixteen colours (the nearest, or one
# that keeps the tile's bevel). The tiles' colours are the sprite sheet's.
COLOURS = {
    "outline": ((48, 36, 24), 0),
    "blue": ((40, 80, 230), 12),
    "blue_light": ((150, 180, 255), 15),
    "blue_dark": ((10, 30, 130), 4),
    "yellow": ((255, 255, 0), 11),
    "yellow_light": ((255, 255, 190), 15),
    "yellow_dark": ((160, 140, 0), 3),
    "chalk": ((250, 250, 240), 15),
    "chalk_light": ((255, 255, 255), 15),
    "chalk_dark": ((190, 205, 190), 7),
    "board": ((0, 128, 0), 2),
    "board_edge": ((0, 64, 0), 0),
    "wood": ((222, 170, 100), 3),
    "wood_dark": ((150, 100, 45), 1),
}
assert all(0 <= i < len(VGA) for _, i in COLOURS.values())

# On the 16-unit grid: the skewer, its three dango from the top, the minus sign.
STICK = (3, 5)            # x from, to
DANGO_X = (2, 6)
DANGO = (("yellow", 2, 6), ("blue", 6, 10), ("blue", 10, 14))
MINUS = (8, 7, 14, 9)     # x0, y0, x1, y1


def snap(units, size):
    return math.floor(units * size / 16 + 0.5)


def rect(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def rounded(x0, y0, x1, y1, r, steps=8):
    pts = []
    for cx, cy, start in ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90),
                          (x0 + r, y0 + r, 180)):
        for i in range(steps + 1):
            a = math.radians(start + 90 * i / steps)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def tile(colour, x0, y0, x1, y1, bevel):
    """A raised tile as the drill draws them: light top and left, dark bottom and right,
    meeting on the diagonals. Too thin for a bevel, it is one flat colour."""
    if bevel == 0 or min(x1 - x0, y1 - y0) < 4 * bevel:
        return [(colour, rect(x0, y0, x1, y1))]
    b = bevel
    return [
        (colour + "_dark", rect(x0, y0, x1, y1)),
        (colour + "_light", [(x0, y0), (x1, y0), (x1 - b, y0 + b), (x0 + b, y0 + b)]),
        (colour + "_light", [(x0, y0), (x0 + b, y0 + b), (x0 + b, y1 - b), (x0, y1)]),
        (colour, rect(x0 + b, y0 + b, x1 - b, y1 - b)),
    ]


def drawing(size):
    """The icon at a size in pixels: (colour, convex polygon) from back to front."""
    s = lambda u: snap(u, size)  # noqa: E731
    edge = max(1, round(size / 32))
    dango_px = s(DANGO_X[1]) - s(DANGO_X[0])
    bevel = max(1, round(dango_px * 0.1))
    outline = max(1, round(size / 64)) if size >= 32 else 0
    sx0, sx1 = s(STICK[0]), s(STICK[1])
    mid = (sx0 + sx1) / 2
    shade = max(1, round((sx1 - sx0) * 0.4))
    # From 48 pixels on there is room for the skewer's point and for a little of the
    # skewer between the dango.
    apex = edge + s(0.5) if size >= 48 else edge
    tip = s(DANGO[0][1]) if size >= 48 else edge
    gap = bevel if size >= 48 else 0
    dx0, dx1 = s(DANGO_X[0]), s(DANGO_X[1])
    dango = [(colour, s(y0) + (gap if i else 0), s(y1))
             for i, (colour, y0, y1) in enumerate(DANGO)]
    mx0, my0, mx1, my1 = (s(v) for v in MINUS)

    shapes = [("board_edge", rounded(0, 0, size, size, size * 0.16)),
              ("board", rounded(edge, edge, size - edge, size - edge, size * 0.16 - edge))]
    if outline:
        o = outline
        shapes.append(("outline", rect(sx0 - o, tip, sx1 + o, size - edge)))
        if apex < tip:
            shapes.append(("outline", [(sx0 - o, tip), (mid, apex - o), (sx1 + o, tip)]))
        shapes += [("outline", rect(dx0 - o, y0 - o, dx1 + o, y1 + o)) for _, y0, y1 in dango]
    shapes += [
        ("wood", rect(sx0, tip, sx1, size - edge)),
        ("wood_dark", rect(sx1 - shade, tip, sx1, size - edge)),
    ]
    if apex < tip:
        shapes += [("wood", [(sx0, tip), (mid, apex), (mid, tip)]),
                   ("wood_dark", [(mid, apex), (sx1, tip), (mid, tip)])]
    for colour, y0, y1 in dango:
        shapes += tile(colour, dx0, y0, dx1, y1, bevel)
    shapes += tile("chalk", mx0, my0, mx1, my1, bevel)
    return shapes


def inside(poly, xs, ys):
    """Points of the grid inside a convex polygon, whichever way it turns."""
    n = len(poly)
    signs = []
    for i in range(n):
        (ax, ay), (bx, by) = poly[i], poly[(i + 1) % n]
        signs.append((bx - ax) * (ys - ay) - (by - ay) * (xs - ax))
    signs = np.stack(signs)
    return np.all(signs >= 0, axis=0) | np.all(signs <= 0, axis=0)


def render(size, samples=4):
    """RGBA pixels: each pixel the mean of samples x samples points."""
    n = size * samples
    pts = (np.arange(n) + 0.5) / samples
    xs, ys = np.meshgrid(pts, pts)
    rgba = np.zeros((n, n, 4))
    for colour, poly in drawing(size):
        mask = inside(poly, xs, ys)
        rgba[mask] = list(COLOURS[colour][0]) + [255]
    rgba = rgba.reshape(size, samples, size, samples, 4).mean(axis=(1, 3))
    alpha = rgba[..., 3:4]
    # Colours where points are partly covered come from the covered points only.
    with np.errstate(invalid="ignore", divide="ignore"):
        colour = np.where(alpha > 0, rgba[..., :3] * 255 / alpha, 0)
    out = np.concatenate([colour, alpha], axis=2)
    return np.clip(np.floor(out + 0.5), 0, 255).astype(np.uint8)


def indexed(size):
    """The window icon's pixels: a colour index at each pixel centre, None where clear."""
    pix = [[None] * size for _ in range(size)]
    pts = np.arange(size) + 0.5
    xs, ys = np.meshgrid(pts, pts)
    for colour, poly in drawing(size):
        mask = inside(poly, xs, ys)
        for y, x in zip(*np.nonzero(mask)):
            pix[y][x] = COLOURS[colour][1]
    return pix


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
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
             f'viewBox="0 0 {size} {size}">',
             '  <title>ぽむりか: a skewer of dango and a minus sign</title>']
    for colour, poly in drawing(size):
        pts = " ".join(f"{num(x)},{num(y)}" for x, y in poly)
        lines.append(f'  <polygon fill="{hexc(colour)}" points="{pts}"/>')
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
