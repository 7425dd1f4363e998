#!/usr/bin/env python3
"""Draws the AR panels' button icons and button faces as PNG sprites.

Each icon is a white glyph on a transparent square (the scene tints it through the image's
colour) under scenes/assets/sprites/, named icon_<name>.png; the round button's face and its
shadow are button_round.png and button_round_shadow.png, the scanning panel's phone is
scan_phone.png, and the aiming aids (the placement marker and the aim mark) are aim_ring.png
and aim_mark.png. Shapes are unions of discs, rings, strokes and polygons, sampled several
times per pixel for smooth edges (standard library only):

    python3 tools/icons/make_icons.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from pngfile import save_rgba  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scenes", "assets",
                   "sprites")
SIZE = 192   # icons are drawn on a 192 px square: sharp on a 160 px button at 1080x1920
SS = 4       # samples per pixel and axis


# ---- shapes: each is inside(x, y) -> bool, in a unit square (x right, y down, 0..1) ----

def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, width, start=0.0, end=360.0):
    """A ring of the given width along a circle, from angle start to end (degrees, clockwise
    from the right, since y grows down)."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > width / 2:
            return False
        if end - start >= 360:
            return True
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return (a - start) % 360 <= (end - start)
    return inside


def stroke(points, width):
    """A polyline with round caps and joins."""
    half2 = (width / 2) ** 2
    segs = list(zip(points, points[1:]))

    def inside(x, y):
        for (ax, ay), (bx, by) in segs:
            dx, dy = bx - ax, by - ay
            t = 0.0 if dx == dy == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
            px, py = ax + t * dx - x, ay + t * dy - y
            if px * px + py * py <= half2:
                return True
        return False
    return inside


def polygon(points):
    def inside(x, y):
        c = False
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                c = not c
        return c
    return inside


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def minus(shape, hole):
    return lambda x, y: shape(x, y) and not hole(x, y)


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def render(name, shape, size=SIZE):
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            hits = 0
            for sy in range(SS):
                for sx in range(SS):
                    if shape((px + (sx + 0.5) / SS) / size, (py + (sy + 0.5) / SS) / size):
                        hits += 1
            row.append((255, 255, 255, round(255 * hits / (SS * SS))))
        rows.append(row)
    save_rgba(os.path.join(OUT, name + ".png"), size, size, rows)


def shadow(name, size=SIZE):
    """A soft round shadow: full inside a radius, falling off smoothly to the edge."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            d = math.hypot((px + 0.5) / size - 0.5, (py + 0.5) / size - 0.5) / 0.5
            a = 0.0 if d >= 1 else (1.0 if d <= 0.7 else 0.5 + 0.5 * math.cos(math.pi * (d - 0.7) / 0.3))
            row.append((0, 0, 0, round(255 * 0.45 * a)))
        rows.append(row)
    save_rgba(os.path.join(OUT, name + ".png"), size, size, rows)


W = 0.085  # the icons' stroke width (share of the square)


def arrow_head(tip, direction, length=0.16, spread=0.75):
    """The two strokes of an open arrow head at `tip` pointing along `direction` (radians)."""
    back = direction + math.pi
    return stroke([(tip[0] + length * math.cos(back - spread), tip[1] + length * math.sin(back - spread)),
                   tip,
                   (tip[0] + length * math.cos(back + spread), tip[1] + length * math.sin(back + spread))], W)


def ring_arrow(cx, cy, r, angle):
    """A filled arrow head on a circle at `angle` (degrees), pointing clockwise along it."""
    a = math.radians(angle)
    c = (cx + r * math.cos(a), cy + r * math.sin(a))
    t = (-math.sin(a), math.cos(a))
    n = (math.cos(a), math.sin(a))
    return polygon([(c[0] + 0.11 * n[0], c[1] + 0.11 * n[1]), (c[0] + 0.13 * t[0], c[1] + 0.13 * t[1]),
                    (c[0] - 0.11 * n[0], c[1] - 0.11 * n[1])])


def shrunk(shape, k):
    """The shape drawn k times its size about the square's centre."""
    return lambda x, y: shape((x - 0.5) / k + 0.5, (y - 0.5) / k + 0.5)


GLYPH = 0.8  # icons fill this share of the drawing they are made in, leaving the face's rim free

