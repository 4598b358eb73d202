#!/usr/bin/env python3
"""Draws the wood-block mode's pictures (original sample art) into
Resources/Texture/Wood/: a block, its flying look, a board cell and a lit
cell; the props' icons (bomb, rotate, refresh), the chest, the hourglass,
a coin and a button face.

    python3 scripts/make-wood-pictures.py
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sample_png import write_png  # noqa: E402
from shape_art import Painter, mix  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources", "Texture", "Wood")
S = 64


def tile(face, edge_light, edge_dark, grain, border=6):
    px = []
    for y in range(S):
        for x in range(S):
            if x < border and x < S - y:
                c = edge_light
            elif y < border:
                c = edge_light
            elif x >= S - border or y >= S - border:
                c = edge_dark
            else:
                # soft stripes of grain across the face
                t = ((y * 7 + (x * x) // 97) % 23) / 23.0
                k = 1.0 - grain * (1.0 if t < 0.18 else 0.0)
                c = tuple(int(v * k) for v in face)
            px.append(list(c) + [255])
    return px


def bomb(size=160):
    p = Painter(size, size)
    k = size / 160.0
    p.disc(80 * k, 92 * k, 56 * k, shade=((90, 92, 104), (28, 28, 36)))
    p.disc(62 * k, 74 * k, 14 * k, (255, 255, 255, 70))
    p.round_rect(66 * k, 26 * k, 94 * k, 46 * k, 5 * k, (70, 70, 80))
    p.arc(108 * k, 30 * k, 20 * k, 6 * k, 180, 270, (190, 140, 80))
    p.star(110 * k, 11 * k, 12 * k, 5 * k, (255, 200, 50), points=6)
    p.disc(110 * k, 11 * k, 4 * k, (255, 250, 220))
    return p


def arrow_head(p, x, y, angle, size, colour):
    a = math.radians(angle)
    fx, fy = math.cos(a), math.sin(a)
    nx, ny = -fy, fx
    p.polygon([(x + fx * size, y + fy * size), (x + nx * size * 0.8, y + ny * size * 0.8),
               (x - nx * size * 0.8, y - ny * size * 0.8)], colour)


def rotate_icon(size=160):
    # A block with an arrow turning round it.
    p = Painter(size, size)
    k = size / 160.0
    p.round_rect(54 * k, 54 * k, 106 * k, 106 * k, 8 * k, shade=((246, 204, 140), (196, 132, 64)))
    p.arc(80 * k, 80 * k, 52 * k, 12 * k, 200, 470, (255, 255, 255))
    a = math.radians(470)
    arrow_head(p, 80 * k + 52 * k * math.cos(a), 80 * k + 52 * k * math.sin(a), 470 + 90, 18 * k, (255, 255, 255))
    return p


def refresh_icon(size=160):
    # Three small pieces and two arrows chasing each other: new pieces.
    p = Painter(size, size)
    k = size / 160.0
    for x, y in [(58, 60), (84, 60), (58, 86)]:
        p.round_rect((x - 11) * k, (y - 11) * k, (x + 11) * k, (y + 11) * k, 3 * k,
                     shade=((246, 204, 140), (196, 132, 64)))
    p.round_rect(84 * k - 11 * k, 86 * k - 11 * k, 84 * k + 11 * k, 86 * k + 11 * k, 3 * k, (255, 255, 255, 90))
    for start in (200, 20):
        p.arc(80 * k, 80 * k, 56 * k, 11 * k, start, start + 130, (255, 255, 255))
        a = math.radians(start + 130)
        arrow_head(p, 80 * k + 56 * k * math.cos(a), 80 * k + 56 * k * math.sin(a), start + 220, 17 * k,
                   (255, 255, 255))
    return p


def chest(w=260, h=220, open_lid=False):
    p = Painter(w, h)
    wood_top, wood_bottom = (196, 118, 52), (140, 76, 30)
    band = (250, 196, 70)
    body_y = 92
    # the body: planks and two metal bands
    p.round_rect(14, body_y, w - 14, h - 10, 14, shade=(wood_top, wood_bottom))
    for y in (body_y + 40, body_y + 80):
        p.rect(22, y, w - 22, y + 3, (110, 60, 24, 160))
    for x in (40, w - 64):
        p.rect(x, body_y, x + 24, h - 10, band)
    if open_lid:
        p.round_rect(20, 30, w - 20, body_y + 6, 14, shade=((120, 66, 26), (90, 48, 18)))
        p.ellipse(w / 2, body_y - 6, w / 2 - 40, 26, (255, 214, 90))
        for cx, cy in [(w / 2 - 50, body_y - 16), (w / 2, body_y - 26), (w / 2 + 46, body_y - 14)]:
            p.disc(cx, cy, 20, shade=((255, 230, 120), (230, 160, 30)))
    else:
        # the lid: a rounded top over the body
        p.round_rect(10, 28, w - 10, body_y + 12, 40, shade=((214, 138, 66), (160, 92, 40)))
        p.rect(12, body_y + 2, w - 12, body_y + 14, (120, 66, 26))
        for x in (40, w - 64):
            p.round_rect(x, 28, x + 24, body_y + 14, 6, band)
    # the lock
    p.round_rect(w / 2 - 24, body_y - 14, w / 2 + 24, body_y + 42, 8, shade=((255, 224, 110), (220, 150, 30)))
    p.disc(w / 2, body_y + 10, 7, (90, 50, 20))
    p.rect(w / 2 - 3, body_y + 12, w / 2 + 3, body_y + 28, (90, 50, 20))
    return p


def hourglass(w=120, h=200):
    # The glass's frame: two caps and two posts; the sand is the HUD's meter.
    p = Painter(w, h)
    wood = ((200, 130, 62), (140, 80, 34))
    p.round_rect(4, 2, w - 4, 22, 8, shade=wood)
    p.round_rect(4, h - 22, w - 4, h - 2, 8, shade=wood)
    for x in (10, w - 20):
        p.round_rect(x, 18, x + 10, h - 18, 4, (160, 96, 44))
    return p


def glass(w=120, h=200, backdrop=(92, 59, 36)):
    # The bulbs' outline, drawn over the sand: outside the bulbs the HUD's
    # backdrop hides the square meter, so the sand takes the glass's shape.
    p = Painter(w, h)
    cx = w / 2
    left = [(24, 24), (24, 60), (cx - 6, h / 2 - 4), (cx - 6, h / 2 + 4), (24, h - 60), (24, h - 24)]
    right = [(w - x, y) for x, y in left]
    p.polygon([(16, 20)] + left[1:-1] + [(16, h - 20)], backdrop)
    p.polygon([(w - 16, 20)] + right[1:-1] + [(w - 16, h - 20)], backdrop)
    p.rect(16, 14, w - 16, 25, backdrop)
    p.rect(16, h - 25, w - 16, h - 14, backdrop)
    p.polyline(left, 5, (255, 250, 235, 230))
    p.polyline(right, 5, (255, 250, 235, 230))
    return p


def coin(size=96):
    p = Painter(size, size)
    k = size / 96.0
    p.disc(48 * k, 48 * k, 44 * k, (196, 120, 20))
    p.disc(48 * k, 46 * k, 42 * k, shade=((255, 226, 100), (240, 170, 30)))
    p.ring(48 * k, 46 * k, 30 * k, 4 * k, (210, 140, 20))
    p.star(48 * k, 47 * k, 18 * k, 8 * k, (255, 246, 190))
    return p


def hourglass_full(w=140, h=230):
    # The hourglass panel's glass: sand running from the top bulb to the bottom.
    p = Painter(w, h)
    cx = w / 2
    wood = ((200, 130, 62), (140, 80, 34))
    top = [(26, 26), (w - 26, 26), (w - 26, 70), (cx + 7, h / 2 - 4), (cx + 7, h / 2 + 4), (w - 26, h - 70),
           (w - 26, h - 26), (26, h - 26), (26, h - 70), (cx - 7, h / 2 + 4), (cx - 7, h / 2 - 4), (26, 70)]
    p.polygon(top, (230, 244, 255, 120))
    p.polygon([(44, 62), (w - 44, 62), (cx + 4, h / 2 - 4), (cx - 4, h / 2 - 4)], (244, 190, 70))
    p.rect(cx - 2.5, h / 2 - 6, cx + 2.5, h - 40, (244, 190, 70))
    p.polygon([(28, h - 28), (w - 28, h - 28), (w - 28, h - 60), (cx, h - 92), (28, h - 60)], (244, 190, 70))
    p.polyline(top + [top[0]], 5, (255, 250, 235, 230))
    p.round_rect(6, 4, w - 6, 28, 9, shade=wood)
    p.round_rect(6, h - 28, w - 6, h - 4, 9, shade=wood)
    for x in (12, w - 24):
        p.round_rect(x, 24, x + 12, h - 24, 4, (160, 96, 44))
    return p


def sparkle(size=200):
    # Four-pointed stars round a soft light: an effect that flashes once.
    p = Painter(size, size)
    c = size / 2
    for r, a in [(0.46, 40), (0.34, 70), (0.22, 110)]:
        p.disc(c, c, size * r, (255, 226, 120, a))
    for x, y, r in [(0.5, 0.5, 0.3), (0.24, 0.3, 0.12), (0.76, 0.26, 0.1), (0.72, 0.76, 0.13), (0.26, 0.72, 0.09)]:
        p.star(x * size, y * size, r * size, r * size * 0.28, (255, 250, 220), points=4)
    return p


def glow(size=500):
    # Rays behind a panel's prize.
    p = Painter(size, size)
    c = size / 2
    for k in range(12):
        a0, a1 = math.radians(k * 30 - 6), math.radians(k * 30 + 6)
        p.polygon([(c, c), (c + c * math.cos(a0), c + c * math.sin(a0)), (c + c * math.cos(a1), c + c * math.sin(a1))],
                  (255, 236, 150, 60))
    for r, a in [(0.5, 30), (0.36, 50), (0.24, 70)]:
        p.disc(c, c, size * r, (255, 230, 140, a))
    return p


def bubble(w, h, tail=0):
    # A rounded speech bubble; with a tail, it points down at what it explains.
    p = Painter(w, h + tail)
    if tail:
        p.polygon([(w / 2 - tail, h - 4), (w / 2 + tail, h - 4), (w / 2, h + tail - 2)], (220, 200, 170))
        p.polygon([(w / 2 - tail + 5, h - 8), (w / 2 + tail - 5, h - 8), (w / 2, h + tail - 8)], (255, 248, 232))
    p.round_rect(0, 0, w, h, min(36, h / 2), (220, 200, 170))
    p.round_rect(3, 3, w - 3, h - 3, min(33, h / 2 - 3), (255, 248, 232))
    return p


def blast(size=256):
    # The bomb's explosion: a jagged burst, orange outside and yellow inside.
    p = Painter(size, size)
    c = size / 2
    p.star(c, c, c * 0.98, c * 0.62, (240, 110, 40, 230), points=12)
    p.star(c, c, c * 0.74, c * 0.46, (255, 190, 60), points=10, turn=-72)
    p.disc(c, c, c * 0.36, (255, 240, 170))
    return p


def main():
    os.makedirs(OUT, exist_ok=True)
    write_png(os.path.join(OUT, "block.png"), S, S, tile((222, 160, 86), (246, 204, 140), (150, 96, 44), 0.12))
    write_png(os.path.join(OUT, "block_fly.png"), S, S, tile((240, 196, 120), (255, 230, 180), (170, 120, 60), 0.08))
    write_png(os.path.join(OUT, "ground.png"), S, S, tile((92, 58, 34), (112, 74, 46), (64, 38, 20), 0.05, 3))
    write_png(os.path.join(OUT, "ground_light.png"), S, S, tile((150, 120, 70), (180, 150, 96), (110, 80, 44), 0.05, 3))
    bomb().write(os.path.join(OUT, "bomb.png"))
    blast().write(os.path.join(OUT, "blast.png"))
    rotate_icon().write(os.path.join(OUT, "prop_rotate.png"))
    refresh_icon().write(os.path.join(OUT, "prop_refresh.png"))
    chest().write(os.path.join(OUT, "chest.png"))
    chest(open_lid=True).write(os.path.join(OUT, "chest_open.png"))
    hourglass().write(os.path.join(OUT, "hourglass.png"))
    glass().write(os.path.join(OUT, "hourglass_glass.png"))
    coin().write(os.path.join(OUT, "coin.png"))
    hourglass_full().write(os.path.join(OUT, "hourglass_full.png"))
    sparkle().write(os.path.join(OUT, "sparkle.png"))
    glow().write(os.path.join(OUT, "glow.png"))
    bubble(720, 150).write(os.path.join(OUT, "bubble.png"))
    bubble(300, 90).write(os.path.join(OUT, "bubble_small.png"))


if __name__ == "__main__":
    main()
