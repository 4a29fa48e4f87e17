#!/usr/bin/python3
"""Draws the sprite sheet assets/sheet.bmp (640 x 400, 8 bits per pixel).

The program cuts its tiles, faces, photographs and backdrop patterns out of
this one picture by fixed rectangles (RECTS below), so every picture here
must sit exactly inside its rectangle.

Needs (Debian): python3-pil python3-numpy librsvg2-bin python3-skimage
fonts-dejavu-core, and the Noto Emoji icon set from npm:

    NOTO=$(mktemp -d) && (cd "$NOTO" && npm install @iconify-json/noto@1.2.9)
    /usr/bin/python3 tools/make_sprite_sheet.py \
        --noto "$NOTO/node_modules/@iconify-json/noto"

from the repository root. The same inputs give the same file byte for
byte.
"""
import argparse
import io
import json
import os
import struct
import subprocess
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from make_window_art import bevel_tile  # noqa: E402

OUT = os.path.join(os.path.dirname(HERE), "assets", "sheet.bmp")
SKIMAGE_DATA = "/usr/lib/python3/dist-packages/skimage/data"
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

W, H = 640, 400
GREEN = (0, 128, 0)          # clGreen: the faces' ground and the board
PAPER = (255, 255, 255)      # never shown
PALE_YELLOW = (255, 246, 196)

# Source rectangles (left, top, right, bottom; right and bottom exclusive)
# and, where the picture is smaller than the copy, the part that shows.
RECTS = {
    1: (0, 0, 32, 32), 2: (0, 35, 32, 67), 3: (0, 70, 32, 102),
    4: (40, 4, 130, 87), 5: (108, 92, 206, 157), 6: (0, 106, 102, 214),
    7: (107, 157, 207, 219), 8: (134, 0, 219, 94), 9: (221, 0, 303, 72),
    10: (8, 231, 94, 329), 11: (424, 4, 633, 213), 12: (307, 0, 397, 159),
    13: (214, 206, 284, 276), 14: (143, 225, 207, 289),
    15: (288, 270, 438, 377), 16: (223, 76, 283, 136),
    17: (222, 140, 282, 200), 18: (213, 284, 253, 324),
    19: (107, 299, 139, 331), 20: (447, 218, 536, 243),
    21: (252, 170, 282, 200),
}
SHOWN = {4: (40, 4, 129, 85), 5: (108, 92, 205, 157),
         6: (0, 106, 102, 211), 10: (8, 231, 93, 329)}


def shown(n):
    return SHOWN.get(n, RECTS[n])


def size(rect):
    return rect[2] - rect[0], rect[3] - rect[1]


# ------------------------------------------------------------- rendering

def render_svg(svg, w, h):
    """Rasterise with librsvg; returns float RGBA (h, w, 4) in 0..1."""
    png = subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h)],
                         input=svg.encode(), stdout=subprocess.PIPE,
                         check=True).stdout
    im = Image.open(io.BytesIO(png)).convert("RGBA")
    return np.asarray(im, dtype=np.float64) / 255.0


def svg_doc(body, vb, w, h):
    return ('<svg xmlns="http://www.w3.org/2000/svg" '
            'xmlns:xlink="http://www.w3.org/1999/xlink" '
            f'width="{w}" height="{h}" viewBox="{vb[0]} {vb[1]} {vb[2]} '
            f'{vb[3]}">{body}</svg>')


def over(ground, rgba):
    """Composite straight-alpha RGBA onto an RGB float ground."""
    a = rgba[..., 3:4]
    return rgba[..., :3] * a + ground * (1.0 - a)


def solid(w, h, rgb):
    return np.broadcast_to(np.array(rgb, dtype=np.float64) / 255.0,
                           (h, w, 3)).copy()


