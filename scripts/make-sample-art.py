#!/usr/bin/env python3
"""Draws the game's sample pictures as PNG files (RGBA, 8 bits a channel).

    python3 scripts/make-sample-art.py [ROOT]      # default: the checkout

Everything is drawn here from circles, ellipses, triangles and bands, with
no randomness, so the same files come out every time; the results are
committed.

    Resources/Skeletons/Corbie.png   the atlas of the sample skeleton
                                     (Corbie.skeleton.json beside it names
                                     the regions): a round blue bird
    Resources/Sprites/bing_1.png     a 64 x 32 biscuit, the sprite the
                                     equip key puts on the skeleton (the
                                     sample bundle "common/sprites" lists
                                     it by that bare name)
    Resources/Backgrounds/bg_1.png   chat background 1: dusk, soft dots
    Resources/Backgrounds/bg_2.png   chat background 2: sea, waves
    Resources/Backgrounds/icon_1.png and icon_2.png   their small pictures
"""

import math
import os
import sys

from sample_png import write_png


class Canvas:
    """Pixels with the origin at the top-left (PNG rows)."""

    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            a = c[3] / 255.0
            d = self.px[y * self.w + x]
            out_a = a + d[3] / 255.0 * (1 - a)
            if out_a <= 0:
                return
            for i in range(3):
                d[i] = int(round((c[i] * a + d[i] * (d[3] / 255.0) * (1 - a)) / out_a))
            d[3] = int(round(out_a * 255))

    def ellipse(self, cx, cy, rx, ry, c):
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
                dx, dy = (x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry
                if dx * dx + dy * dy <= 1.0:
                    self.put(x, y, c)

    def triangle(self, a, b, c, col):
        xs, ys = [a[0], b[0], c[0]], [a[1], b[1], c[1]]

        def side(p, q, r):
            return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])

        for y in range(int(min(ys)), int(max(ys)) + 1):
            for x in range(int(min(xs)), int(max(xs)) + 1):
                p = (x + 0.5, y + 0.5)
                s1, s2, s3 = side(a, b, p), side(b, c, p), side(c, a, p)
                if (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0):
                    self.put(x, y, col)

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, c)

    def write(self, path):
        write_png(path, self.w, self.h, self.px)


# The atlas: 128 x 128. Regions in Corbie.skeleton.json count from the
# bottom-left corner, so a region at top-left (x, y) of height h is at
# (x, 128 - y - h) there.
def corbie(path):
    c = Canvas(128, 128)
    # body: 64 x 64 at (0, 0)
    c.ellipse(32, 32, 30, 28, (40, 80, 170, 255))
    c.ellipse(32, 40, 18, 16, (150, 190, 240, 255))  # belly
    # head: 40 x 40 at (64, 0)
    c.ellipse(84, 20, 19, 19, (50, 95, 190, 255))
    # wing: 32 x 24 at (64, 40)
    c.ellipse(80, 52, 15, 10, (30, 60, 140, 255))
    # eye open: 12 x 12 at (104, 0)
    c.ellipse(110, 6, 5.5, 5.5, (255, 255, 255, 255))
    c.ellipse(111, 6, 2.5, 2.5, (20, 20, 20, 255))
    # eye shut: 12 x 12 at (116, 0)
    c.rect(117, 5, 127, 8, (20, 20, 20, 255))
    # beak: 16 x 12 at (104, 16)
    c.triangle((104, 16), (104, 28), (120, 22), (240, 160, 30, 255))
    # food held in the foot: 16 x 16 at (96, 40)
    c.ellipse(104, 48, 7.5, 7.5, (200, 40, 50, 255))
    c.ellipse(106, 45, 2, 2, (255, 200, 200, 255))
    # autumn body: 64 x 64 at (0, 64)
    c.ellipse(32, 96, 30, 28, (190, 90, 40, 255))
    c.ellipse(32, 104, 18, 16, (250, 200, 150, 255))
    c.write(path)


def biscuit(path):
    c = Canvas(64, 32)
    c.ellipse(32, 16, 31, 15, (200, 150, 80, 255))
    c.ellipse(32, 16, 27, 11, (225, 180, 110, 255))
    for i in range(5):
        c.ellipse(12 + i * 10, 16 + (i % 2) * 4 - 2, 2, 2, (120, 70, 30, 255))
    c.write(path)


def gradient(c, top, bottom):
    for y in range(c.h):
        t = y / (c.h - 1)
        col = tuple(int(round(top[i] + (bottom[i] - top[i]) * t)) for i in range(3)) + (255,)
        for x in range(c.w):
            c.px[y * c.w + x] = list(col)


def dusk(w, h):
    c = Canvas(w, h)
    gradient(c, (70, 50, 120), (240, 150, 120))
    step = max(8, w // 9)
    for j, y in enumerate(range(step // 2, h, step)):
        for x in range(step // 2 + (j % 2) * step // 2, w, step):
            c.ellipse(x, y, step * 0.12, step * 0.12, (255, 240, 220, 70))
    return c


def sea(w, h):
    c = Canvas(w, h)
    gradient(c, (150, 215, 240), (20, 80, 140))
    band = max(6, h // 12)
    for k, y0 in enumerate(range(band, h, band * 2)):
        for x in range(w):
            y = y0 + int(round(math.sin((x / w) * 4 * math.pi + k) * band * 0.3))
            for dy in range(max(1, band // 5)):
                c.put(x, y + dy, (255, 255, 255, 60))
    return c


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    res = os.path.join(root, "Resources")
    corbie(os.path.join(res, "Skeletons", "Corbie.png"))
    biscuit(os.path.join(res, "Sprites", "bing_1.png"))
    dusk(180, 320).write(os.path.join(res, "Backgrounds", "bg_1.png"))
    sea(180, 320).write(os.path.join(res, "Backgrounds", "bg_2.png"))
    dusk(64, 64).write(os.path.join(res, "Backgrounds", "icon_1.png"))
    sea(64, 64).write(os.path.join(res, "Backgrounds", "icon_2.png"))


if __name__ == "__main__":
    main()
