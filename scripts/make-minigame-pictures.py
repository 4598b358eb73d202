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
from shape_art import Painter, mix, pointing_hand  # noqa: E402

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


# Photo charging's camera shows some 167 pixels a unit on a 1080 x 1920
# screen (60 degrees over 10 units of height); its pictures are drawn at
# least that fine.
CHARGE_BOOK_SIZE = (240, 576)  # the book's 1.4 x 3.4 units


def book_picture(w=CHARGE_BOOK_SIZE[0], h=CHARGE_BOOK_SIZE[1]):
    # A closed book lying in the way: a red cover, a darker spine, the
    # pages' edge and a title band, laid out for 200 pixels across.
    k = w / 200.0
    p = Painter(w, h)
    p.round_rect(0, 0, w, h, 14 * k, (150, 40, 40))
    p.round_rect(8 * k, 6 * k, w - 4 * k, h - 6 * k, 10 * k, (245, 240, 225))
    p.round_rect(0, 0, w - 14 * k, h, 14 * k, shade=((225, 80, 70), (180, 50, 45)))
    p.rect(0, 0, 26 * k, h, (150, 36, 36))
    p.round_rect(50 * k, h * 0.3, w - 40 * k, h * 0.3 + 50 * k, 8 * k, (255, 220, 120))
    p.rect(64 * k, h * 0.3 + 20 * k, w - 54 * k, h * 0.3 + 28 * k, (180, 120, 40))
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


def sushi_knife_picture(px=300):
    # A sushi knife point down, px pixels a unit: a steel blade 0.55 x 1.45
    # units with its edge on the left and a bright bevel, a brass collar and
    # a wooden handle 0.6 units long; 0.6 x 2.05 units, centre 0.525 above
    # the blade's tip... so the picture's centre is the knife's middle.
    w, h = int(0.6 * px), int(2.05 * px)
    p = Painter(w, h)
    handle_top, collar = 0.0, 0.6 * px
    blade_top, tip = 0.66 * px, h - 2
    left, right = 0.03 * px, 0.57 * px
    # the handle: dark wood, lighter down its middle, two rivets
    p.round_rect(0.12 * px, handle_top + 2, 0.48 * px, collar + 6, 0.08 * px, shade=((120, 78, 46), (84, 52, 30)))
    p.round_rect(0.22 * px, handle_top + 12, 0.3 * px, collar - 6, 0.03 * px, (146, 98, 60, 150))
    for y in (0.18, 0.42):
        p.disc(0.3 * px, y * px, 0.035 * px, (212, 200, 180))
    # the collar
    p.round_rect(0.08 * px, collar, 0.52 * px, blade_top + 4, 0.02 * px, shade=((236, 196, 110), (178, 130, 60)))
    # the blade: the spine straight on the right, the edge curving in to the tip
    blade = [(right, blade_top), (left, blade_top), (left, blade_top + 0.8 * px),
             (left + 0.06 * px, blade_top + 1.1 * px), (left + 0.2 * px, tip - 0.12 * px), (right - 0.02 * px, tip),
             (right, tip - 0.1 * px)]
    p.polygon(blade, shade=((214, 220, 228), (170, 178, 190)))
    bevel = [(left, blade_top), (left + 0.1 * px, blade_top), (left + 0.1 * px, blade_top + 0.8 * px),
             (left + 0.14 * px, blade_top + 1.08 * px), (left + 0.26 * px, tip - 0.14 * px),
             (left + 0.2 * px, tip - 0.12 * px), (left + 0.06 * px, blade_top + 1.1 * px), (left, blade_top + 0.8 * px)]
    p.polygon(bevel, (244, 248, 252))
    p.segment(right - 0.03 * px, blade_top + 6, right - 0.03 * px, tip - 0.14 * px, 3, (130, 138, 150))
    return p


def throw_blade_picture(w=34, h=120):
    # A throwing knife's blade, its point at the top, in greys a tint colours:
    # a lit face, a darker bevel down one side, a bright edge line.
    p = Painter(w, h)
    p.polygon([(w / 2, 0), (w, h * 0.24), (w, h), (0, h), (0, h * 0.24)], shade=((250, 250, 252), (214, 218, 224)))
    p.polygon([(w / 2, 0), (w, h * 0.24), (w, h), (w * 0.62, h), (w * 0.62, h * 0.22)], (188, 192, 200))
    p.segment(w / 2, 3, w / 2, h - 2, 1.5, (255, 255, 255, 200))
    return p