class Noto:
    def __init__(self, folder):
        with open(os.path.join(folder, "icons.json"), encoding="utf-8") as f:
            data = json.load(f)
        self.icons = data["icons"]
        self.size = (data.get("width", 128), data.get("height", 128))

    def body(self, name):
        return self.icons[name]["body"]

    def bbox(self, name):
        """Drawn extent of an icon in its own units."""
        iw, ih = self.size
        scale = 4
        rgba = render_svg(svg_doc(self.body(name), (0, 0, iw, ih),
                                  iw * scale, ih * scale),
                          iw * scale, ih * scale)
        ys, xs = np.nonzero(rgba[..., 3] > 0.02)
        return (xs.min() / scale, ys.min() / scale,
                (xs.max() + 1) / scale, (ys.max() + 1) / scale)

    def fitted(self, name, w, h, margin, box=None):
        """The icon (or box of it) scaled to fit w x h less a margin."""
        x0, y0, x1, y1 = box or self.bbox(name)
        vb = (x0, y0, x1 - x0, y1 - y0)
        iw, ih = w - 2 * margin, h - 2 * margin
        doc = svg_doc(self.body(name), vb, iw, ih)
        out = np.zeros((h, w, 4))
        out[margin:margin + ih, margin:margin + iw] = render_svg(doc, iw, ih)
        return out


# ----------------------------------------------------------------- tiles

def tile(face, light, dark, tl, br):
    return np.array(bevel_tile(face, light, dark, tl, br),
                    dtype=np.float64) / 255.0


def orange_bar(w, h):
    """Two raised orange blocks with a dark green stripe between them."""
    img = solid(w, h, (0, 90, 0))
    gap0, gap1 = 42, 47
    for x0, x1 in ((0, gap0), (gap1, w)):
        bw = x1 - x0
        block = np.zeros((h, bw, 3))
        for y in range(h):
            for x in range(bw):
                if y < 2 or x < 2:
                    c = (255, 200, 120)
                elif y >= h - 2 or x >= bw - 2:
                    c = (190, 80, 0)
                else:
                    c = (255, 140, 0)
                block[y, x] = np.array(c) / 255.0
        img[:, x0:x1] = block
    return img


# ----------------------------------------------------------------- faces

# Noto's giraffe is a whole animal; this box is its head and upper neck.
GIRAFFE_HEAD = (14.0, 3.0, 66.0, 61.0)


def face(noto, name, rect, box=None, margin=4):
    w, h = size(rect)
    # A cropped icon ends at the margin, which keeps a clean edge of
    # ground between it and the neighbouring rectangles.
    rgba = noto.fitted(name, w, h, margin, box)
    img = over(solid(w, h, GREEN), rgba)
    # Where the emoji left nothing the ground must stay exactly clGreen.
    img[rgba[..., 3] < 1.0 / 255.0] = np.array(GREEN) / 255.0
    return img


# ---------------------------------------------------------------- photos

def photo(path, w, h, src_box):
    im = Image.open(path).convert("RGB")
    im = im.crop(src_box).resize((w, h), Image.Resampling.LANCZOS)
    return np.asarray(im, dtype=np.float64) / 255.0


def kitten(w=209, h=209):
    """The cat's face fading into a dark ground.

    The companion window shows only columns 8..142 with a message box
    below row 144, so the eyes sit left of centre and high.
    """
    im = Image.open(os.path.join(SKIMAGE_DATA, "chelsea.png")).convert("RGB")
    src = np.asarray(im, dtype=np.float64) / 255.0
    sh, sw = src.shape[:2]
    scale = 0.6
    eyes_src = (244.0, 125.0)      # midway between the two eyes
    eyes_dst = (76.0, 62.0)
    ox = eyes_src[0] - eyes_dst[0] / scale
    oy = eyes_src[1] - eyes_dst[1] / scale
    # Area-average resample, clamping outside the photograph (it gets
    # darkened away anyway).
    pil = Image.fromarray((src * 255).astype(np.uint8))
    big = 4
    xs = ox + (np.arange(w * big) + 0.5) / (scale * big)
    ys = oy + (np.arange(h * big) + 0.5) / (scale * big)
    xi = np.clip(xs.astype(int), 0, sw - 1)
    yi = np.clip(ys.astype(int), 0, sh - 1)
    arr = np.asarray(pil, dtype=np.float64)[yi][:, xi] / 255.0
    arr = arr.reshape(h, big, w, big, 3).mean(axis=(1, 3))
    # Elliptical vignette around the head.
    cx, cy, rx, ry = 80.0, 84.0, 98.0, 90.0
    yy, xx = np.mgrid[0:h, 0:w]
    d = np.sqrt(((xx + 0.5 - cx) / rx) ** 2 + ((yy + 0.5 - cy) / ry) ** 2)
    t = np.clip((d - 0.55) / 0.45, 0.0, 1.0)
    keep = 1.0 - t * t * (3 - 2 * t)
    dark = np.array([16, 12, 18]) / 255.0
    return arr * keep[..., None] + dark * (1 - keep[..., None])


