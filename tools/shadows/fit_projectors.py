#!/usr/bin/env python3
"""Fits an item's drop-shadow projector to a slanted sun.

The item's shadow projector (a Projector with a ShadowProjectorController, under the item's
content) looks along the sun. The controller puts it `projectOverFloor` (h) above the floor
and ends its reach 1.05 h along its view, so a slanted projector has to stand aside from the
item for the item's floor to lie inside its reach. This finds, for a sun rotation, an item
floor of half width F and shadow casters up to height H standing within half width W, the
projector's local x and z, h and the smallest orthographic size that holds the whole floor
and every caster's shadow. Prints the values to put into the item's scene file:

    python3 tools/shadows/fit_projectors.py --sun 45 -65 --floor 0.6 --casters 0.25 0.5
"""
import argparse
import itertools
import math


def rotate(pitch, yaw, v):
    """The engine's Euler rotation (z, then x, then y; left-handed, degrees) without roll."""
    p, y = math.radians(pitch), math.radians(yaw)
    x0, y0, z0 = v
    y1, z1 = y0 * math.cos(p) - z0 * math.sin(p), y0 * math.sin(p) + z0 * math.cos(p)
    x2, z2 = x0 * math.cos(y) + z1 * math.sin(y), -x0 * math.sin(y) + z1 * math.cos(y)
    return (x2, y1, z2)


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def fit(pitch, yaw, floor, width, height, margin=0.03):
    d = rotate(pitch, yaw, (0, 0, 1))
    up = rotate(pitch, yaw, (0, 1, 0))
    right = rotate(pitch, yaw, (1, 0, 0))
    receivers = [(sx * floor, 0.0, sz * floor) for sx, sz in itertools.product((-1, 1), repeat=2)]
    casters = [(sx * width, yy, sz * width)
               for sx, sz, yy in itertools.product((-1, 1), (-1, 1), (0.0, height))]
    best = None
    for hi in range(10, 301, 2):
        h = hi / 100
        # The depth of a floor point is linear in the projector's x and z; put the floor's
        # depth range in the middle of the reach [0, 1.05 h].
        depths = [dot(p, d) for p in receivers]
        lo, hi_ = min(depths), max(depths)
        if hi_ - lo > 1.05 * h * (1 - 2 * margin):
            continue
        # o . d = mid - 0.525 h with o = (x, h, z) on the line through the floor centre
        # along the sun's horizontal direction (which keeps the floor central sideways).
        horiz = math.hypot(d[0], d[2])
        k = ((lo + hi_) / 2 - 0.525 * h - h * d[1]) / horiz
        o = (k * d[0] / horiz, h, k * d[2] / horiz)
        size = 0.0
        for p in receivers + casters:
            rel = tuple(a - b for a, b in zip(p, o))
            size = max(size, abs(dot(rel, up)), abs(dot(rel, right)))
        size *= 1 + margin
        if best is None or size < best[0]:
            best = (size, h, o)
    if best is None:
        raise SystemExit("no projector height holds the floor")
    return best


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--sun", nargs=2, type=float, metavar=("PITCH", "YAW"), required=True)
    ap.add_argument("--floor", type=float, required=True, help="half width of the item's floor")
    ap.add_argument("--casters", nargs=2, type=float, metavar=("W", "H"), required=True,
                    help="half width and height of the box that holds the shadow casters")
    a = ap.parse_args()
    size, h, o = fit(a.sun[0], a.sun[1], a.floor, a.casters[0], a.casters[1])
    print(f'"position": [{o[0]:.3f}, {h:.2f}, {o[2]:.3f}], "rotation": [{a.sun[0]:g}, {a.sun[1]:g}, 0]')
    print(f'"orthographicSize": {size:.2f}, "projectOverFloor": {h:.2f}')
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
