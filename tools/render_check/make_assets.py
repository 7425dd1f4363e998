#!/usr/bin/env python3
"""Makes the drawing assets of the renderer's check scene (scenes/RenderCheck.json).

- sky/render_check_sky.png: an equirectangular sky (longitude across, latitude up the
  rows): a blue gradient, a sun 30 degrees to the right of straight ahead, hills on the
  horizon and a green ground.
- models/pyramid.gltf: a four-sided pyramid (glTF 2.0, flat normals) with a blend shape
  "Tall" that lifts its apex by one unit.

Standard library only: python3 tools/render_check/make_assets.py
"""
import base64
import json
import math
import os
import struct
import zlib

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scenes", "assets")


def write_png(path, w, h, pixel):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            raw += bytes(pixel(x, y))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def sky():
    w, h = 512, 256
    def pixel(x, y):
        lon = (x + 0.5) / w * 360.0 - 180.0          # 0 straight ahead (+z), 90 to the right
        lat = 90.0 - (y + 0.5) / h * 180.0           # rows go top first
        hill = 2.5 + 1.5 * math.sin(math.radians(lon * 3)) + 1.0 * math.sin(math.radians(lon * 7 + 40))
        if lat < 0:
            t = min(1.0, -lat / 40.0)
            return (int(92 - 30 * t), int(128 - 30 * t), int(70 - 20 * t))
        t = min(1.0, lat / 70.0)
        r, g, b = 200 - 140 * t, 220 - 100 * t, 240 - 40 * t
        # The hills' edge blends over a degree, so that it does not stair-step.
        cover = max(0.0, min(1.0, hill - lat + 0.5))
        if cover > 0.0:
            r, g, b = (r + (84 - r) * cover, g + (112 - g) * cover, b + (96 - b) * cover)
            if cover >= 1.0:
                return (84, 112, 96)
        d = math.hypot((lon - 30.0) * math.cos(math.radians(lat)), lat - 25.0)
        if d < 4.0:
            return (255, 248, 220)
        glow = max(0.0, 1.0 - d / 25.0) ** 2
        return (int(r + (255 - r) * glow), int(g + (240 - g) * glow), int(b + (200 - b) * glow))
    write_png(os.path.join(ASSETS, "sky", "render_check_sky.png"), w, h, pixel)


def pyramid():
    apex = (0.0, 1.0, 0.0)
    base = [(-0.5, 0.0, -0.5), (0.5, 0.0, -0.5), (0.5, 0.0, 0.5), (-0.5, 0.0, 0.5)]
    tris = []
    for i in range(4):  # sides, counter-clockwise seen from outside (glTF's front faces)
        a, b = base[i], base[(i + 1) % 4]
        tris.append((b, a, apex))
    tris.append((base[0], base[1], base[2]))  # the bottom, seen from below
    tris.append((base[0], base[2], base[3]))
    positions, normals, lift = [], [], []
    for a, b, c in tris:
        u = [b[k] - a[k] for k in range(3)]
        v = [c[k] - a[k] for k in range(3)]
        n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        length = math.sqrt(sum(x * x for x in n))
        n = [x / length for x in n]
        for p in (a, b, c):
            positions += p
            normals += n
            lift += [0.0, 1.0 if p == apex else 0.0, 0.0]
    count = len(positions) // 3
    blob = struct.pack("<%df" % len(positions), *positions) + struct.pack("<%df" % len(normals), *normals) + \
        struct.pack("<%df" % len(lift), *lift)
    stride = count * 12
    doc = {
        "asset": {"version": "2.0", "generator": "tools/render_check/make_assets.py"},
        "buffers": [{"byteLength": len(blob),
                     "uri": "data:application/octet-stream;base64," + base64.b64encode(blob).decode()}],
        "bufferViews": [{"buffer": 0, "byteOffset": i * stride, "byteLength": stride} for i in range(3)],
        "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": count, "type": "VEC3",
             "min": [-0.5, 0.0, -0.5], "max": [0.5, 1.0, 0.5]},
            {"bufferView": 1, "componentType": 5126, "count": count, "type": "VEC3"},
            {"bufferView": 2, "componentType": 5126, "count": count, "type": "VEC3",
             "min": [0.0, 0.0, 0.0], "max": [0.0, 1.0, 0.0]},
        ],
        "meshes": [{"name": "Pyramid", "extras": {"targetNames": ["Tall"]},
                    "primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1},
                                    "targets": [{"POSITION": 2}]}]}],
        "nodes": [{"name": "Pyramid", "mesh": 0}],
        "scenes": [{"nodes": [0]}],
        "scene": 0,
    }
    with open(os.path.join(ASSETS, "models", "pyramid.gltf"), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    os.makedirs(os.path.join(ASSETS, "sky"), exist_ok=True)
    os.makedirs(os.path.join(ASSETS, "models"), exist_ok=True)
    sky()
    pyramid()