# -------------------------------------------------------------- patterns

def wrapped(shape_fn, items, w, h):
    """SVG of shapes repeated one tile away in every direction."""
    parts = []
    for dy in (-h, 0, h):
        for dx in (-w, 0, w):
            for it in items:
                parts.append(shape_fn(it[0] + dx, it[1] + dy, *it[2:]))
    return "".join(parts)


def orange_slice(x, y, r, rot):
    segs = []
    inner = r * 0.78
    for k in range(9):
        segs.append(
            f'<path d="M0 0 L{inner * 0.96:.3f} 0 '
            f'A{inner * 0.96:.3f} {inner * 0.96:.3f} 0 0 1 '
            f'{inner * 0.96 * np.cos(2 * np.pi / 9):.3f} '
            f'{inner * 0.96 * np.sin(2 * np.pi / 9):.3f} Z" '
            f'transform="rotate({k * 40 + 2})" fill="#ffa21f"/>')
    return (f'<g transform="translate({x} {y}) rotate({rot})">'
            f'<circle r="{r}" fill="#ff8a00"/>'
            f'<circle r="{r * 0.86:.3f}" fill="#fff1c9"/>'
            f'<g transform="scale(0.92)">{"".join(segs)}</g>'
            f'<circle r="{r * 0.09:.3f}" fill="#fff1c9"/></g>')


def orange_pattern(w=90, h=159):
    items = []
    for k in range(3):
        items.append((22.5, 26.5 + 53 * k, 19, 7 + 23 * k))
        items.append((67.5, 53 + 53 * k, 19, 29 + 17 * k))
    body = (f'<rect x="0" y="0" width="{w}" height="{h}" fill="#ffc6dc"/>'
            + wrapped(orange_slice, items, w, h))
    return render_svg(svg_doc(body, (0, 0, w, h), w, h), w, h)[..., :3]


def bear_face(x, y, s):
    return (f'<g transform="translate({x} {y}) scale({s})">'
            '<circle cx="-8.5" cy="-8" r="5" fill="#9a9a9a"/>'
            '<circle cx="8.5" cy="-8" r="5" fill="#9a9a9a"/>'
            '<circle cx="-8.5" cy="-8" r="2.6" fill="#c8c8c8"/>'
            '<circle cx="8.5" cy="-8" r="2.6" fill="#c8c8c8"/>'
            '<ellipse cx="0" cy="1" rx="11.5" ry="10.5" fill="#ffffff" '
            'stroke="#a0a0a0" stroke-width="0.8"/>'
            '<circle cx="-4.2" cy="-1" r="1.5" fill="#202020"/>'
            '<circle cx="4.2" cy="-1" r="1.5" fill="#202020"/>'
            '<ellipse cx="0" cy="4.6" rx="4.4" ry="3.4" fill="#eeeeee"/>'
            '<ellipse cx="0" cy="3.4" rx="1.9" ry="1.3" fill="#202020"/>'
            '<path d="M-1.6 6 Q0 7.2 1.6 6" fill="none" stroke="#202020" '
            'stroke-width="0.7" stroke-linecap="round"/>'
            '<circle cx="-7.2" cy="4.2" r="1.7" fill="#ffc4cf"/>'
            '<circle cx="7.2" cy="4.2" r="1.7" fill="#ffc4cf"/></g>')