def throw_handle_picture(w=44, h=90):
    # Its handle: a rounded grip with two darker bands and a pommel, in
    # light tones a tint colours.
    p = Painter(w, h)
    p.round_rect(2, 0, w - 2, h, 10, shade=((255, 255, 255), (220, 220, 220)))
    for y in (0.3, 0.62):
        p.rect(2, h * y, w - 2, h * y + 8, (170, 170, 170))
    p.round_rect(8, 4, 14, h - 8, 3, (255, 255, 255, 170))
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


# ---- wipe the screen and the photo ----

# The wipe camera shows some 151 pixels a unit on a 1080 x 1920 screen; these
# pictures are laid out at 100 pixels a unit and drawn WIPE_SCALE times that,
# so they are never shown bigger than drawn.
WIPE_SCALE = 1.5


class Scaled:
    """A painter whose coordinates and lengths are multiplied by k."""
    # How many leading arguments of each shape are lengths (a list of points
    # counts as one).
    LENGTHS = {"disc": 3, "ring": 4, "ellipse": 4, "round_rect": 5, "round_outline": 6, "rect": 4, "segment": 5,
               "polyline": 2, "arc": 4, "polygon": 1, "star": 4}

    def __init__(self, w, h, k=WIPE_SCALE):
        self.painter, self.k = Painter(int(round(w * k)), int(round(h * k))), k

    def _scale(self, v):
        return [(x * self.k, y * self.k) for x, y in v] if isinstance(v, list) else v * self.k

    def __getattr__(self, name):
        draw = getattr(self.painter, name)
        n = self.LENGTHS.get(name)
        if n is None:
            return draw
        return lambda *args, **kw: draw(*[self._scale(a) for a in args[:n]], *args[n:], **kw)


def phone_body_picture(w=520, h=920):
    # A phone seen from the front, its screen left out (the screen is its
    # own picture, 460 x 840, in the middle).
    p = Scaled(w, h)
    p.round_rect(0, 0, w, h, 64, shade=((58, 60, 70), (28, 28, 34)))
    p.round_outline(3, 3, w - 3, h - 3, 61, 4, (110, 112, 124))
    p.round_rect(w / 2 - 46, 16, w / 2 + 46, 26, 5, (12, 12, 16))
    p.disc(w / 2 + 70, 21, 7, (12, 12, 16))
    return p


def home_screen_picture(w=460, h=840):
    # The phone's home screen: a wallpaper, the status bar, a weather card,
    # four rows of app icons and the dock.
    p = Scaled(w, h)
    p.rect(0, 0, w, h, shade=((96, 150, 236), (176, 118, 214)))
    p.disc(w * 0.8, h * 0.62, 150, (255, 255, 255, 28))
    p.disc(w * 0.15, h * 0.3, 110, (255, 255, 255, 22))
    white = (255, 255, 255)
    p.round_rect(20, 14, 70, 26, 6, white)
    p.round_rect(w - 60, 14, w - 26, 28, 4, white)
    p.rect(w - 26, 18, w - 22, 24, white)
    p.round_rect(w - 96, 16, w - 70, 26, 3, white)
    # The weather card: a sun behind a cloud and two lines of "text".
    p.round_rect(24, 50, w - 24, 190, 26, (255, 255, 255, 70))
    p.disc(92, 112, 34, (255, 210, 70))
    for x, y, r in [(96, 132, 22), (122, 122, 28), (148, 134, 20)]:
        p.disc(x, y, r, white)
    p.round_rect(190, 92, 360, 112, 10, white)
    p.round_rect(190, 128, 300, 144, 8, (255, 255, 255, 200))
    colours = [(240, 90, 80), (250, 180, 60), (80, 190, 120), (70, 150, 240), (150, 110, 230), (240, 120, 170),
               (60, 190, 200), (250, 140, 70), (110, 200, 90), (90, 110, 230), (230, 80, 140), (60, 170, 160),
               (250, 200, 80), (130, 140, 160), (240, 100, 60), (90, 180, 240)]
    size, gap = 78, (w - 4 * 78) / 5

    def icon(x, y, c, k):
        p.round_rect(x, y, x + size, y + size, 20, shade=(mix(c, white, 0.2), c))
        cx, cy = x + size / 2, y + size / 2
        glyph = k % 4
        if glyph == 0:
            p.ring(cx, cy, 18, 7, white)
        elif glyph == 1:
            p.round_rect(cx - 18, cy - 14, cx + 18, cy + 14, 5, white)
        elif glyph == 2:
            p.polygon([(cx - 16, cy + 16), (cx, cy - 18), (cx + 16, cy + 16)], white)
        else:
            p.star(cx, cy, 20, 9, white)

    for row in range(4):
        for col in range(4):
            k = row * 4 + col
            icon(gap + col * (size + gap), 222 + row * (size + 44), colours[k], k)
    p.round_rect(18, h - 118, w - 18, h - 18, 34, (255, 255, 255, 80))
    for col, c in enumerate([(80, 200, 110), (70, 150, 240), (250, 180, 60), (240, 90, 80)]):
        icon(gap + col * (size + gap), h - 107, c, col + 1)
    return p


