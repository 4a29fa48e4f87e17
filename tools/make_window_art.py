#!/usr/bin/env python3
"""Draws the window pictures under assets/ (the pencil, the sticks); the sprite sheet's
tool borrows its bevelled tile, the icon's tool its .ico writer (tools/make_icon.py draws
the main window's icon).

Everything is drawn here with plain geometry so the output is byte-exact
on every run: python3 tools/make_window_art.py
"""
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
BLACK, OLIVE, SILVER, GRAY = 0, 3, 7, 8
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


# ----------------------------------------------------------------- icons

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
    write_ico(out("pencil.ico"), [pencil_icon()])
    write_bmp4(out("stick_white.bmp"), stick(WHITE, SILVER))
    write_bmp4(out("stick_yellow.bmp"), stick(YELLOW, OLIVE))


if __name__ == "__main__":
    main()