def bear_pattern(w=64, h=64):
    # Four light-blue squares; the white joints fall on the tile edges
    # half a line each side, so neighbouring tiles meet cleanly.
    body = f'<rect width="{w}" height="{h}" fill="#ffffff"/>'
    for yy in (0, 32):
        for xx in (0, 32):
            shade = "#a9dcf7" if (xx + yy) % 64 == 0 else "#bfe6fa"
            body += (f'<rect x="{xx + 1}" y="{yy + 1}" width="30" '
                     f'height="30" fill="{shade}"/>')
            body += bear_face(xx + 16, yy + 17, 1.05)
    return render_svg(svg_doc(body, (0, 0, w, h), w, h), w, h)[..., :3]


def fish(x, y, s, flip):
    sx = -s if flip else s
    return (f'<g transform="translate({x} {y}) scale({sx} {s})">'
            '<path d="M8 0 L17 -7 Q15 0 17 7 Z" fill="#8fd3f4" '
            'stroke="#7a7a7a" stroke-width="1.3" stroke-linejoin="round"/>'
            '<path d="M-14 0 Q-6 -11 7 -5 Q10 -2 10 0 Q10 2 7 5 '
            'Q-6 11 -14 0 Z" fill="#8fd3f4" stroke="#7a7a7a" '
            'stroke-width="1.3" stroke-linejoin="round"/>'
            '<path d="M-3 -7 Q1 -12 5 -5.5" fill="#b9e5fa" '
            'stroke="#7a7a7a" stroke-width="1.1"/>'
            '<path d="M-5 -5.2 Q-2 0 -5 5.2" fill="none" stroke="#7a7a7a" '
            'stroke-width="1"/>'
            '<circle cx="-9" cy="-1.5" r="2" fill="#ffffff" '
            'stroke="#7a7a7a" stroke-width="0.8"/>'
            '<circle cx="-9.4" cy="-1.5" r="1" fill="#303030"/></g>')


def fish_pattern(w=150, h=107):
    items = []
    row_h = h / 3
    for r in range(3):
        for c in range(2):
            x = 22 + 25 * r + 75 * c
            y = row_h * r + row_h / 2
            items.append((x, y, 1.45, r == 1))
    body = (f'<rect width="{w}" height="{h}" fill="#ffffff"/>'
            + wrapped(fish, items, w, h))
    return render_svg(svg_doc(body, (0, 0, w, h), w, h), w, h)[..., :3]


def apple_tile(noto, w=70, h=70):
    return over(solid(w, h, PALE_YELLOW), noto.fitted("red-apple", w, h, 7))


def star(cx, cy, r):
    pts = []
    for k in range(10):
        rr = r if k % 2 == 0 else r * 0.45
        a = -np.pi / 2 + k * np.pi / 5
        pts.append(f"{cx + rr * np.cos(a):.3f},{cy + rr * np.sin(a):.3f}")
    return (f'<polygon points="{" ".join(pts)}" fill="#c2f0d8" '
            'stroke="#6cc49e" stroke-width="1.2" stroke-linejoin="round"/>')


CAT_HEAD = (
    '<path d="M-11 -3 L-10 -14 L-3 -9 Z M11 -3 L10 -14 L3 -9 Z" '
    'fill="#8c8c8c" stroke="#5a5a5a" stroke-width="0.9" '
    'stroke-linejoin="round"/>'
    '<path d="M-9 -5 L-8.8 -11.5 L-5 -8.6 Z M9 -5 L8.8 -11.5 L5 -8.6 Z" '
    'fill="#f5b8c4"/>'
    '<ellipse cx="0" cy="0" rx="12" ry="10" fill="#9a9a9a" '
    'stroke="#5a5a5a" stroke-width="0.9"/>'
    '<ellipse cx="0" cy="4" rx="5" ry="3.6" fill="#d9d9d9"/>'
    '<circle cx="-4.6" cy="-1.4" r="1.6" fill="#202020"/>'
    '<circle cx="4.6" cy="-1.4" r="1.6" fill="#202020"/>'
    '<path d="M-1.3 2.2 L1.3 2.2 L0 3.6 Z" fill="#e07a8c"/>'
    '<path d="M-8 3 L-13 2 M-8 5 L-13 6 M8 3 L13 2 M8 5 L13 6" '
    'stroke="#4a4a4a" stroke-width="0.6"/>')

