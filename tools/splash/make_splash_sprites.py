#!/usr/bin/env python3
"""Draws the start-up splash's layered picture as PNG sprites.

The splash of the root scene (scenes/PWA_Root.json) shows mountains, a castle, trees, a
road, a marker and the card at its foot (the app's mark; the scene writes its name), each an image with a sprite of the same name under
scenes/assets/sprites/. This script draws them from simple shapes (standard library only)
so that they can be remade or changed: python3 tools/splash/make_splash_sprites.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from pngfile import save_rgba  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scenes", "assets",
                   "sprites")
SS = 3  # supersampling per axis, for smooth edges


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0, 0)] * w for _ in range(h)]  # rows top first

    def polygon(self, points, color):
        """Fills a polygon (x right, y down, in pixels) with an RGBA colour, antialiased."""
        ys = [p[1] for p in points]
        y0, y1 = max(0, int(min(ys))), min(self.h - 1, int(math.ceil(max(ys))))
        n = len(points)
        for y in range(y0, y1 + 1):
            cover = [0] * self.w
            for sy in range(SS):
                fy = y + (sy + 0.5) / SS
                xs = []
                for i in range(n):
                    (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
                    if (ay <= fy < by) or (by <= fy < ay):
                        xs.append(ax + (fy - ay) * (bx - ax) / (by - ay))
                xs.sort()
                for k in range(0, len(xs) - 1, 2):
                    for sx_ in range(max(0, int(xs[k] * SS)), min(self.w * SS, int(xs[k + 1] * SS))):
                        cover[sx_ // SS] += 1
            for x in range(self.w):
                if cover[x]:
                    self.blend(x, y, color, cover[x] / (SS * SS))

    def blend(self, x, y, color, coverage):
        r, g, b, a = color
        a = a * coverage
        dr, dg, db, da = self.px[y][x]
        out_a = a + da * (1 - a)
        if out_a <= 0:
            return
        mix = lambda s, d: (s * a + d * da * (1 - a)) / out_a
        self.px[y][x] = (mix(r, dr), mix(g, dg), mix(b, db), out_a)

    def circle(self, cx, cy, radius, color, steps=48):
        self.polygon([(cx + radius * math.cos(2 * math.pi * i / steps),
                       cy + radius * math.sin(2 * math.pi * i / steps)) for i in range(steps)], color)

    def rounded_rect(self, x0, y0, x1, y1, radius, color, steps=8):
        pts = []
        for cx, cy, start in ((x1 - radius, y0 + radius, -90), (x1 - radius, y1 - radius, 0),
                              (x0 + radius, y1 - radius, 90), (x0 + radius, y0 + radius, 180)):
            for i in range(steps + 1):
                t = math.radians(start + 90 * i / steps)
                pts.append((cx + radius * math.cos(t), cy + radius * math.sin(t)))
        self.polygon(pts, color)

    def save(self, name):
        rows = [[(round(r), round(g), round(b), round(a * 255)) for r, g, b, a in row] for row in self.px]
        save_rgba(os.path.join(OUT, name + ".png"), self.w, self.h, rows)


def hex_color(text, alpha=1.0):
    return (int(text[1:3], 16), int(text[3:5], 16), int(text[5:7], 16), alpha)


def ridge(w, h, peaks, color, name):
    """A mountain range: a ridge line through (x share, height share) peaks, filled below."""
    c = Canvas(w, h)
    pts = [(0, h)] + [(x * w, h - y * h) for x, y in peaks] + [(w, h)]
    c.polygon(pts, color)
    c.save(name)


def main():
    os.makedirs(OUT, exist_ok=True)
    ridge(540, 260, [(0, 0.35), (0.12, 0.62), (0.25, 0.45), (0.4, 0.9), (0.55, 0.55), (0.7, 0.78),
                     (0.85, 0.5), (1, 0.7)], hex_color("#D98870"), "splash_red_bg")
    ridge(540, 280, [(0, 0.6), (0.15, 0.85), (0.3, 0.55), (0.48, 0.75), (0.62, 0.45), (0.8, 0.95),
                     (1, 0.6)], hex_color("#8FB3D9"), "splash_blue_bg")
    ridge(540, 210, [(0, 0.7), (0.2, 0.95), (0.38, 0.6), (0.6, 0.8), (0.78, 0.5), (1, 0.85)],
          hex_color("#B8553F"), "splash_red_fg")
    ridge(540, 230, [(0, 0.45), (0.18, 0.7), (0.35, 0.4), (0.52, 0.62), (0.7, 0.35), (0.88, 0.6),
                     (1, 0.4)], hex_color("#41709F"), "splash_blue_fg")

    castle = Canvas(180, 210)
    blue = hex_color("#2E4F7A")
    castle.polygon([(20, 210), (20, 90), (160, 90), (160, 210)], blue)            # wall
    for x0 in (10, 130):                                                           # towers
        castle.polygon([(x0, 210), (x0, 60), (x0 + 40, 60), (x0 + 40, 210)], blue)
        castle.polygon([(x0 - 4, 62), (x0 + 20, 20), (x0 + 44, 62)], hex_color("#B8553F"))
    castle.polygon([(65, 210), (65, 40), (115, 40), (115, 210)], blue)             # keep
    castle.polygon([(60, 42), (90, 0), (120, 42)], hex_color("#B8553F"))
    for x in range(24, 160, 16):                                                   # battlements
        castle.polygon([(x, 92), (x, 80), (x + 8, 80), (x + 8, 92)], blue)
    castle.polygon([(78, 210), (78, 170), (90, 158), (102, 170), (102, 210)], hex_color("#F4F1EA"))
    for x in (24, 140, 82):
        castle.polygon([(x, 110), (x, 96), (x + 12, 96), (x + 12, 110)], hex_color("#F4F1EA"))
    castle.save("splash_castle")

    tree = Canvas(60, 110)
    tree.polygon([(26, 110), (26, 80), (34, 80), (34, 110)], hex_color("#6B3B2A"))
    for top, bottom, half in ((0, 45, 18), (18, 68, 24), (38, 88, 29)):
        tree.polygon([(30, top), (30 - half, bottom), (30 + half, bottom)], hex_color("#9E3B2E"))
    tree.save("splash_tree")

    road = Canvas(350, 160)
    band = []
    left, right = [], []
    for i in range(41):
        t = i / 40
        y = 160 - t * 160
        cx = 175 + 60 * math.sin(t * math.pi * 1.6)
        half = 70 * (1 - t) + 6
        left.append((cx - half, y))
        right.append((cx + half, y))
    road.polygon(left + right[::-1], hex_color("#E9DCC4"))
    for i in range(0, 40, 5):
        t0, t1 = i / 40, (i + 2) / 40
        pts = []
        for t in (t0, t1):
            y = 160 - t * 160
            cx = 175 + 60 * math.sin(t * math.pi * 1.6)
            w = 5 * (1 - t) + 1
            pts += [(cx - w, y)]
        for t in (t1, t0):
            y = 160 - t * 160
            cx = 175 + 60 * math.sin(t * math.pi * 1.6)
            w = 5 * (1 - t) + 1
            pts += [(cx + w, y)]
        road.polygon(pts, hex_color("#FFFFFF", 0.9))
    road.save("splash_road")

    marker = Canvas(70, 100)
    red = hex_color("#C8372D")
    marker.circle(35, 33, 31, red)
    marker.polygon([(9, 48), (35, 100), (61, 48)], red)
    marker.circle(35, 33, 13, hex_color("#FFFFFF"))
    marker.save("splash_marker")

    # The card at the foot of the splash: the app's mark (a trail over two peaks in a
    # roundel) on a white card; the scene writes the app's name beside it.
    card = Canvas(500, 110)
    card.rounded_rect(2, 2, 498, 108, 18, hex_color("#FFFFFF"))
    card.rounded_rect(2, 100, 498, 108, 4, hex_color("#E4E9EF"))                 # foot line
    card.circle(61, 55, 38, hex_color("#41709F"))
    card.polygon([(29, 76), (52, 36), (64, 54), (73, 42), (93, 76)], hex_color("#F4F1EA"))
    card.polygon([(52, 92), (57, 80), (66, 74), (62, 68), (66, 66), (72, 72), (64, 80), (60, 92)],
                 hex_color("#C8372D"))
    card.polygon([(118, 30), (118, 80), (121, 80), (121, 30)], hex_color("#D5DCE4"))  # divider
    card.save("splash_sponsor_card")
    return 0


if __name__ == "__main__":
    sys.exit(main())
