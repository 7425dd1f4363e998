// The same Ramer-Douglas-Peucker reduction as platform/math/LineUtility.cpp, written in
// plain JavaScript (no packages), run by node on the main route, for comparing BM_Simplify
// with a script engine:
//
//   node bench/trail_simplify.js
//
// It reads the rows from trail/routes/MainTrackRows.cpp. The reduction keeps the same
// points under a uniform scale, rotation and move, so instead of fitting the route between
// the trail scene's marks it runs on the stored rows with the scene's tolerance divided by
// the fit's scale factor.
'use strict';
const fs = require('fs');
const path = require('path');

const source = fs.readFileSync(
    path.join(__dirname, '..', 'trail', 'routes', 'MainTrackRows.cpp'), 'utf8');
const table = source.slice(source.indexOf('{{'), source.indexOf('}};'));
const rows = [...table.matchAll(/\{(-?\d+), (-?\d+), (-?\d+)\}/g)].map(
    m => [Number(m[1]), Number(m[2]), Number(m[3])]);

// The marks and tolerance of scenes/Trail_Main.json, as in bench/trail_bench.cpp.
const start = [-0.42, 0.02, -0.38], end = [0.34, 0.02, 0.4], sceneTolerance = 0.0005;
const dist = (a, b) => Math.hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
const k = dist(start, end) / dist(rows[0], rows[rows.length - 1]);
const tolerance = sceneTolerance / k;

function simplify(points, tol) {
    const n = points.length;
    if (n < 3) return points.slice();
    const keep = new Uint8Array(n);
    keep[0] = keep[n - 1] = 1;
    const tol2 = tol * tol;
    const stack = [0, n - 1];
    while (stack.length) {
        const last = stack.pop(), first = stack.pop();
        if (last - first < 2) continue;
        // Distances compared times the segment's squared length, as in the C++ version.
        const a = points[first], b = points[last];
        const abx = b[0] - a[0], aby = b[1] - a[1], abz = b[2] - a[2];
        const len2 = abx * abx + aby * aby + abz * abz;
        const scale = len2 > 0 ? len2 : 1;
        let best = -1, index = first;
        for (let i = first + 1; i < last; ++i) {
            const p = points[i];
            const apx = p[0] - a[0], apy = p[1] - a[1], apz = p[2] - a[2];
            const ap2 = apx * apx + apy * apy + apz * apz;
            const along = apx * abx + apy * aby + apz * abz;
            let d;
            if (along <= 0 || len2 <= 0) {
                d = ap2 * scale;
            } else if (along >= len2) {
                const px = p[0] - b[0], py = p[1] - b[1], pz = p[2] - b[2];
                d = (px * px + py * py + pz * pz) * scale;
            } else {
                d = ap2 * len2 - along * along;
            }
            if (d > best) { best = d; index = i; }
        }
        if (best > tol2 * scale) {
            keep[index] = 1;
            stack.push(index, last, first, index);
        }
    }
    const out = [];
    for (let i = 0; i < n; ++i) if (keep[i]) out.push(points[i]);
    return out;
}

let kept = 0;
for (let i = 0; i < 200; ++i) kept = simplify(rows, tolerance).length;  // warm-up
const runs = 2000;
const t0 = process.hrtime.bigint();
for (let i = 0; i < runs; ++i) kept = simplify(rows, tolerance).length;
const t1 = process.hrtime.bigint();
console.log(`points ${rows.length}, kept ${kept}, ${(Number(t1 - t0) / 1000 / runs).toFixed(1)} us per run`);
