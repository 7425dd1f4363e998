#!/usr/bin/env python3
"""Builds the two stand-in route tables of the trail experience.

The real route data does not ship with this repository. What is known about the
two routes is a set of figures: row count, some rows exactly, the extremes of each
axis and where they are reached, lengths, step statistics, turning rows and
their mirror lengths, the loop and the repeated points. This tool makes tables
that meet every one of those figures, so that the trail experience, its
simplification and its line can be built and measured on data of the right
shape.

Run it offline (it is not part of the build) and commit its output:

    python3 tools/routegen/routegen.py --out trail/routes

The seed is fixed, so a run on the same Python reproduces the committed files.
The unit test tests/trail/RouteTablesTest.cpp checks the committed tables
against the figures on its own; it does not use this script.
"""

import argparse
import bisect
import math
import os
import random
import sys

SEED = 20270101


# ---------------------------------------------------------------- helpers


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def neg(a):
    return (-a[0], -a[1], -a[2])


def sq(v):
    return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]


def hsq(v):
    return v[0] * v[0] + v[2] * v[2]


class Fenwick:
    """Counts of integer keys with k-th smallest queries."""

    def __init__(self, size):
        self.n = size
        self.t = [0] * (size + 1)
        self.top = 1
        while self.top * 2 <= size:
            self.top *= 2

    def add(self, key, d):
        i = key + 1
        while i <= self.n:
            self.t[i] += d
            i += i & -i

    def kth(self, k):
        """Key of the k-th smallest entry, k from 0."""
        pos = 0
        rem = k + 1
        step = self.top
        while step:
            nxt = pos + step
            if nxt <= self.n and self.t[nxt] < rem:
                pos = nxt
                rem -= self.t[nxt]
            step //= 2
        return pos  # keys are stored at index key + 1


# ---------------------------------------------------------------- walk building blocks


def sample_length(rng, knots):
    """A step length drawn through a log-linear quantile function given by knots."""
    u = rng.random()
    for (u0, l0), (u1, l1) in zip(knots, knots[1:]):
        if u <= u1:
            f = (u - u0) / (u1 - u0)
            return math.exp(math.log(l0) + f * (math.log(l1) - math.log(l0)))
    return knots[-1][1]


def horizontal_walk(rng, a, b, n, knots, turn):
    """n horizontal (x, z) steps from a to b, meandering, as float offsets.

    Steps follow a heading that drifts by `turn` radians per step; the sequence
    is then turned and scaled as a whole so that it ends exactly on b.
    """
    dx, dz = b[0] - a[0], b[1] - a[1]
    dist = math.hypot(dx, dz)
    best = None
    for trial in range(80):
        # Try straighter and curlier walks: the best fit needs the least scaling.
        t = turn * (0.03 + 2.0 * (trial % 20) / 19.0) ** 1.5
        heading = rng.uniform(-math.pi, math.pi)
        steps = []
        for _ in range(n):
            heading += rng.gauss(0.0, t)
            ln = sample_length(rng, knots)
            steps.append((ln * math.cos(heading), ln * math.sin(heading)))
        sx = sum(s[0] for s in steps)
        sz = sum(s[1] for s in steps)
        slen = math.hypot(sx, sz)
        if slen < 1e-9:
            continue
        ratio = dist / slen
        score = abs(math.log(ratio)) if dist > 0 else slen
        if best is None or score < best[0]:
            best = (score, steps, sx, sz)
    _, steps, sx, sz = best
    if dist == 0:
        # Close the walk: spread the rest evenly.
        return [(s[0] - sx / n, s[1] - sz / n) for s in steps]
    ang = math.atan2(dz, dx) - math.atan2(sz, sx)
    scale = dist / math.hypot(sx, sz)
    c, s_ = math.cos(ang) * scale, math.sin(ang) * scale
    return [(p[0] * c - p[1] * s_, p[0] * s_ + p[1] * c) for p in steps]


def vertical_walk(rng, y0, y1, n, lo, hi, p_flat, max_up, max_down, sizes=(1, 1, 1, 2, 2, 3, 4)):
    """n integer height steps from y0 to y1; the rows between stay strictly inside (lo, hi)."""
    for _ in range(400):
        dys = []
        y = y0
        for i in range(n - 1):
            d = 0
            if rng.random() >= p_flat:
                m = rng.choice(sizes)
                d = m if rng.random() < 0.5 else -m
            d = max(-max_down, min(max_up, d))
            if not (lo < y + d < hi):
                d = -d
            if not (lo < y + d < hi):
                d = 0
            dys.append(d)
            y += d
        dys.append(0)
        need = (y1 - y0) - sum(dys)
        guard = 0
        while need != 0 and guard < 20 * n + 1000:
            guard += 1
            i = rng.randrange(n)
            up = 1 if need > 0 else -1
            if not (-max_down <= dys[i] + up <= max_up):
                continue
            # Raising step i moves every later row between i and the end by one.
            y = y0 + sum(dys[:i])
            ok = True
            for k in range(i, n - 1):
                y += dys[k] + (up if k == i else 0)
                if not (lo < y < hi):
                    ok = False
                    break
            if ok:
                dys[i] += up
                need -= up
        if need == 0:
            return dys
    raise RuntimeError("no height profile from %d to %d in %d steps" % (y0, y1, n))


