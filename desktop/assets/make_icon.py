#!/usr/bin/env python3
"""Draws the window icon, desktop/assets/icon.png: 256 x 256, 8-bit RGBA.

A rounded indigo square carrying a small graph: the wheel on five vertices
(an outer 4-cycle around a hub), with one path through the hub picked out in
amber. Everything is drawn from signed distances, so edges are antialiased
without supersampling, and the output depends on nothing but this file and
zlib: running it again gives the same bytes.

    python3 desktop/assets/make_icon.py            # rewrites icon.png beside it
    python3 desktop/assets/make_icon.py out.png    # or writes elsewhere

Standard library only (zlib + struct).
"""

import math
import os
import struct
import sys
import zlib

SIZE = 256

# Colours, linear 0..255 sRGB values (no gamma handling: the icon is small and flat).
INDIGO_TOP = (58, 52, 140)
INDIGO_BOTTOM = (33, 29, 92)
EDGE = (196, 200, 245)
NODE = (240, 241, 255)
ACCENT = (255, 184, 72)
RING = (28, 24, 78)

# The wheel W5: hub H joined to every corner of the cycle A-B-C-D.
NODES = {
    "A": (70.0, 84.0),
    "B": (180.0, 66.0),
    "C": (192.0, 176.0),
    "D": (82.0, 190.0),
    "H": (131.0, 128.0),
}
CYCLE_EDGES = [("A", "B"), ("B", "C"), ("C", "D"), ("D", "A")]
SPOKES = [("H", "B"), ("H", "D")]
PATH = [("A", "H"), ("H", "C")]  # the highlighted path A-H-C
ACCENT_NODES = {"A", "C"}


def rounded_square_distance(x, y, half, radius):
    """Signed distance from (x, y) to a square centred in the canvas."""
    c = SIZE / 2.0
    qx = abs(x - c) - (half - radius)
    qy = abs(y - c) - (half - radius)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    inside = min(max(qx, qy), 0.0)
    return outside + inside - radius


def segment_distance(x, y, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)
    t = min(max(t, 0.0), 1.0)
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy))


def coverage(distance):
    """Fraction of a pixel covered by a shape, from the signed distance of its centre."""
    return min(max(0.5 - distance, 0.0), 1.0)


def over(dst, colour, alpha):
    """Composites an opaque colour with coverage alpha over a premultiplied pixel."""
    r, g, b, a = dst
    return (
        colour[0] * alpha + r * (1.0 - alpha),
        colour[1] * alpha + g * (1.0 - alpha),
        colour[2] * alpha + b * (1.0 - alpha),
        alpha + a * (1.0 - alpha),
    )


def shade(x, y):
    px, py = x + 0.5, y + 0.5
    pixel = (0.0, 0.0, 0.0, 0.0)

    body = coverage(rounded_square_distance(px, py, half=120.0, radius=44.0))
    if body == 0.0:
        return pixel
    t = py / SIZE
    indigo = tuple(INDIGO_TOP[i] * (1.0 - t) + INDIGO_BOTTOM[i] * t for i in range(3))
    pixel = over(pixel, indigo, body)

    for u, v in CYCLE_EDGES + SPOKES:
        d = segment_distance(px, py, NODES[u], NODES[v]) - 5.0
        pixel = over(pixel, EDGE, coverage(d) * body)
    for u, v in PATH:
        d = segment_distance(px, py, NODES[u], NODES[v]) - 7.0
        pixel = over(pixel, ACCENT, coverage(d) * body)

    for name, (nx, ny) in NODES.items():
        centre = math.hypot(px - nx, py - ny)
        fill = ACCENT if name in ACCENT_NODES else NODE
        pixel = over(pixel, RING, coverage(centre - 22.0) * body)
        pixel = over(pixel, fill, coverage(centre - 17.0) * body)
    return pixel


def to_bytes(pixel):
    r, g, b, a = pixel
    if a <= 0.0:
        return (0, 0, 0, 0)
    # Un-premultiply: the PNG stores straight alpha.
    return tuple(int(round(min(max(c / a, 0.0), 255.0))) for c in (r, g, b)) + (
        int(round(a * 255.0)),
    )


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode_png(rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rows)  # filter 0 on every row
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (
        b"\x89PNG\r\n\x1a\n"
        + png_chunk(b"IHDR", header)
        + png_chunk(b"IDAT", zlib.compress(raw, 9))
        + png_chunk(b"IEND", b"")
    )


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "icon.png")
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            row.extend(to_bytes(shade(x, y)))
        rows.append(row)
    with open(out, "wb") as f:
        f.write(encode_png(rows))


if __name__ == "__main__":
    main()
