#!/usr/bin/env python3
"""Draws the editor AR stack's floor: a grid over the debug plane, so that the floor reads
as a floor. The plane is 10 m square and shows the texture once; the grid has a line every
0.5 m and a stronger one every metre, white on a faint white ground (the plane's material
tints it). Written to scenes/assets/ground/debug_grid.png (standard library only):

    python3 tools/ground/make_ground_grid.py
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from pngfile import save_rgba  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scenes", "assets",
                   "ground", "debug_grid.png")
SIZE = 1024        # pixels over the plane's 10 m
CELLS = 20         # 0.5 m cells
GROUND = 60        # alpha of the faint ground
MINOR = (2.5, 130)  # line width in pixels, alpha
MAJOR = (5.0, 220)


def coverage(p, width):
    """How much of pixel p (a column or row) a line of `width` px centred on a cell edge covers."""
    cell = SIZE / CELLS
    lo, hi = p, p + 1
    k = round((p + 0.5) / cell)
    c = k * cell
    a, b = max(lo, c - width / 2), min(hi, c + width / 2)
    return max(0.0, b - a), k


def line_alpha(p):
    _, k = coverage(p, 0.0)
    width, alpha = MAJOR if k % 2 == 0 else MINOR
    cov, _ = coverage(p, width)
    return cov * alpha


def main():
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    along = [line_alpha(p) for p in range(SIZE)]
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            a = max(GROUND, along[x], along[y])
            row.append((255, 255, 255, round(min(255, a))))
        rows.append(row)
    save_rgba(OUT, SIZE, SIZE, rows)
    return 0


if __name__ == "__main__":
    sys.exit(main())