def smudge_picture(size=150, seed=0):
    # A greasy fingermark: overlapping soft blobs and the ridges of a print.
    p = Scaled(size, size)
    c = size / 2
    k = size / 150.0
    for dx, dy, rx, ry in [(-10, -6, 52, 44), (14, 8, 46, 40), (-4, 16, 40, 34), (8, -18, 38, 30)]:
        if seed % 2:
            dx = -dx
        p.ellipse(c + dx * k, c + dy * k, rx * k, ry * k, (110, 88, 60, 95))
    for r in range(10, 44, 8):
        p.arc(c + (4 if seed % 2 else -4), c + 4, r * k, 3 * k, 200, 520, (95, 75, 50, 45))
    return p


def cloth_picture(size=140):
    # A blue cleaning cloth, one corner folded back, stitched round its edge.
    p = Scaled(size, size)
    body = [(10, 14), (size - 40, 8), (size - 8, 40), (size - 12, size - 10), (14, size - 14)]
    p.polygon(body, shade=((110, 180, 245), (60, 130, 220)))
    p.polygon([(size - 40, 8), (size - 8, 40), (size - 46, 44)], (150, 205, 250))
    for a, b in zip(body, body[1:] + body[:1]):
        for t in range(0, 10, 2):
            t0, t1 = 0.08 + t * 0.085, 0.08 + (t + 1) * 0.085
            ax, ay = a[0] + (b[0] - a[0]) * t0, a[1] + (b[1] - a[1]) * t0
            bx, by = a[0] + (b[0] - a[0]) * t1, a[1] + (b[1] - a[1]) * t1
            mx, my = (size / 2 - ax) * 0.1, (size / 2 - ay) * 0.1
            p.segment(ax + mx, ay + my, bx + mx, by + my, 3, (230, 245, 255))
    return p


def sparkle_picture(size=160):
    # The shine of a clean glass: a four-pointed star and a small one.
    p = Scaled(size, size)
    p.star(size * 0.45, size * 0.55, size * 0.4, size * 0.07, (255, 255, 240), points=4, turn=-90)
    p.star(size * 0.78, size * 0.22, size * 0.16, size * 0.035, (255, 250, 210), points=4, turn=-90)
    return p


