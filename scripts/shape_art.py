"""A small painter for the sample art: shapes with smooth edges, layered
over each other, written as RGBA PNG files.

    from shape_art import Painter
    p = Painter(256, 256)                      # transparent
    p.disc(128, 128, 100, (240, 80, 60))       # centre, radius, colour
    p.round_rect(20, 20, 236, 120, 24, (30, 30, 40, 200))
    p.segment(40, 40, 200, 200, 12, (255, 255, 255))
    p.polygon([(10, 10), (90, 30), (40, 90)], (0, 120, 255))
    p.write("out.png")

Coordinates are pixels from the top-left. Each shape is measured by its
signed distance, so an edge pixel is covered by its share of the shape:
edges come out smooth at any size. Colours are (r, g, b) or (r, g, b, a),
0..255; `shade` gives a vertical gradient instead of a flat colour.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sample_png import write_png  # noqa: E402


def _rgba(c):
    return (c[0], c[1], c[2], c[3] if len(c) > 3 else 255)


def mix(a, b, t):
    """The colour t of the way from a to b."""
    a, b = _rgba(a), _rgba(b)
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


class Painter:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        f = _rgba(fill)
        self.px = [[f[0] / 255.0, f[1] / 255.0, f[2] / 255.0, f[3] / 255.0] for _ in range(w * h)]

    # ---- the core: a distance function over a box of pixels ----

    def shape(self, box, dist, colour, shade=None):
        """Covers the pixels where dist(x, y) < 0. `colour` is a colour or a
        function (x, y) -> colour; `shade` (top, bottom) a vertical gradient
        over the box."""
        x0, y0, x1, y1 = box
        x0, y0 = max(0, int(math.floor(x0)) - 1), max(0, int(math.floor(y0)) - 1)
        x1, y1 = min(self.w, int(math.ceil(x1)) + 2), min(self.h, int(math.ceil(y1)) + 2)
        span = max(1.0, box[3] - box[1])
        for y in range(y0, y1):
            cy = y + 0.5
            for x in range(x0, x1):
                cx = x + 0.5
                d = dist(cx, cy)
                cover = 0.5 - d
                if cover <= 0:
                    continue
                if cover > 1:
                    cover = 1.0
                if shade is not None:
                    c = mix(shade[0], shade[1], min(1.0, max(0.0, (cy - box[1]) / span)))
                elif callable(colour):
                    c = _rgba(colour(cx, cy))
                else:
                    c = _rgba(colour)
                self._blend(x, y, c, cover)

    def _blend(self, x, y, c, cover):
        a = c[3] / 255.0 * cover
        if a <= 0:
            return
        d = self.px[y * self.w + x]
        out = a + d[3] * (1 - a)
        for i in range(3):
            d[i] = (c[i] / 255.0 * a + d[i] * d[3] * (1 - a)) / out
        d[3] = out

    # ---- shapes ----

    def disc(self, cx, cy, r, colour=None, shade=None):
        self.shape((cx - r, cy - r, cx + r, cy + r), lambda x, y: math.hypot(x - cx, y - cy) - r, colour, shade)

    def ring(self, cx, cy, r, width, colour):
        self.shape((cx - r - width, cy - r - width, cx + r + width, cy + r + width),
                   lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2, colour)

    def ellipse(self, cx, cy, rx, ry, colour=None, shade=None):
        k = min(rx, ry)

        def dist(x, y):
            dx, dy = (x - cx) / rx, (y - cy) / ry
            return (math.hypot(dx, dy) - 1) * k
        self.shape((cx - rx, cy - ry, cx + rx, cy + ry), dist, colour, shade)

    def round_rect(self, x0, y0, x1, y1, radius, colour=None, shade=None):
        hx, hy = (x1 - x0) / 2, (y1 - y0) / 2
        mx, my = x0 + hx, y0 + hy
        r = min(radius, hx, hy)

        def dist(x, y):
            qx, qy = abs(x - mx) - hx + r, abs(y - my) - hy + r
            return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
        self.shape((x0, y0, x1, y1), dist, colour, shade)

    def round_outline(self, x0, y0, x1, y1, radius, width, colour):
        """The edge of a rounded rectangle, `width` wide, centred on its border."""
        hx, hy = (x1 - x0) / 2, (y1 - y0) / 2
        mx, my = x0 + hx, y0 + hy
        r = min(radius, hx, hy)

        def dist(x, y):
            qx, qy = abs(x - mx) - hx + r, abs(y - my) - hy + r
            return abs(math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r) - width / 2
        w = width / 2
        self.shape((x0 - w, y0 - w, x1 + w, y1 + w), dist, colour)

    def rect(self, x0, y0, x1, y1, colour=None, shade=None):
        self.round_rect(x0, y0, x1, y1, 0, colour, shade)

    def segment(self, ax, ay, bx, by, width, colour):
        """A stroke with round ends."""
        vx, vy = bx - ax, by - ay
        ll = vx * vx + vy * vy or 1e-9
        r = width / 2

        def dist(x, y):
            t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / ll))
            return math.hypot(x - ax - t * vx, y - ay - t * vy) - r
        self.shape((min(ax, bx) - r, min(ay, by) - r, max(ax, bx) + r, max(ay, by) + r), dist, colour)

    def polyline(self, points, width, colour):
        for a, b in zip(points, points[1:]):
            self.segment(a[0], a[1], b[0], b[1], width, colour)

    def arc(self, cx, cy, r, width, start, end, colour, steps=48):
        """A stroke along the circle from angle `start` to `end` (degrees,
        0 to the right, clockwise on the picture)."""
        pts = []
        for i in range(steps + 1):
            t = math.radians(start + (end - start) * i / steps)
            pts.append((cx + r * math.cos(t), cy + r * math.sin(t)))
        self.polyline(pts, width, colour)

    def polygon(self, points, colour=None, shade=None):
        n = len(points)

        def dist(x, y):
            d = float("inf")
            inside = False
            for i in range(n):
                ax, ay = points[i]
                bx, by = points[i - 1]
                vx, vy = bx - ax, by - ay
                ll = vx * vx + vy * vy or 1e-9
                t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / ll))
                d = min(d, math.hypot(x - ax - t * vx, y - ay - t * vy))
                if (ay > y) != (by > y) and x < ax + (y - ay) * vx / (vy or 1e-9):
                    inside = not inside
            return -d if inside else d
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        self.shape((min(xs), min(ys), max(xs), max(ys)), dist, colour, shade)

    def star(self, cx, cy, r_out, r_in, colour=None, shade=None, points=5, turn=-90):
        pts = []
        for i in range(points * 2):
            r = r_out if i % 2 == 0 else r_in
            t = math.radians(turn + 180.0 * i / points)
            pts.append((cx + r * math.cos(t), cy + r * math.sin(t)))
        self.polygon(pts, colour, shade)

    # ---- out ----

    def pixels(self):
        return [[int(round(c[0] * 255)), int(round(c[1] * 255)), int(round(c[2] * 255)), int(round(c[3] * 255))]
                for c in self.px]

    def write(self, path):
        write_png(path, self.w, self.h, self.pixels())


# The guides' pointing hand as the guide and chat templates show it: drawn at
# its size on a 1080 x 1920 screen; GUIDE_HAND_TIP is the finger tip's place
# in the picture as a pivot (from the bottom-left), so a rect with that pivot
# puts the tip on its position.
GUIDE_HAND_SIZE = [108, 150]
GUIDE_HAND_TIP_PX = (37, 6)
GUIDE_HAND_TIP = [round(GUIDE_HAND_TIP_PX[0] / GUIDE_HAND_SIZE[0], 4),
                  round(1 - GUIDE_HAND_TIP_PX[1] / GUIDE_HAND_SIZE[1], 4)]


def pointing_hand(p, x, y, scale=1.0, pressed=False):
    """A cartoon hand pointing up with its index finger, the fingertip at
    (x, y); 110 x 140 pixels at scale 1 (the fingertip 33 px from its left
    edge, 14 px from its top). A pressing hand is a little darker and has a
    ring round the fingertip."""
    s = scale
    skin = (225, 190, 155) if pressed else (255, 224, 189)
    line = (120, 72, 48)
    cuff = (80, 150, 230)

    def at(px, py):
        return x + (px - 33) * s, y + (py - 14) * s

    def parts(grow, colour, cuff_colour):
        g = grow * s
        for a, b, w in [((48, 74), (48, 86), 20), ((65, 78), (65, 90), 19), ((81, 84), (81, 95), 17)]:
            p.segment(*at(*a), *at(*b), w * s + 2 * g, colour)
        x0, y0 = at(24, 72)
        x1, y1 = at(92, 124)
        p.round_rect(x0 - g, y0 - g, x1 + g, y1 + g, 18 * s + g, colour)
        p.segment(*at(28, 100), *at(12, 80), 18 * s + 2 * g, colour)
        p.segment(*at(33, 24), *at(33, 84), 22 * s + 2 * g, colour)
        x0, y0 = at(30, 118)
        x1, y1 = at(90, 140)
        p.round_rect(x0 - g, y0 - g, x1 + g, y1 + g, 6 * s + g, cuff_colour)

    parts(3, line, line)
    parts(0, skin, cuff)
    # the nail and the folded fingers' creases
    p.round_rect(*at(27, 14), *at(39, 26), 5 * s, (255, 240, 225))
    for a, b in [((40, 84), (56, 84)), ((57, 88), (73, 88))]:
        p.segment(*at(*a), *at(*b), 2.5 * s, (200, 140, 110))
    if pressed:
        p.ring(x, y, 22 * s, 4 * s, (255, 255, 255, 220))
