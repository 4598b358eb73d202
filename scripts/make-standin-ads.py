#!/usr/bin/env python3
"""Draws the stand-in adverts: made-up products the ad-mediation stand-in
shows in rotation in its banners and full-screen ads (PNG, RGBA).

    python3 scripts/make-standin-ads.py [ROOT]      # default: the checkout

Each picture is drawn at the size it is shown on a 1080 x 1920 screen, with
smooth edges (scripts/smooth_canvas.py). The results are committed, in
Resources/StandIns/Ads/:

    garden.png, brewly.png, skyhop.png   856 x 684  the adverts' pictures
    garden_icon.png, ...                 160 x 160  their app icons (banners)
    card.png                             950 x 1267 the white card of a full-screen ad
    pill.png                             666 x 190  a call-to-action button (tinted)
    chip.png                             220 x 96   the skip and close buttons (tinted)
    tag.png                              80 x 50    the small "Ad" tag (tinted)
"""

import math
import os
import sys

from smooth_canvas import Canvas, mix, vertical

PIC_W, PIC_H = 856, 684


def rounded_top_mask(c, radius, colour):
    """Cuts the picture's top corners round, to sit inside the card."""
    for cx in (radius, c.w - radius):
        for y in range(radius):
            for x in range(int(cx - radius), int(cx + radius)):
                if (x < radius or x >= c.w - radius) and 0 <= x < c.w:
                    d = math.hypot(x + 0.5 - cx, y + 0.5 - radius) - radius
                    if d > -0.5:
                        k = 1.0 if d >= 0.5 else d + 0.5
                        i = (y * c.w + x) * 4
                        c.px[i + 3] = int(round(c.px[i + 3] * (1 - k)))


def garden():
    c = Canvas(PIC_W, PIC_H)
    c.rect(0, 0, PIC_W, PIC_H, vertical((150, 210, 240), (230, 244, 236), 0, PIC_H * 0.6))
    c.circle(690, 140, 70, (255, 214, 90))
    c.ellipse(200, 620, 420, 250, (120, 190, 100))
    c.ellipse(700, 650, 380, 230, (90, 165, 85))
    c.ellipse(430, 700, 520, 200, (70, 140, 72))
    # A path of pebbles.
    for i, (x, y, r) in enumerate([(300, 660, 34), (370, 600, 28), (430, 552, 24), (480, 514, 20), (520, 484, 16)]):
        c.ellipse(x, y, r * 1.4, r, (190, 186, 176))
        c.ellipse(x - r * 0.3, y - r * 0.35, r * 0.6, r * 0.3, (225, 222, 214))
    # Flowers.
    for x, y, petal in [(160, 470, (255, 120, 150)), (640, 460, (255, 200, 60)), (760, 540, (200, 120, 240))]:
        c.line(x, y, x, y + 90, 10, (60, 130, 60))
        c.ellipse(x + 22, y + 60, 22, 10, (80, 160, 70))
        for k in range(6):
            a = k * math.pi / 3
            c.circle(x + 24 * math.cos(a), y + 24 * math.sin(a), 18, petal)
        c.circle(x, y, 14, (255, 236, 140))
    rounded_top_mask(c, 36, None)
    return c


def brewly():
    c = Canvas(PIC_W, PIC_H)
    c.rect(0, 0, PIC_W, PIC_H, vertical((255, 214, 170), (250, 170, 120), 0, PIC_H))
    for x, y, r in [(110, 120, 60), (760, 200, 80), (680, 580, 50), (130, 560, 70)]:
        c.circle(x, y, r, (255, 230, 200, 140))
    # Saucer, cup and handle.
    c.ellipse(428, 580, 250, 46, (250, 250, 246))
    c.ellipse(428, 572, 200, 30, (226, 222, 214))
    c.ring(590, 420, 62, 26, (250, 250, 246))
    c.round_rect(258, 300, 340, 270, 90, (250, 250, 246))
    c.rect(258, 300, 340, 100, (250, 250, 246))
    c.ellipse(428, 302, 170, 36, (236, 232, 226))
    c.ellipse(428, 306, 150, 26, (120, 70, 40))
    c.ellipse(400, 300, 50, 8, (170, 110, 70))
    c.rect(300, 420, 256, 20, (230, 110, 80))
    # Steam.
    for x0 in (370, 430, 490):
        pts = [(x0 + 14 * math.sin(t / 6.0), 250 - t * 4) for t in range(0, 36)]
        c.polyline(pts, 14, (255, 255, 255, 170))
    # Coffee beans.
    for x, y, a in [(150, 330, 0.5), (720, 360, -0.4), (200, 420, -0.2)]:
        pts = []
        for k in range(24):
            t = k * 2 * math.pi / 24
            px, py = 34 * math.cos(t), 22 * math.sin(t)
            pts.append((x + px * math.cos(a) - py * math.sin(a), y + px * math.sin(a) + py * math.cos(a)))
        c.polygon(pts, (110, 62, 36))
        c.line(x - 26 * math.cos(a), y - 26 * math.sin(a), x + 26 * math.cos(a), y + 26 * math.sin(a), 5,
               (70, 38, 22))
    rounded_top_mask(c, 36, None)
    return c