def integer_path(a, hsteps, dys):
    """Integer points after a: positions rounded from the running sums."""
    pts = []
    fx, fz = float(a[0]), float(a[2])
    y = a[1]
    for (sx, sz), d in zip(hsteps, dys):
        fx += sx
        fz += sz
        y += d
        pts.append((int(round(fx)), y, int(round(fz))))
    return pts


def excursion_steps(rng, k, target_len, length_range, tol):
    """k integer steps whose lengths sum to target_len within tol (or any, if None)."""
    lo, hi = length_range or (0.0, 0.0)
    for _ in range(20000):
        steps = []
        heading = rng.uniform(-math.pi, math.pi)
        for _ in range(k):
            heading += rng.gauss(0.0, 0.5)
            want = rng.uniform(lo, hi) if target_len is None else target_len / k * rng.uniform(
                0.7, 1.3)
            x = int(round(want * math.cos(heading)))
            z = int(round(want * math.sin(heading)))
            y = rng.choice((0, 0, 0, 1, -1))
            if (x, y, z) == (0, 0, 0):
                x = 1
            steps.append((x, y, z))
        if target_len is None:
            if all(lo <= math.sqrt(sq(s)) <= hi for s in steps):
                return steps
            continue
        # Nudge single components until the summed length lands in the window.
        for _ in range(400):
            total = sum(math.sqrt(sq(s)) for s in steps)
            if abs(total - target_len) < tol:
                return steps
            i = rng.randrange(k)
            s = list(steps[i])
            ax = rng.choice((0, 2))
            s[ax] += 1 if (total < target_len) == (s[ax] >= 0) else -1
            if sq(s) > 0:
                steps[i] = tuple(s)
    raise RuntimeError("no excursion of %d steps and length %s" % (k, target_len))


# ---------------------------------------------------------------- route model


class Route:
    """Rows with fixed ones, twins (rows equal to an earlier row) and free rows."""

    def __init__(self, n):
        self.n = n
        self.pts = [None] * n
        self.fixed = set()  # rows the optimiser never moves

    def set(self, row, p, fixed=True):
        if self.pts[row] is not None and self.pts[row] != p:
            raise RuntimeError("row %d set twice: %s and %s" % (row, self.pts[row], p))
        self.pts[row] = tuple(p)
        if fixed:
            self.fixed.add(row)


def fill_segment(route, rng, a, b, excursions, knots, turn, ybounds, p_flat, dy_lim):
    for _ in range(300):
        if try_segment(route, rng, a, b, excursions, knots, turn, ybounds, p_flat, dy_lim):
            return
    raise RuntimeError("segment %d..%d breaks the rules in every attempt" % (a, b))


def try_segment(route, rng, a, b, excursions, knots, turn, ybounds, p_flat, dy_lim):
    """Fills rows a+1..b (b already set) with a walk plus excursions.

    excursions: {base_row: [points of the 2k rows after the base, as offsets from the
    base point]}; their rows are fixed.
    """
    used = sum(len(v) for base, v in excursions.items())
    nfree = (b - a) - used
    A, B = route.pts[a], route.pts[b]
    hs = horizontal_walk(rng, (A[0], A[2]), (B[0], B[2]), nfree, knots, turn)
    dys = vertical_walk(rng, A[1], B[1], nfree, ybounds[0], ybounds[1], p_flat, dy_lim[0],
                        dy_lim[1], DY_SIZES[0])
    walk = integer_path(A, hs, dys)
    point_ok, step_ok = RULES[0], STEP_RULE[0]
    # Check the walk with its excursions before writing anything.
    rows = {}
    r = a
    j = 0
    prev = A
    while True:
        if r in excursions:
            base = walk[j - 1] if j > 0 else A
            for off in excursions[r]:
                r += 1
                rows[r] = add(base, off)
            continue
        if j == nfree:
            break
        r += 1
        rows[r] = walk[j]
        j += 1
    if r != b or rows[b] != B:
        return False
    prev = A
    for rr in range(a + 1, b + 1):
        p = rows[rr]
        if p == prev or (rr != b and not point_ok(rr, p)) or not step_ok(rr - 1, prev, p):
            return False
        prev = p
    r = a
    j = 0
    while True:
        if r in excursions:
            base = route.pts[r]
            for off in excursions[r]:
                r += 1
                route.set(r, add(base, off))
            continue
        if j == nfree:
            break
        r += 1
        p = walk[j]
        j += 1
        if r == b:
            if p != B:
                raise RuntimeError("walk missed its end")
            break
        route.set(r, p, fixed=False)
    if r != b:
        raise RuntimeError("segment %d..%d ended at %d" % (a, b, r))
    return True