BEAR_HEAD = (
    '<circle cx="-8.5" cy="-8" r="4.6" fill="#d9b48a" stroke="#8a6440" '
    'stroke-width="0.9"/>'
    '<circle cx="8.5" cy="-8" r="4.6" fill="#d9b48a" stroke="#8a6440" '
    'stroke-width="0.9"/>'
    '<circle cx="-8.5" cy="-8" r="2.2" fill="#f0d6b6"/>'
    '<circle cx="8.5" cy="-8" r="2.2" fill="#f0d6b6"/>'
    '<ellipse cx="0" cy="1" rx="12" ry="10.5" fill="#d9b48a" '
    'stroke="#8a6440" stroke-width="0.9"/>'
    '<ellipse cx="0" cy="4.6" rx="5.2" ry="4" fill="#f3e0c6"/>'
    '<circle cx="-4.5" cy="-1" r="1.6" fill="#2a1e14"/>'
    '<circle cx="4.5" cy="-1" r="1.6" fill="#2a1e14"/>'
    '<ellipse cx="0" cy="3.3" rx="2" ry="1.4" fill="#2a1e14"/>'
    '<path d="M-1.7 5.9 Q0 7.1 1.7 5.9" fill="none" stroke="#2a1e14" '
    'stroke-width="0.7" stroke-linecap="round"/>')

HEART = ('<path d="M0 6 C-9 0 -8 -7 -3.6 -7 C-1.6 -7 -0.4 -5.6 0 -4.4 '
         'C0.4 -5.6 1.6 -7 3.6 -7 C8 -7 9 0 0 6 Z" fill="#9cd6f7" '
         'stroke="#5aa6d6" stroke-width="1"/>')


def word_tile(head_svg, extra_svg, word, colour, w=60, h=60):
    """Pale yellow tile: a word on top, a head below left, a motif
    below right (kept inside the lower right quarter)."""
    body = (f'<rect width="{w}" height="{h}" fill="#fff6c4"/>'
            f'<g transform="translate(14.5 45) scale(1.1)">{head_svg}</g>'
            + extra_svg)
    img = render_svg(svg_doc(body, (0, 0, w, h), w, h), w, h)[..., :3]
    pil = Image.fromarray(np.round(img * 255).astype(np.uint8))
    draw = ImageDraw.Draw(pil)
    font = ImageFont.truetype(FONT, 15)
    left, top, right, bottom = draw.textbbox((0, 0), word, font=font)
    x = (w - (right - left)) // 2 - left
    draw.text((x, 3 - top), word, font=font, fill=colour)
    return np.asarray(pil, dtype=np.float64) / 255.0


def cat_tile():
    return word_tile(CAT_HEAD, f'<g transform="translate(45 45) scale(1.3)">'
                     f'{HEART}</g>', "cat", (90, 90, 90))


def bear_tile():
    # The star must stay inside (30,30)-(60,60): that quarter is also cut
    # on its own and tiled at a 30 pixel step.
    img = word_tile(BEAR_HEAD, star(45, 45.6, 12.5), "Bear", (122, 80, 40))
    quarter = np.round(img[30:, 30:] * 255)
    rim = np.concatenate([quarter[0], quarter[-1], quarter[:, 0],
                          quarter[:, -1]])
    assert (rim == PALE_YELLOW).all(), "bear tile spills into the star"
    return img


# ------------------------------------------------------------ quantising

def colour_keys(pix):
    pix = pix.astype(np.int64)
    return (pix[:, 0] << 16) | (pix[:, 1] << 8) | pix[:, 2]


