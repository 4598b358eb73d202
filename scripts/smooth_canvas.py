"""A small RGBA canvas with smooth (anti-aliased) edges, for the scripts that
draw the game's sample art at the size it is shown on a 1080 x 1920 screen.

    from smooth_canvas import Canvas
    c = Canvas(400, 300, (255, 255, 255, 0))
    c.round_rect(10, 10, 380, 280, 40, (250, 200, 60))
    c.circle(200, 150, 60, (40, 40, 40, 200))
    c.save("out.png")

Each shape is a signed distance (negative inside, in pixels); a pixel takes
the shape's colour by the share of it that lies inside (0.5 - distance,
clamped), so edges are smooth at any size without supersampling. Colours
are (r, g, b) or (r, g, b, a), or a function of (x, y) giving one (for
gradients). Nothing is random: the same files come out every time.
"""

import math

from sample_png import write_png


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def mix(a, b, t):
    """The colour between a and b (t from 0 to 1)."""
    a = tuple(a) + (255,) * (4 - len(a))
    b = tuple(b) + (255,) * (4 - len(b))
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


def vertical(top, bottom, y0, y1):
    """A top-to-bottom gradient from y0 to y1."""
    span = float(y1 - y0) or 1.0
    return lambda x, y: mix(top, bottom, clamp((y - y0) / span))


class Canvas:
    def __init__(self, w, h, background=(0, 0, 0, 0)):
        self.w, self.h = w, h
        bg = tuple(background) + (255,) * (4 - len(background))
        self.px = bytearray(bytes(bg) * (w * h))

    # ---- blending -------------------------------------------------------------

    def _blend(self, i, c, k):
        px = self.px
        a = k * (c[3] / 255.0)
        if a <= 0:
            return
        da = px[i + 3] / 255.0
        out = a + da * (1 - a)
        if out <= 0:
            return
        for j in range(3):
            px[i + j] = int(round((c[j] * a + px[i + j] * da * (1 - a)) / out))
        px[i + 3] = int(round(out * 255))

    def fill(self, distance, bounds, colour):
        """Blends `colour` over the pixels of `bounds` by the coverage of `distance`."""
        x0, y0, x1, y1 = bounds
        x0 = max(0, int(math.floor(x0 - 1)))
        y0 = max(0, int(math.floor(y0 - 1)))
        x1 = min(self.w, int(math.ceil(x1 + 1)))
        y1 = min(self.h, int(math.ceil(y1 + 1)))
        shade = colour if callable(colour) else None
        flat = None if shade else tuple(colour) + (255,) * (4 - len(colour))
        w = self.w
        for y in range(y0, y1):
            cy = y + 0.5
            row = y * w
            for x in range(x0, x1):
                d = distance(x + 0.5, cy)
                if d >= 0.5:
                    continue
                k = 1.0 if d <= -0.5 else 0.5 - d
                c = flat
                if shade:
                    c = shade(x + 0.5, cy)
                    c = tuple(c) + (255,) * (4 - len(c))
                self._blend((row + x) * 4, c, k)

    # ---- shapes ---------------------------------------------------------------

    def rect(self, x, y, w, h, colour, radius=0):
        self.round_rect(x, y, w, h, radius, colour)

    def round_rect(self, x, y, w, h, radius, colour):
        hx, hy = w / 2.0, h / 2.0
        cx, cy = x + hx, y + hy
        r = min(radius, hx, hy)

        def d(px, py):
            qx = abs(px - cx) - hx + r
            qy = abs(py - cy) - hy + r
            outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
            return outside + min(max(qx, qy), 0.0) - r

        self.fill(d, (x, y, x + w, y + h), colour)

    def circle(self, cx, cy, r, colour):
        self.fill(lambda px, py: math.hypot(px - cx, py - cy) - r, (cx - r, cy - r, cx + r, cy + r), colour)

    def ring(self, cx, cy, r, width, colour):
        half = width / 2.0
        self.fill(lambda px, py: abs(math.hypot(px - cx, py - cy) - r) - half,
                  (cx - r - half, cy - r - half, cx + r + half, cy + r + half), colour)

    def ellipse(self, cx, cy, rx, ry, colour):
        m = min(rx, ry)

        def d(px, py):
            nx, ny = (px - cx) / rx, (py - cy) / ry
            f = nx * nx + ny * ny - 1.0
            # f over its gradient's length: the distance near the edge.
            g = 2.0 * math.hypot(nx / rx, ny / ry)
            return f / g if g > 1e-6 else -m

        self.fill(d, (cx - rx, cy - ry, cx + rx, cy + ry), colour)

    def polygon(self, points, colour):
        n = len(points)

        def d(px, py):
            best = float("inf")
            inside = False
            for i in range(n):
                ax, ay = points[i]
                bx, by = points[(i + 1) % n]
                ex, ey = bx - ax, by - ay
                wx, wy = px - ax, py - ay
                l2 = ex * ex + ey * ey or 1.0
                t = clamp((wx * ex + wy * ey) / l2)
                qx, qy = wx - ex * t, wy - ey * t
                dist = qx * qx + qy * qy
                if dist < best:
                    best = dist
                if (ay > py) != (by > py) and px < ex * (py - ay) / (ey or 1e-9) + ax:
                    inside = not inside
            s = math.sqrt(best)
            return -s if inside else s

        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.fill(d, (min(xs), min(ys), max(xs), max(ys)), colour)

    def line(self, ax, ay, bx, by, width, colour):
        """A thick segment with round ends."""
        half = width / 2.0
        ex, ey = bx - ax, by - ay
        l2 = ex * ex + ey * ey or 1.0

        def d(px, py):
            t = clamp(((px - ax) * ex + (py - ay) * ey) / l2)
            return math.hypot(ax + ex * t - px, ay + ey * t - py) - half

        self.fill(d, (min(ax, bx) - half, min(ay, by) - half, max(ax, bx) + half, max(ay, by) + half), colour)

    def polyline(self, points, width, colour):
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            self.line(ax, ay, bx, by, width, colour)

    def star(self, cx, cy, outer, inner, colour, points=5, turn=-math.pi / 2):
        pts = []
        for i in range(points * 2):
            r = outer if i % 2 == 0 else inner
            a = turn + i * math.pi / points
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        self.polygon(pts, colour)

    def save(self, path):
        w = self.w
        rows = [list(self.px[i:i + 4]) for i in range(0, len(self.px), 4)]
        write_png(path, w, self.h, rows)