def landscape_photo_picture(w=440, h=560):
    # A holiday photo: sky, sun, mountains with snow, a lake and pines.
    p = Scaled(w, h)
    p.rect(0, 0, w, h * 0.62, shade=((120, 185, 245), (205, 230, 250)))
    p.disc(w * 0.74, h * 0.16, 42, (255, 220, 110))
    p.disc(w * 0.74, h * 0.16, 56, (255, 230, 150, 70))
    for x, y, r in [(80, 110, 26), (112, 100, 34), (146, 112, 24)]:
        p.disc(x, y, r, (255, 255, 255, 230))
    p.polygon([(-20, h * 0.6), (w * 0.3, h * 0.22), (w * 0.62, h * 0.6)], shade=((120, 130, 160), (80, 95, 125)))
    p.polygon([(w * 0.3, h * 0.22), (w * 0.24, h * 0.3), (w * 0.3, h * 0.28), (w * 0.36, h * 0.31)], (250, 250, 255))
    p.polygon([(w * 0.35, h * 0.6), (w * 0.7, h * 0.3), (w + 20, h * 0.6)], shade=((100, 115, 150), (70, 85, 115)))
    p.polygon([(w * 0.7, h * 0.3), (w * 0.64, h * 0.36), (w * 0.7, h * 0.345), (w * 0.76, h * 0.37)], (250, 250, 255))
    p.rect(0, h * 0.6, w, h * 0.74, shade=((80, 150, 210), (60, 120, 190)))
    for y in (h * 0.64, h * 0.69):
        p.round_rect(w * 0.2, y, w * 0.45, y + 3, 1.5, (255, 255, 255, 90))
    p.rect(0, h * 0.74, w, h, shade=((110, 180, 90), (70, 140, 60)))
    for x, s in [(40, 1.0), (96, 0.8), (360, 1.1), (410, 0.85)]:
        base = h * 0.9
        p.rect(x - 5 * s, base - 10 * s, x + 5 * s, base + 12 * s, (110, 80, 50))
        for k in range(3):
            top = base - (50 + 26 * k) * s
            p.polygon([(x - (34 - 8 * k) * s, base - (6 + 26 * k) * s), (x, top),
                       (x + (34 - 8 * k) * s, base - (6 + 26 * k) * s)], (40, 110, 60))
    return p


def bomb_picture(size=160):
    # A round black bomb 100 px across in the middle, its fuse burning.
    p = Painter(size, size)
    c = size / 2
    p.polyline([(c + 20, c - 40), (c + 34, c - 58), (c + 50, c - 60)], 7, (150, 120, 80))
    p.round_rect(c + 8, c - 52, c + 32, c - 36, 4, (70, 70, 80))
    p.disc(c, c, 50, shade=((70, 72, 84), (20, 20, 26)))
    p.disc(c - 18, c - 18, 12, (140, 144, 160, 160))
    p.star(c + 52, c - 60, 16, 6, (255, 200, 60), points=6)
    p.disc(c + 52, c - 60, 5, (255, 250, 220))
    return p


def blast_picture(size=200):
    # A bomb's blast: a jagged orange burst round a yellow core.
    p = Painter(size, size)
    c = size / 2
    p.star(c, c, 98, 60, (250, 120, 40, 230), points=12, turn=-90)
    p.star(c, c, 70, 42, (255, 190, 60, 240), points=10, turn=-72)
    p.disc(c, c, 30, (255, 245, 200))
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
    phone_body_picture().write(os.path.join(OUT, "wipe_phone_body.png"))
    home_screen_picture().write(os.path.join(OUT, "wipe_home_screen.png"))
    for k in range(2):
        smudge_picture(seed=k).write(os.path.join(OUT, "wipe_smudge%d.png" % k))
    cloth_picture().write(os.path.join(OUT, "wipe_cloth.png"))
    sparkle_picture().write(os.path.join(OUT, "wipe_sparkle.png"))
    landscape_photo_picture().write(os.path.join(OUT, "wipe_photo.png"))
    pin_picture().write(os.path.join(OUT, "pin.png"))
    bomb_picture().write(os.path.join(OUT, "bomb.png"))
    blast_picture().write(os.path.join(OUT, "blast.png"))
    pull_arrow().write(os.path.join(OUT, "pull_arrow.png"))
    sushi_knife_picture().write(os.path.join(OUT, "sushi_knife.png"))
    throw_blade_picture().write(os.path.join(OUT, "throw_blade.png"))
    throw_handle_picture().write(os.path.join(OUT, "throw_handle.png"))
    # The pointing hand of the mini-games' cues, its fingertip 33 px from the
    # left and 14 px from the top of 110 x 140 (drawn twice that size).
    hand = Painter(220, 280)
    pointing_hand(hand, 66, 28, scale=2.0)
    hand.write(os.path.join(OUT, "hand_point.png"))


if __name__ == "__main__":
    main()