def median_cut(pix, n):
    """n colours for the given (k, 3) uint8 pixels, by PIL's median cut."""
    side = int(np.ceil(np.sqrt(len(pix))))
    buf = np.zeros((side * side, 3), dtype=np.uint8)
    buf[:len(pix)] = pix
    buf[len(pix):] = pix[0]
    cut = Image.fromarray(buf.reshape(side, side, 3)).quantize(
        colors=n, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    flat = cut.getpalette()[:n * 3]
    return [tuple(flat[i:i + 3]) for i in range(0, len(flat), 3)]


def kmeans(pix, start, rounds=12):
    """Refines a median cut: it spends colours by pixel count, which
    wastes many on the dark ground around the kitten."""
    pts = pix.astype(np.float64)
    cent = np.array(start, dtype=np.float64)
    for _ in range(rounds):
        lab = nearest(cent, pts)
        for k in range(len(cent)):
            members = pts[lab == k]
            if len(members):
                cent[k] = members.mean(axis=0)
    return [tuple(int(v) for v in np.round(c)) for c in cent]


def build_palette(img, fixed, photo_rects, photo_share=140):
    """Returns the palette and the indices reserved for photographs.

    Drawn art gets its common colours exactly and a median cut for its
    anti-aliased edges; the photographs get their own median cut, so
    dithering them never reaches for a colour from the drawings.
    """
    is_photo = np.zeros((H, W), dtype=bool)
    for (x0, y0, x1, y1) in photo_rects:
        is_photo[y0:y1, x0:x1] = True
    pix = np.round(img * 255).astype(np.uint8)
    art = pix[~is_photo].reshape(-1, 3)
    photos = pix[is_photo].reshape(-1, 3)

    palette = list(fixed)
    taken = set(colour_keys(np.array(fixed)).tolist())

    def add(colours, limit):
        for c in colours:
            k = (c[0] << 16) | (c[1] << 8) | c[2]
            if len(palette) >= limit:
                break
            if k not in taken:
                taken.add(k)
                palette.append(tuple(int(v) for v in c))

    keys = colour_keys(art)
    uniq, counts = np.unique(keys, return_counts=True)
    order = np.lexsort((uniq, -counts))
    common = [((int(k) >> 16) & 255, (int(k) >> 8) & 255, int(k) & 255)
              for k, c in zip(uniq[order], counts[order]) if c >= 30]
    add(common, 96)
    art_limit = 256 - photo_share
    rest = art[~np.isin(keys, np.array(sorted(taken), dtype=np.int64))]
    if len(rest):
        add(median_cut(rest, art_limit - len(palette)), art_limit)
    first_photo = len(palette)
    add(kmeans(photos, median_cut(photos, 256 - len(palette))), 256)
    while len(palette) < 256:
        palette.append((0, 0, 0))
    return np.array(palette, dtype=np.float64), first_photo


def nearest(pal, rgb):
    """Index of the nearest palette colour for each row of rgb (0..255)."""
    out = np.empty(len(rgb), dtype=np.uint8)
    for s in range(0, len(rgb), 4096):
        chunk = rgb[s:s + 4096]
        d = ((chunk[:, None, :] - pal[None, :, :]) ** 2).sum(axis=2)
        out[s:s + 4096] = d.argmin(axis=1)
    return out


def quantise(img, pal, first_photo, photo_rects):
    rgb = np.round(img * 255).reshape(-1, 3).astype(np.float64)
    idx = nearest(pal, rgb).reshape(H, W)
    # Photographs get error diffusion over their own colours; drawn art
    # must not, or the green ground would speckle.
    sub = pal[first_photo:]
    for (x0, y0, x1, y1) in photo_rects:
        buf = np.round(img[y0:y1, x0:x1] * 255).astype(np.float64)
        hh, ww = buf.shape[:2]
        for y in range(hh):
            for x in range(ww):
                old = np.clip(buf[y, x], 0, 255)
                k = int(((sub - old) ** 2).sum(axis=1).argmin())
                idx[y0 + y, x0 + x] = first_photo + k
                err = old - sub[k]
                if x + 1 < ww:
                    buf[y, x + 1] += err * 7 / 16
                if y + 1 < hh:
                    if x > 0:
                        buf[y + 1, x - 1] += err * 3 / 16
                    buf[y + 1, x] += err * 5 / 16
                    if x + 1 < ww:
                        buf[y + 1, x + 1] += err * 1 / 16
    return idx


def write_bmp8(path, idx, pal):
    h, w = idx.shape
    table = b"".join(struct.pack("<BBBB", int(b), int(g), int(r), 0)
                     for (r, g, b) in pal)
    bits = b"".join(idx[y].tobytes() for y in range(h - 1, -1, -1))
    assert w % 4 == 0
    off = 14 + 40 + len(table)
    head = struct.pack("<2sIHHI", b"BM", off + len(bits), 0, 0, off)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 0, len(bits),
                       0, 0, 256, 0)
    with open(path, "wb") as f:
        f.write(head + info + table + bits)


