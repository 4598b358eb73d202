#!/usr/bin/env python3
"""Draws the mini-games' pictures (original sample art, plain shapes) into
Resources/Texture/MiniGame/: a white disc to tint (the alarm clock's body,
face and bells) and the three app icons of app order.

    python3 scripts/make-minigame-pictures.py

Edges are smoothed by sampling each pixel four times; the files are
committed, so run it again only after changing a drawing here.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sample_png import write_png  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources", "Texture", "MiniGame")
WHITE = (255, 255, 255)
SUB = ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75))


def draw(size, colour_at):
    """colour_at(x, y) -> (r, g, b) or None, x and y in 0..1 from the top-left."""
    px = []
    for py in range(size):
        for qx in range(size):
            hits = []
            for sx, sy in SUB:
                c = colour_at((qx + sx) / size, (py + sy) / size)
                if c is not None:
                    hits.append(c)
            if not hits:
                px.append([0, 0, 0, 0])
                continue
            rgb = [sum(c[i] for c in hits) // len(hits) for i in range(3)]
            px.append(rgb + [255 * len(hits) // len(SUB)])
    return px


def in_disc(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def in_rounded_square(x, y, margin, radius):
    lo, hi = margin + radius, 1 - margin - radius
    dx = max(lo - x, 0, x - hi)
    dy = max(lo - y, 0, y - hi)
    return dx * dx + dy * dy <= radius * radius


def in_box(x, y, x0, y0, x1, y1):
    return x0 <= x <= x1 and y0 <= y <= y1


def near_segment(x, y, ax, ay, bx, by, width):
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
    return math.hypot(x - ax - t * vx, y - ay - t * vy) <= width / 2


def icon(top, bottom, glyph):
    """A rounded square shaded from `top` to `bottom` with a white glyph."""
    def colour_at(x, y):
        if not in_rounded_square(x, y, 0.04, 0.2):
            return None
        if glyph(x, y):
            return WHITE
        return tuple(int(top[i] + (bottom[i] - top[i]) * y) for i in range(3))
    return colour_at


def mail(x, y):
    # An envelope: its outline and the flap's two edges.
    outline = in_box(x, y, 0.2, 0.3, 0.8, 0.7) and not in_box(x, y, 0.25, 0.35, 0.75, 0.65)
    return outline or near_segment(x, y, 0.22, 0.33, 0.5, 0.53, 0.05) or near_segment(x, y, 0.78, 0.33, 0.5, 0.53, 0.05)


def camera(x, y):
    # A body with a lens ring and a button on top.
    body = in_box(x, y, 0.18, 0.32, 0.82, 0.74) or in_box(x, y, 0.36, 0.24, 0.56, 0.33)
    lens = in_disc(x, y, 0.5, 0.53, 0.15) and not in_disc(x, y, 0.5, 0.53, 0.09)
    hole = in_disc(x, y, 0.5, 0.53, 0.2)
    return (body and not hole) or lens


def music(x, y):
    # Two notes joined by a beam.
    heads = in_disc(x, y, 0.34, 0.7, 0.09) or in_disc(x, y, 0.66, 0.64, 0.09)
    stems = in_box(x, y, 0.39, 0.26, 0.44, 0.7) or in_box(x, y, 0.71, 0.2, 0.76, 0.64)
    beam = near_segment(x, y, 0.41, 0.29, 0.735, 0.23, 0.09)
    return heads or stems or beam


def main():
    os.makedirs(OUT, exist_ok=True)
    write_png(os.path.join(OUT, "disc.png"), 256, 256,
              draw(256, lambda x, y: WHITE if in_disc(x, y, 0.5, 0.5, 0.5) else None))
    pictures = {
        "app_mail": icon((90, 170, 250), (30, 100, 220), mail),
        "app_camera": icon((120, 120, 135), (60, 60, 72), camera),
        "app_music": icon((255, 110, 140), (220, 40, 90), music),
    }
    for name, colour_at in pictures.items():
        write_png(os.path.join(OUT, name + ".png"), 160, 160, draw(160, colour_at))


if __name__ == "__main__":
    main()