ICONS = {
    # close: a cross
    "close": union(stroke([(0.28, 0.28), (0.72, 0.72)], W), stroke([(0.72, 0.28), (0.28, 0.72)], W)),
    # place: a check mark
    "check": stroke([(0.24, 0.52), (0.42, 0.70), (0.77, 0.32)], W),
    # scale: two arrows pointing apart along the diagonal
    "scale": union(stroke([(0.30, 0.70), (0.70, 0.30)], W),
                   stroke([(0.48, 0.28), (0.72, 0.28), (0.72, 0.52)], W),
                   stroke([(0.28, 0.48), (0.28, 0.72), (0.52, 0.72)], W)),
    # reset: a circular arrow
    "reset": union(ring(0.5, 0.5, 0.24, W, 300, 600), ring_arrow(0.5, 0.5, 0.24, 240)),
    # photo: a camera body with a lens
    "photo": union(minus(rounded_rect(0.18, 0.32, 0.82, 0.76, 0.07), disc(0.5, 0.54, 0.15)),
                   disc(0.5, 0.54, 0.085),
                   rounded_rect(0.38, 0.24, 0.62, 0.36, 0.03)),
    # add and remove: plus and minus
    "add": union(stroke([(0.5, 0.26), (0.5, 0.74)], W), stroke([(0.26, 0.5), (0.74, 0.5)], W)),
    "remove": stroke([(0.26, 0.5), (0.74, 0.5)], W),
    # delete: a bin
    "delete": union(stroke([(0.24, 0.30), (0.76, 0.30)], W * 0.8),
                    stroke([(0.42, 0.24), (0.58, 0.24)], W * 0.8),
                    minus(polygon([(0.30, 0.36), (0.70, 0.36), (0.66, 0.78), (0.34, 0.78)]),
                          union(rounded_rect(0.395, 0.43, 0.445, 0.71, 0.02),
                                rounded_rect(0.555, 0.43, 0.605, 0.71, 0.02)))),
    # build: a brick with studs, outlined
    "build": union(minus(rounded_rect(0.20, 0.44, 0.80, 0.74, 0.04), rounded_rect(0.27, 0.51, 0.73, 0.67, 0.02)),
                   rounded_rect(0.28, 0.32, 0.42, 0.44, 0.03), rounded_rect(0.58, 0.32, 0.72, 0.44, 0.03)),
    # brick choice: two bricks stacked, the upper one offset
    "brick": union(rounded_rect(0.18, 0.54, 0.70, 0.76, 0.03), rounded_rect(0.24, 0.46, 0.34, 0.54, 0.02),
                   rounded_rect(0.52, 0.46, 0.62, 0.54, 0.02),
                   rounded_rect(0.36, 0.30, 0.82, 0.48, 0.03), rounded_rect(0.42, 0.22, 0.52, 0.30, 0.02),
                   rounded_rect(0.66, 0.22, 0.76, 0.30, 0.02)),
    # panorama: a wide frame around a mountain and a sun
    "panorama": union(minus(rounded_rect(0.14, 0.30, 0.86, 0.72, 0.06), rounded_rect(0.21, 0.37, 0.79, 0.65, 0.03)),
                      polygon([(0.24, 0.65), (0.42, 0.44), (0.52, 0.55), (0.60, 0.48), (0.76, 0.65)]),
                      disc(0.66, 0.43, 0.045)),
    # show and hide the points: chevrons down and up
    "chevron_down": stroke([(0.28, 0.40), (0.5, 0.62), (0.72, 0.40)], W),
    "chevron_up": stroke([(0.28, 0.60), (0.5, 0.38), (0.72, 0.60)], W),
    # play and rewind
    "play": polygon([(0.36, 0.26), (0.36, 0.74), (0.76, 0.5)]),
    "pause": union(rounded_rect(0.32, 0.27, 0.44, 0.73, 0.03), rounded_rect(0.56, 0.27, 0.68, 0.73, 0.03)),
    "rewind": union(polygon([(0.50, 0.28), (0.50, 0.72), (0.18, 0.5)]), polygon([(0.82, 0.28), (0.82, 0.72), (0.50, 0.5)])),
    # back and next: arrows
    "back": union(stroke([(0.28, 0.5), (0.74, 0.5)], W), arrow_head((0.26, 0.5), math.pi, 0.2)),
    "next": union(stroke([(0.26, 0.5), (0.72, 0.5)], W), arrow_head((0.74, 0.5), 0.0, 0.2)),
    # the debug panel's toggles:
    # orientation: a handset between two arrows turning round it
    "orientation": union(minus(rounded_rect(0.37, 0.25, 0.63, 0.75, 0.05),
                               rounded_rect(0.43, 0.31, 0.57, 0.69, 0.015)),
                         ring(0.5, 0.5, 0.38, W * 0.8, 205, 310), ring_arrow(0.5, 0.5, 0.38, 310),
                         ring(0.5, 0.5, 0.38, W * 0.8, 25, 130), ring_arrow(0.5, 0.5, 0.38, 130)),
    # lighting: a sun with eight rays
    "lighting": union(disc(0.5, 0.5, 0.13),
                      *(stroke([(0.5 + 0.23 * math.cos(a), 0.5 + 0.23 * math.sin(a)),
                                (0.5 + 0.33 * math.cos(a), 0.5 + 0.33 * math.sin(a))], W * 0.8)
                        for a in (i * math.pi / 4 for i in range(8)))),
    # screen mode: a window with its title bar
    "screen_mode": union(minus(rounded_rect(0.16, 0.22, 0.84, 0.78, 0.05),
                               rounded_rect(0.23, 0.36, 0.77, 0.71, 0.02))),
    # full screen: four corner brackets pointing out
    "full_screen": union(stroke([(0.22, 0.40), (0.22, 0.22), (0.40, 0.22)], W),
                         stroke([(0.60, 0.22), (0.78, 0.22), (0.78, 0.40)], W),
                         stroke([(0.78, 0.60), (0.78, 0.78), (0.60, 0.78)], W),
                         stroke([(0.40, 0.78), (0.22, 0.78), (0.22, 0.60)], W)),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, shape in ICONS.items():
        render("icon_" + name, shrunk(shape, GLYPH))
    render("button_round", disc(0.5, 0.5, 0.5))
    shadow("button_round_shadow")
    # The scanning panel's phone: an outlined handset with a screen and a home bar, upright.
    render("scan_phone", union(minus(rounded_rect(0.25, 0.04, 0.75, 0.96, 0.07),
                                     rounded_rect(0.30, 0.12, 0.70, 0.86, 0.02)),
                               rounded_rect(0.44, 0.895, 0.56, 0.915, 0.01)))
    # Aiming aids: the placement marker on the floor under the item, and the aim mark at
    # the centre of the view (where gazing and brick picking aim), white on a dark rim.
    render_outlined("aim_ring", union(ring(0.5, 0.5, 0.43, 0.05), disc(0.5, 0.5, 0.03),
                                      *(stroke([(0.5 + 0.30 * math.cos(a), 0.5 + 0.30 * math.sin(a)),
                                                (0.5 + 0.37 * math.cos(a), 0.5 + 0.37 * math.sin(a))], 0.04)
                                        for a in (0, math.pi / 2, math.pi, 3 * math.pi / 2))), 0.04)
    render_outlined("aim_mark", union(ring(0.5, 0.5, 0.26, 0.06), disc(0.5, 0.5, 0.045),
                                      *(stroke([(0.5 + 0.34 * math.cos(a), 0.5 + 0.34 * math.sin(a)),
                                                (0.5 + 0.46 * math.cos(a), 0.5 + 0.46 * math.sin(a))], 0.06)
                                        for a in (0, math.pi / 2, math.pi, 3 * math.pi / 2))), 0.035, 96)
    return 0


def render_outlined(name, shape, rim, size=SIZE):
    """The shape in white over a dark rim `rim` wide around it (share of the square), so that it
    stands out on light and dark ground alike."""
    def grown(x, y):
        for dx, dy in ((0, 0), (rim, 0), (-rim, 0), (0, rim), (0, -rim),
                       (0.7 * rim, 0.7 * rim), (-0.7 * rim, 0.7 * rim), (0.7 * rim, -0.7 * rim),
                       (-0.7 * rim, -0.7 * rim)):
            if shape(x + dx, y + dy):
                return True
        return False
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            fg = dark = 0
            for sy in range(SS):
                for sx in range(SS):
                    x, y = (px + (sx + 0.5) / SS) / size, (py + (sy + 0.5) / SS) / size
                    if shape(x, y):
                        fg += 1
                    elif grown(x, y):
                        dark += 1
            a_fg, a_dark = fg / (SS * SS), 0.6 * dark / (SS * SS)
            alpha = a_fg + a_dark
            grey = 0 if alpha == 0 else round(255 * a_fg / alpha)
            row.append((grey, grey, grey, round(255 * alpha)))
        rows.append(row)
    save_rgba(os.path.join(OUT, name + ".png"), size, size, rows)


if __name__ == "__main__":
    sys.exit(main())