# ------------------------------------------------------------------ main

def paint(sheet, rect, img):
    x0, y0, x1, y1 = rect
    sheet[y0:y1, x0:x1] = img[:y1 - y0, :x1 - x0]


def build(noto):
    sheet = solid(W, H, PAPER)
    pieces = {}   # slice -> picture covering its whole copy rectangle

    def put(n, img):
        pieces[n] = img
        paint(sheet, RECTS[n], img)

    put(1, tile((40, 80, 230), (150, 180, 255), (10, 30, 130), 3, 3))
    put(2, tile((255, 255, 0), (255, 255, 190), (160, 140, 0), 3, 3))
    put(3, tile(GREEN, (0, 64, 0), (96, 208, 96), 4, 2))
    for n, name in ((8, "giraffe"), (4, "cow-face"), (5, "monkey-face"),
                    (6, "lion"), (7, "koala"), (9, "bear")):
        w, h = size(RECTS[n])
        img = solid(w, h, GREEN)
        sw, sh = size(shown(n))
        box = GIRAFFE_HEAD if name == "giraffe" else None
        img[:sh, :sw] = face(noto, name, shown(n), box)
        put(n, img)
    w, h = size(RECTS[10])
    put(10, photo(os.path.join(SKIMAGE_DATA, "coffee.png"), w, h,
                  (150, 20, 450, 362)))
    put(11, kitten())
    put(12, orange_pattern())
    put(13, apple_tile(noto))
    put(14, bear_pattern())
    put(15, fish_pattern())
    put(16, cat_tile())
    put(17, bear_tile())
    put(18, solid(40, 40, GREEN))
    put(19, tile((220, 30, 30), (255, 160, 160), (120, 0, 0), 3, 3))
    put(20, orange_bar(89, 25))

    # Rectangles lie close together; make sure no later picture spoiled
    # the visible part of an earlier one.
    for n, img in pieces.items():
        x0, y0, x1, y1 = shown(n)
        ox, oy = RECTS[n][:2]
        want = img[y0 - oy:y1 - oy, x0 - ox:x1 - ox]
        if not np.array_equal(sheet[y0:y1, x0:x1], want):
            raise SystemExit(f"slice {n} was overpainted")
    return sheet


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--noto", required=True,
                    help="folder of the npm package @iconify-json/noto")
    ap.add_argument("--out", default=OUT)
    args = ap.parse_args()
    sheet = build(Noto(args.noto))
    fixed = [GREEN, PAPER, (0, 0, 0), PALE_YELLOW]
    # Slice 10 is never shown, so the kitten gets all the photo colours.
    photos = [RECTS[11]]
    pal, first_photo = build_palette(sheet, fixed, photos)
    idx = quantise(sheet, pal, first_photo, photos)
    # The ground must come out as clGreen itself, never a neighbour.
    assert tuple(pal[idx[RECTS[18][1], RECTS[18][0]]]) == GREEN
    write_bmp8(args.out, idx, pal)


if __name__ == "__main__":
    main()
