#!/usr/bin/env python3
"""Draws the rice-ball icon and the two plain backdrop swatches:

    python3 tools/make_small_pictures.py

writes assets/riceball.ico (32x32, 16 colours, with a transparency mask),
assets/navy.bmp and assets/maroon.bmp (40x40, 4 bits per pixel).
Plain Python, no packages; same bytes on every run.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from make_window_art import (BLACK, CLEAR, GRAY, OUT, SILVER,  # noqa: E402
                             WHITE, blank, write_bmp4, write_ico)

NAVY, MAROON = 4, 1   # indices in the classic 16-colour table


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy)
                     / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def tri_dist(px, py, tri):
    """Distance from a point to a filled triangle (0 inside)."""
    (ax, ay), (bx, by), (cx, cy) = tri
    signs = []
    for (x0, y0), (x1, y1) in (((ax, ay), (bx, by)), ((bx, by), (cx, cy)),
                               ((cx, cy), (ax, ay))):
        signs.append((x1 - x0) * (py - y0) - (y1 - y0) * (px - x0))
    if all(s >= 0 for s in signs) or all(s <= 0 for s in signs):
        return 0.0
    return min(seg_dist(px, py, ax, ay, bx, by),
               seg_dist(px, py, bx, by, cx, cy),
               seg_dist(px, py, cx, cy, ax, ay))


def riceball():
    """White rice triangle with soft corners and a seaweed band."""
    size = 32
    pix = blank(size, size, CLEAR)
    r = 5.0
    # The inner triangle; the rice is everything within r of it.
    core = ((16.0, 7.5), (6.5, 24.0), (25.5, 24.0))
    for y in range(size):
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            d = tri_dist(px, py, core)
            if d > r:
                continue
            if d > r - 1.1:
                pix[y][x] = BLACK
            elif 11 <= x <= 20 and y >= 19:
                pix[y][x] = BLACK        # the seaweed band
            elif d > r - 2.2 and px > 16 and py > 14:
                pix[y][x] = SILVER       # shade on the lower right
            else:
                pix[y][x] = WHITE
    # A gloss line on the seaweed and a few grains on the rice.
    for y in range(21, 27):
        pix[y][13] = GRAY
    for x, y in ((14, 10), (11, 15), (19, 13), (8, 21), (23, 20), (16, 16)):
        pix[y][x] = SILVER
    return pix


def main():
    out = lambda name: os.path.join(OUT, name)
    write_ico(out("riceball.ico"), [riceball()])
    write_bmp4(out("navy.bmp"), blank(40, 40, NAVY))
    write_bmp4(out("maroon.bmp"), blank(40, 40, MAROON))


if __name__ == "__main__":
    main()
