#!/usr/bin/env python3
"""Draws the chat levels' head icons and pictures as PNG files (RGBA).

    python3 scripts/make-sample-pictures.py [OUT_DIR]     # default: Resources/Texture

Every picture is built here from circles, ellipses, rectangles and
polygons, each edge smoothed with 4 x 4 samples per pixel; nothing is
random, so the same files come out every time. The results are committed.

    head_player, head_mia, head_otto, head_june, head_grandma, head_leo,
    head_robot                      96 x 96 round head icons
    pic_coat, pic_cake, pic_heart, pic_map, pic_beach, pic_egg, pic_cat,
    pic_ladder                      240 x 180 chat pictures
"""

import math
import os
import sys

from sample_png import write_png

SAMPLES = 4


class Canvas:
    def __init__(self, w, h, background=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(background) for _ in range(w * h)]

    def shape(self, inside, bounds, colour):
        """Blends `colour` over every pixel by the share of its samples inside."""
        x0, y0, x1, y1 = bounds
        x0, y0 = max(0, int(math.floor(x0))), max(0, int(math.floor(y0)))
        x1, y1 = min(self.w, int(math.ceil(x1)) + 1), min(self.h, int(math.ceil(y1)) + 1)
        r, g, b = colour[:3]
        a = colour[3] / 255.0 if len(colour) > 3 else 1.0
        step = 1.0 / SAMPLES
        for y in range(y0, y1):
            for x in range(x0, x1):
                hits = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        if inside(x + (sx + 0.5) * step, y + (sy + 0.5) * step):
                            hits += 1
                if hits == 0:
                    continue
                k = a * hits / (SAMPLES * SAMPLES)
                p = self.px[y * self.w + x]
                out_a = k + p[3] / 255.0 * (1 - k)
                if out_a <= 0:
                    continue
                for i, c in enumerate((r, g, b)):
                    p[i] = int(round((c * k + p[i] * (p[3] / 255.0) * (1 - k)) / out_a))
                p[3] = int(round(out_a * 255))

    def ellipse(self, cx, cy, rx, ry, colour):
        self.shape(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0,
                   (cx - rx, cy - ry, cx + rx, cy + ry), colour)

    def circle(self, cx, cy, r, colour):
        self.ellipse(cx, cy, r, r, colour)

    def rect(self, x, y, w, h, colour, radius=0):
        def inside(px, py):
            if not (x <= px <= x + w and y <= py <= y + h):
                return False
            if radius <= 0:
                return True
            dx = max(x + radius - px, 0, px - (x + w - radius))
            dy = max(y + radius - py, 0, py - (y + h - radius))
            return dx * dx + dy * dy <= radius * radius
        self.shape(inside, (x, y, x + w, y + h), colour)

    def polygon(self, points, colour):
        def inside(px, py):
            odd = False
            n = len(points)
            for i in range(n):
                (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
                if (ay > py) != (by > py) and px < (bx - ax) * (py - ay) / (by - ay) + ax:
                    odd = not odd
            return odd
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        self.shape(inside, (min(xs), min(ys), max(xs), max(ys)), colour)

    def line(self, ax, ay, bx, by, width, colour):
        """A thick segment with round ends."""
        half = width / 2.0
        dx, dy = bx - ax, by - ay
        length2 = dx * dx + dy * dy or 1.0

        def inside(px, py):
            t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
            qx, qy = ax + t * dx - px, ay + t * dy - py
            return qx * qx + qy * qy <= half * half
        self.shape(inside, (min(ax, bx) - half, min(ay, by) - half, max(ax, bx) + half, max(ay, by) + half), colour)

    def save(self, path):
        write_png(path, self.w, self.h, self.px)


# ---- head icons ------------------------------------------------------------

SKIN = [(244, 204, 170), (214, 160, 120), (160, 110, 78), (250, 220, 196)]


def face(c, skin, eyes=(40, 40, 40), smile=True):
    c.circle(48, 52, 26, skin)
    c.circle(39, 50, 3.2, eyes)
    c.circle(57, 50, 3.2, eyes)
    c.ellipse(33, 58, 4, 2.5, (240, 140, 140, 120))
    c.ellipse(63, 58, 4, 2.5, (240, 140, 140, 120))
    if smile:
        c.shape(lambda x, y: (x - 48) ** 2 + (y - 58) ** 2 <= 64 and y > 59 and (x - 48) ** 2 + (y - 56) ** 2 >= 25,
                (38, 56, 58, 67), (150, 60, 60))


def head(background, draw):
    c = Canvas(96, 96)
    c.circle(48, 48, 47, background)
    draw(c)
    # Keep everything inside the round icon.
    for y in range(96):
        for x in range(96):
            if (x + 0.5 - 48) ** 2 + (y + 0.5 - 48) ** 2 > 47.5 ** 2:
                c.px[y * 96 + x] = [0, 0, 0, 0]
    return c


def head_player(c):
    c.ellipse(48, 98, 30, 20, (70, 110, 200))
    face(c, SKIN[0])
    c.ellipse(48, 32, 27, 14, (90, 60, 40))
    c.rect(22, 32, 8, 16, (90, 60, 40), 3)


def head_mia(c):
    c.ellipse(48, 56, 33, 34, (200, 90, 40))  # hair behind
    c.ellipse(48, 98, 30, 20, (240, 200, 60))
    face(c, SKIN[3])
    c.ellipse(48, 30, 26, 12, (200, 90, 40))
    c.circle(74, 30, 7, (230, 80, 120))


def head_otto(c):
    c.ellipse(48, 98, 30, 20, (60, 150, 90))
    face(c, SKIN[1])
    c.rect(24, 22, 48, 14, (40, 40, 60), 4)  # cap
    c.rect(44, 30, 36, 6, (40, 40, 60), 3)
    c.ellipse(48, 68, 14, 5, (90, 60, 40))  # moustache


def head_june(c):
    c.ellipse(48, 98, 30, 20, (150, 80, 180))
    face(c, SKIN[2])
    c.circle(48, 26, 14, (30, 24, 24))  # bun
    c.ellipse(48, 36, 26, 10, (30, 24, 24))
    c.rect(30, 46, 36, 9, (30, 30, 30, 200), 4)  # sunglasses
    c.line(30, 48, 66, 48, 2, (30, 30, 30))


def head_grandma(c):
    c.ellipse(48, 98, 30, 20, (190, 70, 90))
    c.ellipse(48, 40, 30, 20, (225, 225, 230))
    face(c, SKIN[0])
    c.circle(39, 50, 7, (120, 120, 140))
    c.circle(39, 50, 5, SKIN[0])
    c.circle(57, 50, 7, (120, 120, 140))
    c.circle(57, 50, 5, SKIN[0])
    c.circle(39, 50, 2.6, (40, 40, 40))
    c.circle(57, 50, 2.6, (40, 40, 40))
    c.ellipse(48, 28, 24, 10, (225, 225, 230))


def head_leo(c):
    c.ellipse(48, 98, 30, 20, (230, 130, 40))
    face(c, SKIN[1])
    for i in range(7):
        c.polygon([(24 + i * 8, 38), (28 + i * 8, 20), (32 + i * 8, 38)], (40, 30, 20))


def head_robot(c):
    c.line(48, 10, 48, 24, 3, (120, 130, 140))
    c.circle(48, 10, 5, (240, 80, 60))
    c.rect(22, 24, 52, 46, (170, 185, 200), 8)
    c.rect(28, 34, 40, 20, (40, 50, 70), 5)
    c.circle(39, 44, 5, (120, 230, 255))
    c.circle(57, 44, 5, (120, 230, 255))
    for i in range(4):
        c.rect(32 + i * 9, 60, 5, 5, (80, 90, 100))
    c.rect(34, 72, 28, 18, (150, 165, 180), 4)


HEADS = {
    "head_player": ((120, 180, 240), head_player),
    "head_mia": ((250, 220, 150), head_mia),
    "head_otto": ((180, 220, 190), head_otto),
    "head_june": ((240, 190, 210), head_june),
    "head_grandma": ((200, 200, 240), head_grandma),
    "head_leo": ((160, 210, 230), head_leo),
    "head_robot": ((60, 70, 90), head_robot),
}

# ---- chat pictures ---------------------------------------------------------


def picture(background):
    return Canvas(240, 180, background + (255,))


def pic_coat():
    c = picture((236, 230, 220))
    c.polygon([(80, 30), (160, 30), (190, 160), (50, 160)], (150, 90, 60))
    c.polygon([(80, 30), (60, 40), (30, 120), (50, 125), (78, 60)], (130, 78, 50))
    c.polygon([(160, 30), (180, 40), (210, 120), (190, 125), (162, 60)], (130, 78, 50))
    c.polygon([(100, 30), (120, 70), (140, 30)], (236, 230, 220))
    c.line(120, 70, 120, 160, 3, (110, 64, 40))
    for y in (90, 115, 140):
        c.circle(112, y, 4, (60, 40, 30))
    c.rect(130, 110, 36, 30, (120, 70, 44), 4)  # pocket
    c.ellipse(150, 134, 8, 5, (40, 28, 22))  # the hole
    c.line(152, 145, 158, 160, 2, (200, 170, 60))  # a key slipping out
    c.circle(160, 164, 5, (200, 170, 60))
    return c


def pic_cake():
    c = picture((255, 236, 240))
    c.ellipse(120, 150, 90, 14, (220, 220, 230))
    c.rect(50, 100, 140, 48, (240, 170, 190), 10)
    c.rect(70, 64, 100, 42, (250, 230, 180), 10)
    for i in range(6):
        c.circle(62 + i * 23, 102, 10, (255, 250, 250))
    for i, x in enumerate((95, 120, 145)):
        c.rect(x - 3, 36, 6, 28, [(120, 180, 240), (250, 200, 80), (150, 220, 150)][i], 2)
        c.ellipse(x, 30, 4, 7, (255, 170, 40))
    for x in range(60, 190, 22):
        c.circle(x, 128, 4, (200, 80, 120))
    return c


def pic_heart():
    c = picture((250, 240, 250))
    def inside(x, y):
        u, v = (x - 120) / 60.0, (90 - y) / 60.0 + 0.25
        return (u * u + v * v - 1) ** 3 - u * u * v ** 3 <= 0
    c.shape(inside, (40, 20, 200, 170), (230, 60, 90))
    c.ellipse(96, 62, 12, 8, (255, 255, 255, 110))
    return c


def pic_map():
    c = picture((200, 225, 200))
    c.polygon([(30, 30), (90, 20), (150, 30), (210, 20), (210, 155), (150, 165), (90, 155), (30, 165)], (245, 235, 200))
    c.polygon([(90, 20), (150, 30), (150, 165), (90, 155)], (235, 222, 180))
    c.ellipse(170, 60, 24, 16, (140, 190, 230))  # a lake
    pts = [(50, 140), (80, 120), (100, 128), (130, 100), (150, 110), (175, 80)]
    for (ax, ay), (bx, by) in zip(pts, pts[1:]):
        steps = 5
        for s in range(steps):
            if s % 2 == 0:
                t0, t1 = s / steps, (s + 1) / steps
                c.line(ax + (bx - ax) * t0, ay + (by - ay) * t0, ax + (bx - ax) * t1, ay + (by - ay) * t1, 3, (200, 60, 60))
    c.line(60, 50, 76, 66, 4, (200, 60, 60))  # the X
    c.line(76, 50, 60, 66, 4, (200, 60, 60))
    c.polygon([(195, 130), (188, 150), (195, 145), (202, 150)], (60, 60, 60))  # north arrow
    return c


def pic_beach():
    c = picture((150, 205, 245))
    c.circle(190, 40, 22, (255, 220, 90))
    c.rect(0, 90, 240, 50, (50, 140, 200))
    for x in range(0, 240, 30):
        c.ellipse(x + 15, 92, 16, 4, (220, 240, 255, 160))
    c.polygon([(0, 130), (240, 115), (240, 180), (0, 180)], (240, 215, 150))
    c.line(60, 175, 70, 110, 5, (140, 100, 60))  # umbrella
    c.shape(lambda x, y: (x - 70) ** 2 + (y - 112) ** 2 <= 34 ** 2 and y < 112, (36, 78, 104, 112), (230, 80, 80))
    c.ellipse(150, 160, 20, 6, (250, 120, 160))
    return c


def pic_egg():
    c = picture((230, 240, 220))
    c.ellipse(120, 150, 60, 10, (190, 200, 180))
    c.circle(120, 95, 52, (250, 250, 250))
    for i in range(5):
        for j in range(5):
            x, y = 86 + i * 17 + (j % 2) * 8, 62 + j * 16
            if (x - 120) ** 2 + (y - 95) ** 2 < 44 ** 2:
                c.circle(x, y, 4, (215, 215, 220))
    c.rect(176, 40, 6, 110, (200, 200, 210))  # a golf tee's pin
    c.polygon([(182, 40), (210, 50), (182, 60)], (230, 60, 60))
    return c


def pic_cat():
    c = picture((40, 50, 90))
    c.circle(200, 36, 16, (250, 245, 210))
    for x, y in ((30, 30), (70, 18), (120, 40), (150, 15)):
        c.circle(x, y, 2, (250, 250, 230))
    c.polygon([(0, 180), (0, 120), (120, 70), (240, 120), (240, 180)], (160, 70, 60))
    for k in range(1, 5):
        c.line(0, 120 + k * 15, 240, 120 + k * 15, 2, (130, 55, 48))
    c.rect(160, 70, 24, 40, (120, 110, 110))  # chimney
    # The cat at the top of the roof.
    c.ellipse(120, 66, 20, 14, (30, 30, 30))
    c.circle(108, 50, 11, (30, 30, 30))
    c.polygon([(99, 44), (101, 32), (107, 41)], (30, 30, 30))
    c.polygon([(109, 41), (115, 32), (117, 44)], (30, 30, 30))
    c.circle(104, 49, 2.2, (250, 220, 80))
    c.circle(112, 49, 2.2, (250, 220, 80))
    c.line(138, 66, 152, 44, 4, (30, 30, 30))
    return c


def pic_ladder():
    c = picture((215, 235, 250))
    c.rect(0, 150, 240, 30, (120, 180, 90))
    c.rect(150, 30, 90, 130, (230, 200, 160))  # a wall
    c.polygon([(140, 30), (240, 0), (240, 30)], (160, 70, 60))
    c.line(70, 175, 150, 30, 6, (180, 120, 60))
    c.line(100, 175, 180, 30, 6, (180, 120, 60))
    for k in range(1, 9):
        t = k / 9.0
        ax, ay = 70 + 80 * t, 175 - 145 * t
        c.line(ax, ay, ax + 30, ay, 4, (160, 100, 50))
    return c


PICTURES = {
    "pic_coat": pic_coat, "pic_cake": pic_cake, "pic_heart": pic_heart, "pic_map": pic_map,
    "pic_beach": pic_beach, "pic_egg": pic_egg, "pic_cat": pic_cat, "pic_ladder": pic_ladder,
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "Resources", "Texture")
    os.makedirs(out, exist_ok=True)
    for name, (background, draw) in HEADS.items():
        head(background, draw).save(os.path.join(out, name + ".png"))
    for name, draw in PICTURES.items():
        draw().save(os.path.join(out, name + ".png"))


if __name__ == "__main__":
    main()