def skyhop():
    c = Canvas(PIC_W, PIC_H)
    c.rect(0, 0, PIC_W, PIC_H, vertical((70, 150, 230), (190, 226, 250), 0, PIC_H * 0.7))
    c.circle(160, 150, 80, (255, 226, 120))
    for cx, cy, s in [(620, 150, 1.0), (250, 330, 0.8), (720, 400, 0.7)]:
        for dx, dy, r in [(-60, 10, 42), (0, -10, 56), (60, 8, 44), (0, 20, 46)]:
            c.circle(cx + dx * s, cy + dy * s, r * s, (255, 255, 255, 235))
    c.rect(0, 520, PIC_W, PIC_H - 520, vertical((40, 130, 200), (20, 90, 160), 520, PIC_H))
    for row, y in enumerate((560, 610, 655)):
        for x in range(-40 + row * 30, PIC_W + 40, 120):
            c.line(x, y, x + 50, y, 8, (255, 255, 255, 120))
    # A plane climbing to the right.
    body = [(250, 470), (560, 300), (600, 290), (610, 306), (290, 490)]
    c.polygon(body, (250, 250, 252))
    c.polygon([(420, 400), (470, 280), (505, 276), (480, 380)], (230, 236, 246))
    c.polygon([(400, 410), (330, 510), (365, 514), (450, 420)], (220, 228, 240))
    c.polygon([(560, 300), (585, 230), (606, 228), (600, 292)], (255, 190, 40))
    for k in range(4):
        c.circle(470 + k * 26, 340 - k * 14, 6, (80, 140, 210))
    rounded_top_mask(c, 36, None)
    return c


def icon(kind):
    c = Canvas(160, 160)
    if kind == "garden":
        c.round_rect(0, 0, 160, 160, 36, (80, 170, 90))
        c.ellipse(80, 130, 70, 36, (60, 130, 66))
        for k in range(6):
            a = k * math.pi / 3
            c.circle(80 + 22 * math.cos(a), 70 + 22 * math.sin(a), 17, (255, 140, 160))
        c.circle(80, 70, 13, (255, 232, 130))
    elif kind == "brewly":
        c.round_rect(0, 0, 160, 160, 36, (230, 110, 80))
        c.ring(114, 84, 18, 10, (255, 255, 255))
        c.round_rect(40, 56, 72, 64, 22, (255, 255, 255))
        c.rect(40, 56, 72, 20, (255, 255, 255))
        c.ellipse(76, 58, 34, 8, (120, 70, 40))
        c.ellipse(76, 126, 52, 10, (255, 255, 255))
    else:
        c.round_rect(0, 0, 160, 160, 36, (50, 120, 210))
        c.circle(44, 46, 20, (255, 220, 110))
        c.polygon([(30, 112), (120, 52), (134, 50), (136, 60), (44, 124)], (255, 255, 255))
        c.polygon([(80, 86), (98, 50), (110, 50), (100, 80)], (225, 235, 250))
    return c


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    out = os.path.join(root, "Resources", "StandIns", "Ads")
    os.makedirs(out, exist_ok=True)
    for name, draw in (("garden", garden), ("brewly", brewly), ("skyhop", skyhop)):
        draw().save(os.path.join(out, name + ".png"))
        icon(name).save(os.path.join(out, name + "_icon.png"))
    # White shapes the game tints: the card, the call to action, the skip
    # and close buttons, the tag.
    for name, w, h, radius in (("card", 950, 1267, 48), ("pill", 666, 190, 95), ("chip", 220, 96, 48),
                               ("tag", 80, 50, 12)):
        shape = Canvas(w, h)
        shape.round_rect(0, 0, w, h, radius, (255, 255, 255))
        shape.save(os.path.join(out, name + ".png"))

if __name__ == "__main__":
    main()
