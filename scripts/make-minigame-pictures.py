#!/usr/bin/env python3
"""Draws the mini-games' pictures (original sample art, plain shapes) into
Resources/Texture/MiniGame/: a white disc to tint, the three app icons of
app order, the alarm clock, a tap's burst, the pointing hand of the cues and
photo charging's phone, charger, book and sticker.

    python3 scripts/make-minigame-pictures.py

Edges are smoothed by sampling each pixel four times; the files are
committed, so run it again only after changing a drawing here.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sample_png import write_png  # noqa: E402
from shape_art import Painter, pointing_hand  # noqa: E402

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


def alarm_clock(size=480):
    # A red alarm clock: two bells and a hammer, a white face with twelve
    # marks, hands at seven o'clock, and two feet.
    p = Painter(size, size)
    k = size / 480.0
    c = 250 * k
    for side in (-1, 1):
        p.segment(240 * k + side * 150 * k, 410 * k, 240 * k + side * 110 * k, 370 * k, 22 * k, (60, 60, 70))
        p.ellipse(240 * k + side * 120 * k, 110 * k, 70 * k, 58 * k, shade=((255, 214, 80), (232, 150, 30)))
    p.rect(232 * k, 70 * k, 248 * k, 110 * k, (90, 90, 100))
    p.disc(240 * k, 66 * k, 16 * k, (90, 90, 100))
    p.disc(240 * k, c, 170 * k, shade=((250, 90, 70), (200, 40, 40)))
    p.disc(240 * k, c, 138 * k, (255, 255, 255))
    p.ring(240 * k, c, 138 * k, 6 * k, (230, 220, 220))
    for h in range(12):
        a = math.radians(h * 30)
        r0, r1 = (108, 126) if h % 3 else (96, 126)
        p.segment(240 * k + r0 * k * math.sin(a), c - r0 * k * math.cos(a), 240 * k + r1 * k * math.sin(a),
                  c - r1 * k * math.cos(a), (10 if h % 3 else 14) * k, (60, 60, 70))
    p.segment(240 * k, c, 240 * k - 50 * k, c + 60 * k, 16 * k, (40, 40, 48))
    p.segment(240 * k, c, 240 * k, c - 100 * k, 10 * k, (40, 40, 48))
    p.disc(240 * k, c, 16 * k, (230, 60, 50))
    return p


def badge(w=560, h=150):
    # A rounded white card with a soft edge, behind a label and its number.
    p = Painter(w, h)
    p.round_rect(0, 6, w, h, h / 2 - 3, (0, 0, 0, 40))
    p.round_rect(0, 0, w, h - 6, h / 2 - 3, (255, 255, 255, 235))
    return p


def tap_burst(size=300):
    # The effect of a tap: a ring and short rays.
    p = Painter(size, size)
    c = size / 2
    p.ring(c, c, size * 0.3, size * 0.05, (255, 230, 120, 230))
    for i in range(8):
        a = math.radians(i * 45 + 22.5)
        p.segment(c + math.cos(a) * size * 0.38, c + math.sin(a) * size * 0.38, c + math.cos(a) * size * 0.47,
                  c + math.sin(a) * size * 0.47, size * 0.04, (255, 230, 120, 230))
    return p


def phone_picture(w=240, h=400, battery=0.15):
    # A phone seen from above: a dark body, a screen with an almost empty
    # battery and a lightning bolt.
    p = Painter(w, h)
    p.round_rect(0, 0, w, h, 34, shade=((60, 62, 72), (30, 30, 36)))
    p.round_rect(14, 40, w - 14, h - 40, 12, shade=((120, 190, 240), (70, 130, 210)))
    p.round_rect(w / 2 - 24, 16, w / 2 + 24, 24, 4, (20, 20, 24))
    bx0, by0, bx1, by1 = w / 2 - 50, h / 2 - 26, w / 2 + 40, h / 2 + 26
    p.round_rect(bx0, by0, bx1, by1, 8, (255, 255, 255))
    p.round_rect(bx0 + 6, by0 + 6, bx1 - 6, by1 - 6, 5, (70, 130, 210))
    p.round_rect(bx0 + 6, by0 + 6, bx0 + 6 + (bx1 - bx0 - 12) * battery, by1 - 6, 4, (240, 80, 70))
    p.round_rect(bx1, h / 2 - 10, bx1 + 10, h / 2 + 10, 3, (255, 255, 255))
    p.polygon([(w / 2 - 2, h / 2 - 70), (w / 2 - 22, h / 2 - 38), (w / 2 - 4, h / 2 - 38), (w / 2 - 12, h / 2 - 60 + 30),
               (w / 2 + 18, h / 2 - 52), (w / 2, h / 2 - 52)], (255, 230, 90))
    return p


def charger_picture(size=200):
    # A wall charger seen from above, its socket for the cable on top.
    p = Painter(size, size)
    p.round_rect(20, 20, size - 20, size - 20, 30, (220, 224, 230))
    p.round_rect(26, 26, size - 26, size - 26, 26, shade=((255, 255, 255), (228, 232, 238)))
    p.round_rect(size / 2 - 26, 44, size / 2 + 26, 64, 6, (90, 95, 105))
    p.polygon([(size / 2 + 6, 86), (size / 2 - 20, 124), (size / 2, 124), (size / 2 - 8, 156), (size / 2 + 22, 112),
               (size / 2 + 2, 112)], (90, 200, 120))
    return p


def book_picture(w=200, h=480):
    # A closed book lying in the way: a red cover, a darker spine, the
    # pages' edge and a title band.
    p = Painter(w, h)
    p.round_rect(0, 0, w, h, 14, (150, 40, 40))
    p.round_rect(8, 6, w - 4, h - 6, 10, (245, 240, 225))
    p.round_rect(0, 0, w - 14, h, 14, shade=((225, 80, 70), (180, 50, 45)))
    p.rect(0, 0, 26, h, (150, 36, 36))
    p.round_rect(50, h * 0.3, w - 40, h * 0.3 + 50, 8, (255, 220, 120))
    p.rect(64, h * 0.3 + 20, w - 54, h * 0.3 + 28, (180, 120, 40))
    return p


def sticker_picture(size=160):
    # A heart sticker on the table, the goal's decoration.
    p = Painter(size, size)
    c = size / 2
    p.disc(c - 28, c - 14, 34, (240, 110, 150))
    p.disc(c + 28, c - 14, 34, (240, 110, 150))
    p.polygon([(c - 60, c - 2), (c + 60, c - 2), (c, c + 62)], (240, 110, 150))
    p.disc(c - 38, c - 26, 10, (255, 200, 220))
    return p


def pin_picture(px=320):
    # A golden pin seen from the front, px pixels a unit: a rod 1.1 x 0.07
    # units from the left edge, a ring knob past its right end; 1.35 x 0.2.
    w, h = int(1.35 * px), int(0.2 * px)
    p = Painter(w, h)
    cy = h / 2
    rod = 0.07 * px
    p.round_rect(0, cy - rod / 2, 1.1 * px, cy + rod / 2, rod / 2, shade=((250, 214, 120), (196, 140, 50)))
    p.rect(4, cy - rod / 2 + 3, 1.1 * px - 6, cy - rod / 2 + 6, (255, 240, 190))
    kx, kr = 1.22 * px, 0.085 * px
    p.ring(kx, cy, kr, 0.035 * px, (200, 140, 40))
    p.ring(kx, cy, kr, 0.02 * px, (250, 210, 110))
    p.disc(1.1 * px, cy, 0.03 * px, (196, 140, 50))
    return p


def pull_arrow(w=120, h=64):
    # The pull cue: an arrow pointing out of the pin's way, to the right.
    p = Painter(w, h)
    p.round_rect(4, h / 2 - 9, w - 40, h / 2 + 9, 9, (240, 120, 60))
    p.polygon([(w - 52, 6), (w - 4, h / 2), (w - 52, h - 6)], (240, 120, 60))
    return p


# ---- link lines: a card and three pairs of things that go together ----

def link_card(size=220, colour=(252, 250, 244), edge=(220, 214, 200)):
    p = Painter(size, size)
    p.round_rect(4, 10, size - 4, size - 2, 30, (0, 0, 0, 40))
    p.round_rect(4, 4, size - 4, size - 8, 30, edge)
    p.round_rect(8, 8, size - 8, size - 12, 27, colour)
    return p


def link_frame(colour, size=250):
    # The glow round a card: selected or linked (green), a wrong link (red).
    p = Painter(size, size)
    p.round_rect(0, 0, size, size, 40, colour)
    return p


def key_picture(size=160):
    p = Painter(size, size)
    gold, dark = (250, 196, 60), (196, 140, 30)
    p.ring(52, 80, 28, 16, dark)
    p.ring(52, 80, 28, 10, gold)
    p.round_rect(76, 72, 146, 88, 6, gold)
    p.rect(116, 88, 126, 106, gold)
    p.rect(134, 88, 144, 100, gold)
    p.rect(80, 72, 140, 76, (255, 230, 150))
    return p


def lock_picture(size=160):
    p = Painter(size, size)
    p.ring(80, 62, 32, 14, (150, 155, 165))
    p.round_rect(36, 66, 124, 140, 14, shade=((250, 196, 60), (206, 146, 30)))
    p.disc(80, 94, 11, (90, 60, 20))
    p.polygon([(74, 96), (86, 96), (90, 122), (70, 122)], (90, 60, 20))
    return p


def cloud_picture(size=160):
    p = Painter(size, size)
    grey = (150, 165, 185)
    for x, y, r in [(50, 70, 26), (80, 56, 32), (112, 70, 26)]:
        p.disc(x, y, r, grey)
    p.round_rect(26, 66, 136, 96, 15, grey)
    for x in (48, 80, 112):
        p.segment(x, 108, x - 8, 134, 8, (70, 140, 230))
    return p


def umbrella_picture(size=160):
    p = Painter(size, size)
    red = (235, 80, 90)
    p.polygon([(16, 80)] + [(80 - 64 * math.cos(math.radians(a)), 80 - 56 * math.sin(math.radians(a)))
                            for a in range(0, 181, 10)] + [(144, 80)], red)
    # The scalloped rim: bites of the card's colour out of the canopy's foot.
    for x in (37, 80, 123):
        p.ellipse(x, 84, 21, 10, (252, 250, 244))
    p.segment(80, 80, 80, 136, 8, (80, 70, 70))
    p.arc(68, 136, 12, 8, 0, 180, (80, 70, 70))
    return p


def hammer_picture(size=160):
    p = Painter(size, size)
    p.segment(92, 60, 44, 140, 16, (180, 120, 70))
    p.polygon([(58, 26), (118, 62), (104, 86), (44, 50)], shade=((170, 178, 190), (110, 118, 130)))
    p.polygon([(110, 57), (136, 42), (146, 58), (120, 74)], (110, 118, 130))
    return p


def nail_picture(size=160):
    p = Painter(size, size)
    p.round_rect(48, 24, 112, 40, 6, (150, 156, 168))
    p.polygon([(72, 40), (88, 40), (86, 122), (80, 144), (74, 122)], shade=((190, 196, 206), (130, 136, 148)))
    return p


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
    alarm_clock().write(os.path.join(OUT, "alarm_clock.png"))
    tap_burst().write(os.path.join(OUT, "tap_burst.png"))
    badge().write(os.path.join(OUT, "badge.png"))
    phone_picture().write(os.path.join(OUT, "charge_phone.png"))
    charger_picture().write(os.path.join(OUT, "charge_plug.png"))
    book_picture().write(os.path.join(OUT, "charge_book.png"))
    sticker_picture().write(os.path.join(OUT, "charge_sticker.png"))
    link_card().write(os.path.join(OUT, "link_card.png"))
    link_frame((80, 200, 100)).write(os.path.join(OUT, "link_right.png"))
    link_frame((235, 70, 70)).write(os.path.join(OUT, "link_wrong.png"))
    for name, draw_item in [("key", key_picture), ("lock", lock_picture), ("cloud", cloud_picture),
                            ("umbrella", umbrella_picture), ("hammer", hammer_picture), ("nail", nail_picture)]:
        draw_item().write(os.path.join(OUT, "link_" + name + ".png"))
    pin_picture().write(os.path.join(OUT, "pin.png"))
    pull_arrow().write(os.path.join(OUT, "pull_arrow.png"))
    # The pointing hand of the mini-games' cues, its fingertip 33 px from the
    # left and 14 px from the top of 110 x 140 (drawn twice that size).
    hand = Painter(220, 280)
    pointing_hand(hand, 66, 28, scale=2.0)
    hand.write(os.path.join(OUT, "hand_point.png"))


if __name__ == "__main__":
    main()