def spike(steps):
    """Offsets for an out-and-back of the given steps (the last offset is zero)."""
    offs = []
    p = (0, 0, 0)
    for s in steps:
        p = add(p, s)
        offs.append(p)
    for s in reversed(steps):
        p = sub(p, s)
        offs.append(p)
    return offs


# ---------------------------------------------------------------- statistics


class Stats:
    """Running figures of a route for the optimiser."""

    def __init__(self, pts, maxsq):
        self.pts = pts
        self.n = len(pts)
        self.sq3 = [sq(sub(pts[i + 1], pts[i])) for i in range(self.n - 1)]
        self.fw = Fenwick(maxsq + 2)
        for v in self.sq3:
            self.fw.add(v, 1)
        self.L = sum(math.sqrt(v) for v in self.sq3)
        self.H = sum(math.sqrt(hsq(sub(pts[i + 1], pts[i]))) for i in range(self.n - 1))
        self.climb = sum(max(0, pts[i + 1][1] - pts[i][1]) for i in range(self.n - 1))
        self.count = {}
        for p in pts:
            self.count[p] = self.count.get(p, 0) + 1


def optimise(pts, free, stats_goal, accept_point, maxsq, rng, max_iter):
    """Moves free rows by single units until stats_goal(stats) reaches 0."""
    st = Stats(pts, maxsq)
    err = stats_goal(st)
    free = sorted(free)
    free_set = set(free)
    moves = [(1, 0, 0), (-1, 0, 0), (0, 1, 0), (0, -1, 0), (0, 0, 1), (0, 0, -1)]
    it = 0
    while err > 0 and it < max_iter:
        it += 1
        if it % 200000 == 0:
            sys.stderr.write("  %d moves: error %.5f L %.3f H %.3f climb %d\n" %
                             (it, err, st.L, st.H, st.climb))
        if rng.random() < 0.3:
            # Aim at a step and stretch or shrink it along its main axis.
            i = rng.randrange(st.n - 1)
            r = i + 1 if rng.random() < 0.5 else i
            if r not in free_set:
                continue
            step = sub(pts[i + 1], pts[i])
            ax = max(range(3), key=lambda a_: abs(step[a_]))
            sign = 1 if step[ax] >= 0 else -1
            if r == i:
                sign = -sign
            if rng.random() < 0.5:
                sign = -sign
            d = [0, 0, 0]
            d[ax] = sign
            d = tuple(d)
        else:
            r = free[rng.randrange(len(free))]
            d = moves[rng.randrange(6)]
        old = pts[r]
        new = add(old, d)
        if new in st.count or not accept_point(r, new):
            continue
        prv, nxt = pts[r - 1], pts[r + 1]
        s0o, s1o = sq(sub(old, prv)), sq(sub(nxt, old))
        s0n, s1n = sq(sub(new, prv)), sq(sub(nxt, new))
        if s0n > maxsq or s1n > maxsq:
            continue
        if not accept_step(r - 1, prv, new) or not accept_step(r, new, nxt):
            continue
        dl = math.sqrt(s0n) + math.sqrt(s1n) - math.sqrt(s0o) - math.sqrt(s1o)
        dh = (math.sqrt(hsq(sub(new, prv))) + math.sqrt(hsq(sub(nxt, new))) -
              math.sqrt(hsq(sub(old, prv))) - math.sqrt(hsq(sub(nxt, old))))
        dc = (max(0, new[1] - prv[1]) + max(0, nxt[1] - new[1]) - max(0, old[1] - prv[1]) -
              max(0, nxt[1] - old[1]))
        # Apply, measure, undo when worse.
        st.fw.add(s0o, -1)
        st.fw.add(s1o, -1)
        st.fw.add(s0n, 1)
        st.fw.add(s1n, 1)
        st.sq3[r - 1], st.sq3[r] = s0n, s1n
        st.L += dl
        st.H += dh
        st.climb += dc
        pts[r] = new
        e2 = stats_goal(st)
        if e2 <= err:
            err = e2
            del st.count[old]
            st.count[new] = 1
        else:
            st.fw.add(s0n, -1)
            st.fw.add(s1n, -1)
            st.fw.add(s0o, 1)
            st.fw.add(s1o, 1)
            st.sq3[r - 1], st.sq3[r] = s0o, s1o
            st.L -= dl
            st.H -= dh
            st.climb -= dc
            pts[r] = old
    return err, it


STEP_RULE = [None]
DY_SIZES = [(1, 1, 1, 2, 2, 3, 4)]
RULES = [None]


def accept_step(i, a, b):
    rule = STEP_RULE[0]
    return rule is None or rule(i, a, b)


def window(v, lo, hi):
    return max(0.0, lo - v, v - hi)


# ---------------------------------------------------------------- main route

MAIN_ROWS = {
    0: (0, 0, 0),
    1: (0, 0, -5),
    2: (-46, 0, -9),
    3: (-111, -1, -15),
    4: (-160, -1, -20),
    1000: (2271, 343, 5602),
    2000: (729, -27, 8427),
    3000: (2315, -41, 16412),
    3272: (691, 35, 17802),
    3574: (-944, -37, 17352),
    3575: (-886, -38, 17762),
    4000: (2169, -54, 21818),
    5036: (4305, -22, 17958),
    5037: (4308, -22, 17963),
    5038: (4313, -22, 17970),
}

