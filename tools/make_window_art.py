#!/usr/bin/env python3
"""Draws the window pictures under assets/ (icons, sticks); the sprite sheet's tool
borrows its bevelled tile.

Everything is drawn here with plain geometry so the output is byte-exact
on every run: python3 tools/make_window_art.py
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(os.path.dirname(HERE), "assets")

# Classic 16-colour table, in the usual Windows index order.
VGA = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, GREEN, OLIVE, SILVER, GRAY = 0, 2, 3, 7, 8
YELLOW, WHITE = 11, 15
CLEAR = None  # transparent pixel in an icon


def blank(w, h, fill):
    return [[fill] * w for _ in range(h)]


def palette_bytes():
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in VGA)


def info_header(w, h, bpp, size_image):
    return struct.pack("<IiiHHIIiiII", 40, w, h, 1, bpp, 0, size_image,
                       0, 0, 0, 0)


def row_size(w, bpp):
    return ((w * bpp + 31) // 32) * 4


def pack4(row):
    """One 4-bit row, left pixel in the high nibble, padded to 4 bytes."""
    idx = [0 if p is CLEAR else p for p in row]
    if len(idx) % 2:
        idx.append(0)
    data = bytes((idx[i] << 4) | idx[i + 1] for i in range(0, len(idx), 2))
    return data + b"\0" * (row_size(len(row), 4) - len(data))


def pack_mask(row):
    """One 1-bit AND row: 1 lets the background show through."""
    bits = [1 if p is CLEAR else 0 for p in row]
    out = bytearray(row_size(len(row), 1))
    for i, b in enumerate(bits):
        if b:
            out[i // 8] |= 0x80 >> (i % 8)
    return bytes(out)


def ico_image(pix):
    h, w = len(pix), len(pix[0])
    xor = b"".join(pack4(r) for r in reversed(pix))
    mask = b"".join(pack_mask(r) for r in reversed(pix))
    # Height is doubled because the AND mask follows the colour rows.
    return info_header(w, h * 2, 4, len(xor) + len(mask)) + palette_bytes() \
        + xor + mask


def write_ico(path, images):
    blobs = [ico_image(p) for p in images]
    head = struct.pack("<HHH", 0, 1, len(blobs))
    offset = 6 + 16 * len(blobs)
    entries = b""
    for pix, blob in zip(images, blobs):
        w, h = len(pix[0]), len(pix)
        entries += struct.pack("<BBBBHHII", w % 256, h % 256, 16, 0, 1, 4,
                               len(blob), offset)
        offset += len(blob)
    with open(path, "wb") as f:
        f.write(head + entries + b"".join(blobs))


def write_bmp4(path, pix):
    h, w = len(pix), len(pix[0])
    bits = b"".join(pack4(r) for r in reversed(pix))
    off = 14 + 40 + 64
    head = struct.pack("<2sIHHI", b"BM", off + len(bits), 0, 0, off)
    with open(path, "wb") as f:
        f.write(head + info_header(w, h, 4, len(bits)) + palette_bytes()
                + bits)


# ---------------------------------------------------------------- shapes

def in_round_rect(x, y, x0, y0, x1, y1, r):
    """Pixel centre test for a rounded rectangle spanning pixels x0..x1."""
    px, py = x + 0.5, y + 0.5
    left, top, right, bottom = x0, y0, x1 + 1, y1 + 1
    if not (left <= px <= right and top <= py <= bottom):
        return False
    cx = min(max(px, left + r), right - r)
    cy = min(max(py, top + r), bottom - r)
    return (px - cx) ** 2 + (py - cy) ** 2 <= r * r


def disc(pix, cx, cy, r, colour, edge=None):
    """Filled circle; with edge, a 1-pixel ring in that colour."""
    for y in range(len(pix)):
        for x in range(len(pix[0])):
            d2 = (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2
            if d2 <= r * r:
                inner = (r - 1) * (r - 1)
                pix[y][x] = edge if edge is not None and d2 > inner else colour


def box(pix, x0, y0, x1, y1, colour):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            pix[y][x] = colour


# ----------------------------------------------------------------- icons

def board_icon(size):
    """Green board with a yellow dango and a white minus sign."""
    pix = blank(size, size, CLEAR)
    n = size - 1
    r = size * 0.22
    for y in range(size):
        for x in range(size):
            if in_round_rect(x, y, 0, 0, n, n, r):
                inner = in_round_rect(x, y, 1, 1, n - 1, n - 1, r - 1)
                pix[y][x] = GREEN if inner else BLACK
    if size >= 32:
        disc(pix, 11, 11, 5, YELLOW, BLACK)
        # A dotted ring: the dango that has been taken away.
        for y in range(size):
            for x in range(size):
                dx, dy = x + 0.5 - 22, y + 0.5 - 11
                if 16 <= dx * dx + dy * dy <= 25:
                    step = math.atan2(dy, dx) / (math.pi / 6)
                    if int(math.floor(step)) % 2 == 0:
                        pix[y][x] = WHITE
        box(pix, 6, 20, 25, 23, WHITE)
        box(pix, 7, 24, 26, 24, BLACK)
        box(pix, 26, 21, 26, 23, BLACK)
    else:
        box(pix, 6, 3, 9, 6, YELLOW)
        for x, y in ((6, 3), (9, 3), (6, 6), (9, 6)):
            pix[y][x] = GREEN
        box(pix, 3, 10, 12, 11, WHITE)
    return pix


def pencil_icon():
    """Yellow pencil leaning from top right down to a tip at bottom left."""
    size = 32
    pix = blank(size, size, CLEAR)
    tip = (2.0, 30.0)           # the writing point
    top = (29.5, 2.5)           # the blunt end
    ax, ay = top[0] - tip[0], top[1] - tip[1]
    length = (ax * ax + ay * ay) ** 0.5
    ux, uy = ax / length, ay / length      # along the pencil
    nx, ny = -uy, ux                        # across it
    half = 2.6                              # about 5 pixels thick
    cone = 7.0                              # sharpened part
    for y in range(size):
        for x in range(size):
            px, py = x + 0.5 - tip[0], y + 0.5 - tip[1]
            t = px * ux + py * uy
            d = px * nx + py * ny
            if t < 0 or t > length:
                continue
            w = half if t >= cone else half * t / cone
            if abs(d) > w + 0.01:
                continue
            edge = abs(d) > w - 1.0 or t > length - 1.0
            if t < 2.6:
                c = BLACK                   # lead
            elif t < cone:
                c = BLACK if edge else SILVER   # bare wood
            elif t > length - 4.0:
                c = BLACK if edge else GRAY     # metal cap
            elif edge:
                c = BLACK
            else:
                c = OLIVE if d < -0.6 else YELLOW   # shade one side
            pix[y][x] = c
    return pix


# ---------------------------------------------------------------- sticks

def stick(face, side):
    pix = blank(10, 20, face)
    for y in range(20):
        pix[y][9] = side
    return pix


# ----------------------------------------------------------------- tiles

def bevel_tile(face, top_left, bottom_right, tl_width, br_width, size=32):
    """Square with a top/left band and a bottom/right band.

    Where two bands meet, the one whose band the pixel sits deeper
    outside of wins, which gives the usual diagonal corners.
    """
    pix = blank(size, size, face)
    n = size - 1
    for y in range(size):
        for x in range(size):
            cands = []
            for dist, width, colour in ((y, tl_width, top_left),
                                        (x, tl_width, top_left),
                                        (n - y, br_width, bottom_right),
                                        (n - x, br_width, bottom_right)):
                if dist < width:
                    cands.append(((dist + 0.5) / width, colour is top_left,
                                  colour))
            if cands:
                # Ties go to the top/left band.
                cands.sort(key=lambda c: (c[0], not c[1]))
                pix[y][x] = cands[0][2]
    return pix


def main():
    os.makedirs(OUT, exist_ok=True)
    out = lambda name: os.path.join(OUT, name)
    write_ico(out("drimola.ico"), [board_icon(32), board_icon(16)])
    write_ico(out("pencil.ico"), [pencil_icon()])
    write_bmp4(out("stick_white.bmp"), stick(WHITE, SILVER))
    write_bmp4(out("stick_yellow.bmp"), stick(YELLOW, OLIVE))


if __name__ == "__main__":
    main()
