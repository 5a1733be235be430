#!/usr/bin/env python3
"""Draws the desktop icons from the game's own shield (the starting skin's plate and rim, the
shape of the shop's shield icons) on a dark rounded tile, at every hicolor size a desktop asks
for, and checks that each one reads at its size: the shield is there, whole and centred.

    python3 tools/icons.py [OUT_DIR]    (default: packaging/icons/hicolor)

Python 3 standard library only.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import pngfile  # noqa: E402  the one PNG writer
import economy  # noqa: E402  (the shield's colours live there)

SIZES = [16, 24, 32, 48, 64, 128, 256, 512]
TILE = (0.09, 0.12, 0.20)
NAME, PLATE, RIM = economy.SKINS[economy.START_SKIN]


def coverage(x, y, x0, y0, x1, y1, r, edge):
    """Coverage (0..1) of a rounded rectangle in design units, with a soft edge one pixel wide."""
    qx = abs(x - (x0 + x1) / 2) - ((x1 - x0) / 2 - r)
    qy = abs(y - (y0 + y1) / 2) - ((y1 - y0) / 2 - r)
    d = math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return max(0.0, min(1.0, 0.5 - d / edge))


def over(dst, src, a):
    return tuple(d + (s - d) * a for d, s in zip(dst, src))


def draw(size):
    """RGBA rows of the icon; the design is a 128-unit square."""
    k = 128.0 / size
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            x, y = (px + 0.5) * k, (py + 0.5) * k
            tile = coverage(x, y, 4, 4, 124, 124, 26, k)
            col = TILE
            # The shield as the shop draws it: the rim, the plate inside it and the ridge
            # down its middle, bowed by the plate's curve.
            yb = y - 7 * math.cos(math.pi * (x - 64) / 100)
            col = over(col, RIM, coverage(x, yb, 22, 14, 106, 112, 10, k))
            col = over(col, PLATE, coverage(x, yb, 30, 22, 98, 104, 5, k))
            col = over(col, RIM, max(0.0, min(1.0, 0.5 - (abs(x - 64) - 2.5) / k)) *
                       coverage(x, yb, 30, 22, 98, 104, 5, k))
            row.append((*col, tile))
        pixels.append(row)
    return pixels


def write_png(path, pixels):
    size = len(pixels)
    pngfile.write_rgba(path, size, size, lambda x, y: pixels[int(y)][int(x)])


def check(size, pixels):
    """What a player would notice: an empty or off-centre icon, or a shield lost in the tile."""
    problems = []
    plate = [(x, y) for y, row in enumerate(pixels) for x, p in enumerate(row)
             if p[3] > 0.5 and sum(abs(a - b) for a, b in zip(p[:3], PLATE)) < 0.15]
    if len(plate) < 0.15 * size * size:
        problems.append("%d px: the shield covers %.0f%% of the icon (want at least 15%%)"
                        % (size, 100.0 * len(plate) / (size * size)))
    elif abs(sum(x for x, _ in plate) / len(plate) - (size - 1) / 2) > max(1.0, size / 32):
        problems.append("%d px: the shield is not centred" % size)
    if pixels[size // 2][size // 2][3] < 0.99 or pixels[0][0][3] > 0.5:
        problems.append("%d px: the tile is not opaque inside and clear at the corners" % size)
    return problems


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "packaging", "icons",
                                                             "hicolor")
    problems = []
    for size in SIZES:
        pixels = draw(size)
        problems += check(size, pixels)
        write_png(os.path.join(out, "%dx%d" % (size, size), "apps", "aegis.png"), pixels)
    for p in problems:
        print("icons: " + p, file=sys.stderr)
    print("wrote %d icons (%s shield) to %s" % (len(SIZES), NAME, os.path.normpath(out)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
