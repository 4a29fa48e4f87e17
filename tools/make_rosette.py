#!/usr/bin/env python3
"""Draws the prize rosette assets/rosette.svg.

    python3 tools/make_rosette.py

Plain Python, no packages. The drawing is made for a 161 x 169 picture:
three labels stand on the white centre, so it is a rounded oval
(a superellipse) wide enough to hold them rather than a true ellipse,
which would leave no room for the pleats. Only polygons, no filters or
CSS, so Qt's SVG Tiny renderer draws it as any browser does.
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(os.path.dirname(HERE), "assets", "rosette.svg")

W, H = 161, 169
CX, CY = 80.5, 66.0
PIECES = 42                      # 21 pink and 21 blue, alternating
PINK, BLUE, TAIL = "#FF0066", "#004CB2", "#007FE5"
LINE = 'stroke="#000000" stroke-width="0.7" stroke-linejoin="round"'

# The labels cover about (16, 32)-(142, 99) of the picture; this oval
# holds that box with a little room to spare.
CENTRE = (73.5, 56.0, 2.7)       # half width, half height, exponent
PLEAT_IN = (71.5, 54.0, 2.7)
PLEAT_OUT = (80.3, 65.0, 2.5)


def oval(t, shape, grow=1.0):
    a, b, n = shape
    c, s = math.cos(t), math.sin(t)
    x = math.copysign(abs(c) ** (2.0 / n), c) * a * grow
    y = math.copysign(abs(s) ** (2.0 / n), s) * b * grow
    return CX + x, CY + y


def points(pts):
    return " ".join(f"{x:.2f},{y:.2f}" for x, y in pts)


def tail(sign):
    """One ribbon end hanging down and outward, with a notched end."""
    def p(x, y):
        return CX + sign * x, y
    return [p(-4, 96), p(14, 96), p(52, 168), p(38, 160), p(31, 168.5)]


def even_angles(shape, count, samples=8400):
    """Parameters that cut the curve into pieces of equal length, so the
    pleats are as wide at the sides as at the top."""
    ts = [-math.pi / 2 + 2 * math.pi * i / samples for i in range(samples + 1)]
    pts = [oval(t, shape) for t in ts]
    run = [0.0]
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        run.append(run[-1] + math.hypot(x1 - x0, y1 - y0))
    out, j = [], 0
    for k in range(count * 2):
        goal = run[-1] * k / (count * 2)
        while run[j + 1] < goal:
            j += 1
        f = (goal - run[j]) / (run[j + 1] - run[j])
        out.append(ts[j] + f * (ts[j + 1] - ts[j]))
    return out + [out[0] + 2 * math.pi]


def pleat(k, ins, outs):
    """Piece k: half steps, so the fold can lean half a piece ahead."""
    i0, i1 = ins[2 * k], ins[2 * k + 2]
    o0, om, o1 = outs[2 * k + 1], outs[2 * k + 2], outs[(2 * k + 3)]
    return [oval(i0, PLEAT_IN), oval(o0, PLEAT_OUT, 0.96),
            oval(om, PLEAT_OUT), oval(o1, PLEAT_OUT, 0.96),
            oval(i1, PLEAT_IN)]


def svg():
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" version="1.2" '
           f'baseProfile="tiny" width="{W}" height="{H}" '
           f'viewBox="0 0 {W} {H}" preserveAspectRatio="none">']
    for sign in (-1, 1):
        out.append(f'<polygon points="{points(tail(sign))}" fill="{TAIL}" '
                   f'{LINE}/>')
    ins = even_angles(PLEAT_IN, PIECES)
    outs = even_angles(PLEAT_OUT, PIECES)
    outs = outs[:-1] + [t + 2 * math.pi for t in outs[:4]]
    for k in range(PIECES):
        colour = PINK if k % 2 == 0 else BLUE
        out.append(f'<polygon points="{points(pleat(k, ins, outs))}" '
                   f'fill="{colour}" {LINE}/>')
    rim = [oval(2 * math.pi * i / 240, CENTRE) for i in range(240)]
    out.append(f'<polygon points="{points(rim)}" fill="#FFFFFF" '
               'stroke="#000000" stroke-width="0.9"/>')
    out.append("</svg>\n")
    return "\n".join(out)


def main():
    with open(OUT, "w", encoding="ascii", newline="\n") as f:
        f.write(svg())


if __name__ == "__main__":
    main()
