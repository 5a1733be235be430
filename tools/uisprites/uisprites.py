#!/usr/bin/env python3
"""Draws the UI toolkit's basic shapes as PNGs (Python 3 standard library only): a rounded
panel for 9-slicing, a circle, a soft shadow, a pointing hand (the tutorial's hint)
and a tick (finished levels). White, so images tint them with their colour.

    tools/uisprites/uisprites.py [OUT_DIR]    (default: assets/Textures/UI)
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import pngfile  # noqa: E402  the one PNG writer


def png(path, width, height, alpha_at):
    """Writes white RGBA pixels whose alpha is alpha_at(x, y) in 0..1 (y from the top)."""
    pngfile.write_rgba(path, width, height, lambda x, y: (1.0, 1.0, 1.0, alpha_at(x, y)))


def rounded_distance(x, y, w, h, r):
    """Signed distance to a rounded rectangle filling w × h (negative inside)."""
    qx = abs(x - w / 2) - (w / 2 - r)
    qy = abs(y - h / 2) - (h / 2 - r)
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - r


def capsule_distance(x, y, x0, y0, x1, y1, r):
    """Signed distance to a capsule from (x0, y0) to (x1, y1) of radius r."""
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) - r


def hand_distance(x, y):
    """A hand pointing up, index finger raised: palm, three folded fingers, thumb, index."""
    palm = rounded_distance(x - 22, y - 78, 84, 70, 22)
    index = capsule_distance(x, y, 46, 20, 46, 92, 13)
    folded = min(capsule_distance(x, y, 66 + 16 * i, 82, 66 + 16 * i, 100, 9) for i in range(3))
    thumb = capsule_distance(x, y, 30, 112, 14, 92, 11)
    return min(palm, index, folded, thumb)


def check_distance(x, y):
    """A tick: two strokes meeting low left of the middle."""
    return min(capsule_distance(x, y, 28, 66, 52, 90, 10), capsule_distance(x, y, 52, 90, 100, 38, 10))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "assets", "Textures", "UI")
    os.makedirs(out, exist_ok=True)
    # Corner radius 48 px in a 128 px square: slice borders of 56 keep the corners whole.
    png(os.path.join(out, "RoundedPanel.png"), 128, 128,
        lambda x, y: 0.5 - rounded_distance(x, y, 128, 128, 48))
    png(os.path.join(out, "Circle.png"), 128, 128,
        lambda x, y: 0.5 - (math.hypot(x - 64, y - 64) - 63))
    # A blurred rounded rectangle: 24 px of soft edge around a 48 px radius.
    png(os.path.join(out, "SoftShadow.png"), 160, 160,
        lambda x, y: 0.55 * (1 - min(1.0, max(0.0, (rounded_distance(x, y, 160, 160, 72) + 24) / 24)) ** 2))
    # Grown by 5 px, so the fingers still read at small sizes.
    png(os.path.join(out, "Hand.png"), 128, 160,
        lambda x, y: 0.5 - (hand_distance(x, y) - 5))
    png(os.path.join(out, "Check.png"), 128, 128, lambda x, y: 0.5 - check_distance(x, y))
    print("wrote RoundedPanel.png, Circle.png, SoftShadow.png, Hand.png, Check.png to " + os.path.normpath(out))


if __name__ == "__main__":
    main()