MAIN_KNOTS = [(0.0, 1.0), (0.02, 2.8), (0.10, 6.2), (0.49, 10.8), (0.8, 18.2), (0.895, 28.9),
              (0.989, 75.0), (0.9945, 100.0), (1.0, 180.0)]


def build_main(rng):
    DY_SIZES[0] = (1, 1, 2, 2, 3, 3, 4, 4)
    n = 5039
    route = Route(n)
    for r, p in MAIN_ROWS.items():
        route.set(r, p)
    # Chosen anchors for the extremes (their other coordinates are free choices).
    route.set(14, (-330, -2, -78))
    route.set(81, (-1228, 6, 190))
    route.set(1445, (1500, 620, 6900))
    route.set(1450, (1530, 620, 6930))
    route.set(3960, (1900, -40, 22079))
    route.set(3990, (2100, -54, 21950))
    route.set(4008, (2240, -54, 21740))
    route.set(4981, (4542, -28, 18400))

    # Flat stretches: y fixed at the extreme, x and z walked.
    def flat(a, b, y):
        A, B = route.pts[a], route.pts[b]
        for i in range(1, b - a):
            f = i / (b - a)
            p = (int(round(A[0] + f * (B[0] - A[0]))) + rng.choice((-1, 0, 1)), y,
                 int(round(A[2] + f * (B[2] - A[2]))) + rng.choice((-1, 0, 1)))
            if route.pts[a + i] is None:
                route.set(a + i, p)

    flat(1445, 1450, 620)
    flat(3990, 4000, -54)
    flat(4000, 4008, -54)

    # Spikes and longer out-and-backs (turning row -> steps out).
    structures = {}
    structures[235] = excursion_steps(rng, 8, 69.3, None, 0.02)
    structures[3141] = excursion_steps(rng, 10, 101.0, None, 0.02)
    structures[4230] = excursion_steps(rng, 3, 21.6, None, 0.02)
    busy = set()
    for lo, hi in ((0, 20), (70, 90), (220, 250), (600, 720), (990, 1010), (1435, 1460),
                   (1990, 2010), (2990, 3010), (3120, 3160), (3250, 3310), (3565, 3585),
                   (3950, 4015), (4220, 4240), (4975, 4990), (5025, 5039)):
        busy.update(range(lo, hi))
    tips = []
    for k, count in ((1, 55), (2, 9)):
        placed = 0
        while placed < count:
            t = rng.randrange(30, 5000)
            if any(abs(t - u) < 8 for u in tips) or any(x in busy for x in range(t - k - 3, t + k + 4)):
                continue
            tips.append(t)
            if k == 1 and placed == 0:
                structures[t] = [(1, 0, 0)]  # one step of exactly one unit
            else:
                structures[t] = excursion_steps(rng, k, None, (1.0, 12.0), None)
            placed += 1

    # The 3261..3297 stretch: out to row 3272 and back, on once more and back, and out again.
    a = excursion_steps(rng, 11, 108.3, None, 0.02)
    p3272 = MAIN_ROWS[3272]
    pts_a = [None] * 12  # pts_a[j] = row 3261 + j
    pts_a[11] = p3272
    for j in range(10, -1, -1):
        pts_a[j] = sub(pts_a[j + 1], a[j])
    for j in range(12):
        route.set(3261 + j, pts_a[j])
    for j in range(1, 12):
        route.set(3272 + j, pts_a[11 - j])  # back to row 3261's point at row 3283
    b = excursion_steps(rng, 1, None, (6.0, 12.0), None)[0]
    route.set(3284, add(pts_a[0], b))
    for j in range(1, 6):
        route.set(3284 + j, route.pts[3284 - j])  # rows 3285..3289
    # Two new rows from row 3265's point to row 3267's, then out along a to row 3272.
    p65, p67 = pts_a[4], pts_a[6]
    mid = sub(p67, p65)
    side = (-mid[2] // 3 or 2, 1, mid[0] // 3 or 2)
    route.set(3290, add(p65, (mid[0] // 3 + side[0], 1, mid[2] // 3 + side[2])))
    route.set(3291, add(p65, (2 * mid[0] // 3 + side[0], 1, 2 * mid[2] // 3 + side[2])))
    for j in range(6):
        route.set(3292 + j, pts_a[6 + j])

    # The loop: rows 626..636 out, a loop through 637..691 back to row 636's point at
    # row 692, then back over 635..628, one new row (701) and row 626's point at 702.
    loop_plan = {}

    def build_loop(p626):
        u = [excursion_steps(rng, 1, None, (6.0, 16.0), None)[0] for _ in range(10)]
        pts_u = [p626]
        for s in u:
            pts_u.append(add(pts_u[-1], s))
        p636 = pts_u[10]
        hs = horizontal_walk(rng, (0, 0), (0, 0), 56, MAIN_KNOTS[:5] + [(1.0, 24.0)], 0.25)
        dys = vertical_walk(rng, 0, 0, 56, -40, 40, 0.6, 2, 2)
        loop = integer_path((p636[0], p636[1], p636[2]), hs, dys)
        offs = [sub(p, p626) for p in pts_u[1:]]
        offs += [sub(p, p626) for p in loop[:-1]]
        offs.append(sub(p636, p626))  # row 692
        for j in range(1, 9):  # rows 693..700 = rows 635..628
            offs.append(sub(pts_u[10 - j], p626))
        p628, p626_ = pts_u[2], pts_u[0]
        d = sub(p626_, p628)
        offs.append((d[0] // 2 - d[2] // 3 - 1, d[1] // 2, d[2] // 2 + d[0] // 3 + 1))  # row 701
        offs.append((0, 0, 0))  # row 702
        return offs

    # Segments between anchors, each with the structures inside it.
    anchors = sorted(r for r in route.fixed if r not in range(3262, 3298) or r == 3297)
    anchors = [r for r in anchors]

    def excursions_in(a, b):
        ex = {}
        for t, steps in structures.items():
            base = t - len(steps)
            if a <= base and base + 2 * len(steps) <= b and t not in (3272,):
                ex[base] = spike(steps)
        return ex

    # Region anchors so that rows inside fixed blocks are skipped.
    blocks = [(1445, 1450), (3261, 3297), (3990, 4008)]
    seg_anchors = [r for r in sorted(route.fixed)
                   if not any(lo < r < hi for lo, hi in blocks)]
    for a_, b_ in zip(seg_anchors, seg_anchors[1:]):
        if any(lo == a_ and hi == b_ for lo, hi in blocks):
            continue
        ex = excursions_in(a_, b_)
        if a_ <= 626 < b_:
            # The loop needs row 626 on the walk: split the segment there.
            pass
        ybounds = (-54, 620)
        turn = 0.35
        if a_ < 626 < b_:
            ex_before = {k: v for k, v in ex.items() if k < 626}
            ex_after = {k: v for k, v in ex.items() if k > 702}
            # Walk a_..626 first with a free end point chosen on the way.
            A = route.pts[a_]
            B = route.pts[b_]
            f = (626 - a_) / (b_ - a_)
            p626 = (int(A[0] + f * (B[0] - A[0])) + 40, int(A[1] + f * (B[1] - A[1])),
                    int(A[2] + f * (B[2] - A[2])) - 30)
            route.set(626, p626)
            fill_segment(route, rng, a_, 626, ex_before, MAIN_KNOTS, turn, ybounds, 0.58,
                         (5, 5))
            loop_offs = build_loop(p626)
            for j, off in enumerate(loop_offs):
                route.set(627 + j, add(p626, off))
            fill_segment(route, rng, 702, b_, ex_after, MAIN_KNOTS, turn, ybounds, 0.58, (6, 6))
            continue
        fill_segment(route, rng, a_, b_, ex, MAIN_KNOTS, turn, ybounds, 0.58, (6, 6))

    free = [r for r in range(1, n - 1) if r not in route.fixed]
    return route, free, structures


def main_goal(st):
    fw = st.fw
    e = 0.0
    e += 20 * max(0.0, abs(st.L - 77848.8) - 0.03)
    e += 20 * max(0.0, abs(st.H - 76963.5) - 0.03)
    e += 50 * abs(st.climb - 2654)
    over = st.n - 1 - count_le(st, 10000)
    e += 5 * abs(over - 25)
    # Lead the step nearest the 100 line across it.
    inside = count_le(st, 10000)
    if over < 25:
        e += 0.5 * (10000 - fw.kth(inside - 1)) / 10000.0
    elif over > 25:
        e += 0.5 * (fw.kth(inside) - 10000) / 10000.0
    for idx, lo, hi in ((503, 34, 34), (504, 34, 34), (2518, 116, 117), (2519, 116, 117),
                        (4533, 833, 838), (4534, 833, 838), (4986, 5618, 5632),
                        (4987, 5618, 5632), (4988, 5618, 5632)):
        e += 0.2 * rank_error(st, idx, lo, hi)
    return e


def rank_error(st, idx, lo, hi):
    """How many steps must cross into [lo, hi] (squared lengths) for rank idx to land there."""
    below = count_le(st, lo - 1)
    upto = count_le(st, hi)
    return max(0, below - idx) + max(0, idx + 1 - upto)


def count_le(st, key):
    i = key + 1
    s = 0
    t = st.fw.t
    while i > 0:
        s += t[i]
        i -= i & -i
    return s


def main_step_ok(i, a, b):
    return i == 3574 or sq(sub(b, a)) < 90000


def main_point_ok(row, p):
    x, y, z = p
    return -1228 < x < 4542 and -54 < y < 620 and -78 < z < 22079


# ---------------------------------------------------------------- second route

SECOND_ROWS = {
    0: (0, 0, 0),
    1: (12, -3, -12),
    2: (24, -7, -25),
    3: (45, -10, -46),
    67: (277, -80, -737),
    109: (118, -137, -1189),
    110: (119, -137, -1188),
    111: (118, -137, -1189),
    319: (-175, -262, -1268),
    523: (-1475, -285, -113),
    612: (-755, -387, -172),
    618: (-712, -383, -244),
    624: (-755, -387, -172),
    625: (-792, -386, -133),
    626: (-849, -387, -68),
    636: (-915, -390, -4),
    637: (-916, -390, 8),
    638: (-922, -391, 7),
}
SECOND_FAR = 1475 * 1475 + 285 * 285 + 113 * 113
SECOND_KNOTS = [(0.0, 1.0), (0.04, 2.5), (0.25, 6.3), (0.5, 9.4868), (0.85, 17.0),
                (0.97, 32.0), (1.0, 62.0)]


def second_point_ok(row, p):
    x, y, z = p
    if not (-1475 < x < 277 and -391 < y <= -1 and -1268 < z < 8):
        return False
    if row <= 159 and x <= 0:
        return False
    if row >= 160 and x >= 0:
        return False
    if row <= 636 and z >= 0:
        return False
    return sq(p) < SECOND_FAR


def second_step_ok(i, a, b):
    dy = b[1] - a[1]
    return -7 <= dy <= 4 and (i == 625 or sq(sub(b, a)) < 7475)


def build_second(rng):
    DY_SIZES[0] = (1, 1, 1, 2, 2, 3, 4)
    n = 639
    route = Route(n)
    for r, p in SECOND_ROWS.items():
        route.set(r, p)
    route.set(159, (6, -150, -1232))
    route.set(160, (-3, -151, -1238))
    # Longest spur: tip 618, six rows each way between rows 612 and 624.
    d = sub(SECOND_ROWS[618], SECOND_ROWS[612])
    for j in range(1, 6):
        f = j / 6
        p = (SECOND_ROWS[612][0] + int(round(f * d[0])) + rng.choice((-2, 2)),
             SECOND_ROWS[612][1] + int(round(f * d[1])),
             SECOND_ROWS[612][2] + int(round(f * d[2])) + rng.choice((-2, 2)))
        route.set(612 + j, p)
        route.set(624 - j, p)
    structures = {
        131: excursion_steps(rng, 3, None, (3.0, 10.0), None),
        210: [(0, 0, 1)],
        405: excursion_steps(rng, 1, None, (2.0, 9.0), None),
        559: excursion_steps(rng, 1, None, (2.0, 9.0), None),
    }
    anchors = sorted(route.fixed)
    blocks = [(109, 111), (612, 624)]
    seg = [r for r in anchors if not any(lo < r < hi for lo, hi in blocks)]
    for a_, b_ in zip(seg, seg[1:]):
        if (a_, b_) in blocks or b_ - a_ == 1:
            continue
        ex = {}
        for t, steps in structures.items():
            base = t - len(steps)
            if a_ <= base and base + 2 * len(steps) <= b_:
                ex[base] = spike(steps)
        lo = -391
        hi = 0
        fill_segment(route, rng, a_, b_, ex, SECOND_KNOTS, 0.3, (lo, hi), 0.35, (4, 7))
    free = [r for r in range(1, n - 1) if r not in route.fixed]
    return route, free


def second_goal(st):
    e = 100 * max(0.0, abs(st.L - 7205.3596) - 0.00003)
    for idx in (318, 319):
        e += 0.2 * rank_error(st, idx, 90, 90)
    return e


# ---------------------------------------------------------------- checks and output


def turning_rows(pts):
    out = {}
    for i in range(1, len(pts) - 1):
        if pts[i - 1] == pts[i + 1]:
            k = 1
            while i - k - 1 >= 0 and i + k + 1 < len(pts) and pts[i - k - 1] == pts[i + k + 1]:
                k += 1
            out[i] = k
    return out


def describe(pts):
    steps = [math.sqrt(sq(sub(pts[i + 1], pts[i]))) for i in range(len(pts) - 1)]
    s = sorted(steps)
    return {
        "rows": len(pts),
        "distinct": len(set(pts)),
        "length": sum(steps),
        "hlength": sum(math.sqrt(hsq(sub(pts[i + 1], pts[i]))) for i in range(len(pts) - 1)),
        "min": s[0],
        "max": s[-1],
        "climb": sum(max(0, pts[i + 1][1] - pts[i][1]) for i in range(len(pts) - 1)),
        "descent": sum(max(0, pts[i][1] - pts[i + 1][1]) for i in range(len(pts) - 1)),
        "over100": sum(1 for v in steps if v > 100),
        "turns": turning_rows(pts),
        "sorted": s,
    }


def check_main(pts):
    d = describe(pts)
    s = d["sorted"]
    assert d["rows"] == 5039
    for r, p in MAIN_ROWS.items():
        assert pts[r] == p, r
    assert d["distinct"] == 4913, d["distinct"]
    assert round(d["length"], 1) == 77848.8, d["length"]
    assert round(d["hlength"], 1) == 76963.5, d["hlength"]
    assert d["min"] == 1.0
    assert d["climb"] == 2654 and d["descent"] == 2676
    assert d["over100"] == 25
    for idx, want in ((503, 5.8), (504, 5.8), (2518, 10.8), (2519, 10.8), (4533, 28.9),
                      (4534, 28.9), (4986, 75.0), (4987, 75.0), (4988, 75.0)):
        assert round(s[idx], 1) == want, (idx, s[idx])
    turns = d["turns"]
    assert len(turns) == 69, len(turns)
    ks = sorted(turns.values())
    assert ks.count(1) == 55 and ks.count(2) == 9, ks
    assert turns[235] == 8 and turns[3141] == 10 and turns[4230] == 3
    assert turns[3272] == 11 and turns[3284] == 5
    for axis, lo, lo_rows, hi, hi_rows in ((0, -1228, [81], 4542, [4981]),
                                           (1, -54, list(range(3990, 4009)), 620,
                                            list(range(1445, 1451))),
                                           (2, -78, [14], 22079, [3960])):
        vals = [p[axis] for p in pts]
        assert min(vals) == lo and max(vals) == hi
        assert [i for i, v in enumerate(vals) if v == lo] == lo_rows, axis
        assert [i for i, v in enumerate(vals) if v == hi] == hi_rows, axis
    for j in range(11):
        if 636 - j != 627:
            assert pts[692 + j] == pts[636 - j]
    assert pts[701] != pts[627]
    assert pts[634] == pts[694] and pts[3272] == pts[3297]


def check_second(pts):
    d = describe(pts)
    s = d["sorted"]
    assert d["rows"] == 639
    for r, p in SECOND_ROWS.items():
        assert pts[r] == p, r
    assert d["distinct"] == 626
    assert round(d["length"], 4) == 7205.3596, d["length"]
    assert d["min"] == 1.0
    assert s[318] == s[319] == math.sqrt(90)
    assert sq(sub(pts[626], pts[625])) == 7475
    assert sum(1 for v in s if v * v >= 7474.5) == 1
    turns = d["turns"]
    assert turns == {110: 1, 131: 3, 210: 1, 405: 1, 559: 1, 618: 6}, turns
    for i in range(1, 639):
        dy = pts[i][1] - pts[i - 1][1]
        assert -7 <= dy <= 4
        assert second_point_ok(i, pts[i]) or i in (67, 319, 523, 637, 638), i
    far = [i for i, p in enumerate(pts) if sq(p) >= SECOND_FAR]
    assert far == [523]


def emit(path, name, pts, figures):
    lines = []
    lines.append("// Generated by tools/routegen/routegen.py; do not edit by hand.")
    lines.append("//")
    lines.append("// A STAND-IN for the real route data, which does not ship with this")
    lines.append("// repository: whole-number rows made to meet the route's known figures")
    for f in figures:
        lines.append("// " + f)
    lines.append("// Every other row is invented. tests/trail/RouteTablesTest.cpp checks the")
    lines.append("// figures on this table.")
    lines.append("#include \"trail/routes/RouteRows.h\"")
    lines.append("")
    lines.append("namespace Experiences::E0_TalvenmarkWeg {")
    lines.append("")
    lines.append("// clang-format off")
    lines.append("const std::array<RouteRow, %d> k%sRows = {{" % (len(pts), name))
    row = []
    for p in pts:
        row.append("{%d, %d, %d}" % p)
        if len(row) == 6:
            lines.append("    " + ", ".join(row) + ",")
            row = []
    if row:
        lines.append("    " + ", ".join(row) + ",")
    lines.append("}};")
    lines.append("// clang-format on")
    lines.append("")
    lines.append("}  // namespace Experiences::E0_TalvenmarkWeg")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


PRE_BUILDS = [1]
FINISH = [None]


def pair_finish(pts, free, goal, point_ok, maxsq, target=7205.3596, tol=2e-5):
    """Lands the length on its last decimals with two single-unit moves at once."""
    st = Stats(pts, maxsq)
    need = target - st.L
    moves = [(1, 0, 0), (-1, 0, 0), (0, 1, 0), (0, -1, 0), (0, 0, 1), (0, 0, -1)]
    cands = []
    for r in free:
        for d in moves:
            new = add(pts[r], d)
            if new in st.count or not point_ok(r, new):
                continue
            prv, nxt = pts[r - 1], pts[r + 1]
            if not accept_step(r - 1, prv, new) or not accept_step(r, new, nxt):
                continue
            dl = (math.sqrt(sq(sub(new, prv))) + math.sqrt(sq(sub(nxt, new))) -
                  math.sqrt(sq(sub(pts[r], prv))) - math.sqrt(sq(sub(nxt, pts[r]))))
            cands.append((dl, r, d))
    cands.sort()
    keys = [c[0] for c in cands]
    for dl, r, d in cands:
        want = need - dl
        i = bisect.bisect_left(keys, want - tol)
        while i < len(keys) and keys[i] <= want + tol:
            dl2, r2, d2 = cands[i]
            i += 1
            if abs(r2 - r) <= 1:
                continue
            a, b = add(pts[r], d), add(pts[r2], d2)
            if a == b:
                continue
            old_a, old_b = pts[r], pts[r2]
            pts[r], pts[r2] = a, b
            err = goal(Stats(pts, maxsq))
            if err == 0:
                return 0.0
            pts[r], pts[r2] = old_a, old_b
    return goal(Stats(pts, maxsq))
PRE_SCORE = [None]


def pre_score(pts):
    rule = PRE_SCORE[0]
    return rule(pts) if rule else 0.0


def main_pre_score(pts):
    steps = sorted(math.sqrt(sq(sub(pts[i + 1], pts[i]))) for i in range(len(pts) - 1))
    n = len(steps) - 1
    e = 0.0
    for q, want in ((0.1, 5.8), (0.5, 10.8), (0.9, 28.9), (0.99, 75.0)):
        e += abs(steps[int(q * n)] / want - 1.0)
    e += abs(sum(1 for v in steps if v > 100) - 25) / 25.0
    return e


def run(builder, goal, point_ok, step_rule, check, seed, maxsq, max_iter):
    rng = random.Random(seed)
    STEP_RULE[0] = step_rule
    RULES[0] = point_ok
    for attempt in range(40):
        # Several constructions; the optimiser starts from the one nearest the figures.
        best = None
        for _ in range(PRE_BUILDS[0]):
            built = builder(rng)
            score = pre_score(built[0].pts)
            if best is None or score < best[0]:
                best = (score, built)
        built = best[1]
        route, free = built[0], built[1]
        pts = route.pts
        if any(p is None for p in pts):
            missing = [i for i, p in enumerate(pts) if p is None]
            raise RuntimeError("rows left empty: %s" % missing[:10])
        # Make sure the construction itself keeps the hard rules; retry otherwise.
        bad = [r for r in free if not point_ok(r, pts[r])]
        bad += [i for i in range(len(pts) - 1) if pts[i] == pts[i + 1]]
        if step_rule:
            bad += [i for i in range(len(pts) - 1) if not step_rule(i, pts[i], pts[i + 1])]
        if bad:
            sys.stderr.write("attempt %d: %d rows break the rules, retrying\n" % (attempt, len(bad)))
            continue
        st = Stats(pts, maxsq)
        dup = [p for p, c in st.count.items() if c > 1]
        # Duplicates beyond the planned repeats mean the walk crossed itself on a point.
        planned = 126 if len(pts) == 5039 else 13
        if sum(st.count[p] - 1 for p in dup) != planned:
            sys.stderr.write("attempt %d: unplanned repeats, retrying\n" % attempt)
            continue
        # Free rows that sit on a repeated point stay put.
        free = [r for r in free if st.count[pts[r]] == 1]
        srt = sorted(st.sq3)
        marks = [round(math.sqrt(srt[int(f * (len(srt) - 1))]), 2) for f in (0.1, 0.5, 0.9, 0.99)]
        sys.stderr.write("built: L %.2f H %.2f climb %d quantiles %s over100 %d\n" %
                         (st.L, st.H, st.climb, marks, sum(1 for v in srt if v > 10000)))
        err, it = optimise(pts, free, goal, point_ok, maxsq, rng, max_iter)
        sys.stderr.write("optimised: error %.6f after %d moves\n" % (err, it))
        if err > 0 and FINISH[0]:
            err = FINISH[0](pts, free, goal, point_ok, maxsq)
            sys.stderr.write("finished in pairs: error %.6f\n" % err)
        if err > 0:
            continue
        check(pts)
        return pts
    raise RuntimeError("no table met the figures")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", default="trail/routes")
    ap.add_argument("--only", choices=("main", "second"), help="build one table")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    if args.only != "second":
        build_main_table(args)
    if args.only != "main":
        build_second_table(args)


def build_main_table(args):
    PRE_BUILDS[0], PRE_SCORE[0] = 12, main_pre_score
    main_pts = run(build_main, main_goal, main_point_ok, main_step_ok, check_main, SEED,
                   180000, 3000000)
    emit(os.path.join(args.out, "MainTrackRows.cpp"), "MainTrack", main_pts, [
        "(5039 rows; the rows, extremes, lengths, step statistics, turning rows,",
        "loop and repeats that are known of the main route).",
    ])


def build_second_table(args):
    PRE_BUILDS[0], PRE_SCORE[0], FINISH[0] = 1, None, pair_finish
    second_pts = run(build_second, second_goal, second_point_ok, second_step_ok, check_second,
                     SEED + 1, 7475, 400000)
    emit(os.path.join(args.out, "DuruduTrackRows.cpp"), "DuruduTrack", second_pts, [
        "(639 rows; the rows, extremes, signs, lengths, step limits and spurs",
        "that are known of the second route).",
    ])


if __name__ == "__main__":
    main()
