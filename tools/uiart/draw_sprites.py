#!/usr/bin/env python3
"""Draws the interface sprites procedurally and writes them as PNGs with their sheet descriptions.

    python3 tools/uiart/draw_sprites.py [assets-root]

Everything is drawn from signed distance shapes with analytic anti-aliasing, so the output is the
same on every machine. Only the Python standard library is used.
"""
import json
import math
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------- PNG output


def write_png(path, width, height, pixels):
    """pixels: list of (r, g, b, a) floats 0..1, row by row from the top."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            r, g, b, a = pixels[y * width + x]
            raw += bytes(max(0, min(255, int(round(c * 255)))) for c in (r, g, b, a))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


# ---------------------------------------------------------------- shapes (unit square, y down)


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def box(cx, cy, hw, hh, radius=0.0):
    def d(x, y):
        qx, qy = abs(x - cx) - hw + radius, abs(y - cy) - hh + radius
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius
    return d


def capsule(ax, ay, bx, by, r):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        h = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * h, py - vy * h) - r
    return d


def polygon(points):
    def d(x, y):
        best = float("inf")
        inside = False
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            vx, vy, px, py = bx - ax, by - ay, x - ax, y - ay
            h = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
            best = min(best, math.hypot(px - vx * h, py - vy * h))
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
        return -best if inside else best
    return d


def union(*ds):
    return lambda x, y: min(d(x, y) for d in ds)


def minus(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def ring(cx, cy, r, w):
    c = circle(cx, cy, r)
    return lambda x, y: abs(c(x, y)) - w


def shifted(d, dx, dy):
    return lambda x, y: d(x - dx, y - dy)


# ---------------------------------------------------------------- painting


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [(0.0, 0.0, 0.0, 0.0)] * (w * h)

    def paint(self, shape, color, soft=1.0):
        """color: (r, g, b, a) or a function (u, v) -> (r, g, b, a); soft: edge width in pixels."""
        unit = 1.0 / max(self.w, self.h)
        for j in range(self.h):
            v = (j + 0.5) / self.h
            for i in range(self.w):
                u = (i + 0.5) / self.w
                cover = 0.5 - shape(u, v) / (unit * soft)
                if cover <= 0:
                    continue
                cover = min(cover, 1.0)
                r, g, b, a = color(u, v) if callable(color) else color
                a *= cover
                k = j * self.w + i
                dr, dg, db, da = self.px[k]
                oa = a + da * (1 - a)
                if oa <= 0:
                    continue
                self.px[k] = ((r * a + dr * da * (1 - a)) / oa, (g * a + dg * da * (1 - a)) / oa,
                              (b * a + db * da * (1 - a)) / oa, oa)

    def shadowed(self, shape, color, dy=0.04, alpha=0.28):
        self.paint(shifted(shape, 0, dy), (0.05, 0.07, 0.2, alpha), soft=3.0)
        self.paint(shape, color)


def hexc(s, a=1.0):
    s = s.lstrip("#")
    return (int(s[0:2], 16) / 255, int(s[2:4], 16) / 255, int(s[4:6], 16) / 255, a)


def vertical(top, bottom):
    return lambda u, v: tuple(t + (b - t) * v for t, b in zip(top, bottom))


WHITE = (1, 1, 1, 1)
INK = hexc("#2b2f5a")

# ---------------------------------------------------------------- icons (64 px cells)


def coin(c, small=False):
    s = 0.32 if small else 0.42
    c.shadowed(circle(0.5, 0.5, s), hexc("#f4a21d"), dy=0.03)
    c.paint(circle(0.5, 0.47, s * 0.86), vertical(hexc("#ffe27a"), hexc("#f7b731")))
    c.paint(ring(0.5, 0.47, s * 0.62, 0.03), hexc("#e08e0b"))
    c.paint(box(0.5, 0.47, 0.035, s * 0.42, 0.02), hexc("#e08e0b"))


def gem(c):
    outline = polygon([(0.2, 0.38), (0.34, 0.2), (0.66, 0.2), (0.8, 0.38), (0.5, 0.84)])
    c.shadowed(outline, hexc("#1c8f7a"), dy=0.03)
    c.paint(polygon([(0.25, 0.38), (0.37, 0.24), (0.63, 0.24), (0.75, 0.38), (0.5, 0.77)]),
            vertical(hexc("#7ff5d8"), hexc("#20c4a0")))
    c.paint(polygon([(0.37, 0.24), (0.5, 0.38), (0.63, 0.24)]), hexc("#c8fff0", 0.8))
    c.paint(polygon([(0.25, 0.38), (0.75, 0.38), (0.5, 0.77)]), hexc("#16a98a", 0.35))


def ticket(c):
    body = minus(box(0.5, 0.5, 0.38, 0.24, 0.06), union(circle(0.12, 0.5, 0.08), circle(0.88, 0.5, 0.08)))
    c.shadowed(body, hexc("#7a3fd1"), dy=0.03)
    c.paint(minus(box(0.5, 0.48, 0.34, 0.2, 0.05), union(circle(0.12, 0.48, 0.1), circle(0.88, 0.48, 0.1))),
            vertical(hexc("#c59bff"), hexc("#9b5cf5")))
    c.paint(polygon([(0.43, 0.36), (0.43, 0.6), (0.62, 0.48)]), WHITE)


def helmet(c):
    dome = minus(circle(0.5, 0.58, 0.32), box(0.5, 0.85, 0.5, 0.2))
    c.shadowed(union(dome, box(0.5, 0.66, 0.4, 0.05, 0.04)), hexc("#3d6b2a"), dy=0.03)
    c.paint(minus(circle(0.5, 0.56, 0.28), box(0.5, 0.83, 0.5, 0.2)), vertical(hexc("#9ccc65"), hexc("#5f9c3a")))
    c.paint(box(0.5, 0.64, 0.37, 0.035, 0.03), hexc("#4e7f30"))
    c.paint(circle(0.4, 0.42, 0.05), hexc("#ffffff", 0.5))


def tank(c):
    c.shadowed(box(0.5, 0.68, 0.38, 0.11, 0.1), hexc("#333a44"), dy=0.03)
    c.paint(box(0.5, 0.53, 0.3, 0.09, 0.04), vertical(hexc("#8fa66a"), hexc("#627a40")))
    c.paint(box(0.48, 0.39, 0.15, 0.08, 0.06), vertical(hexc("#9fb77a"), hexc("#6d8748")))
    c.paint(capsule(0.58, 0.37, 0.88, 0.3, 0.035), hexc("#627a40"))
    for x in (0.25, 0.42, 0.58, 0.75):
        c.paint(circle(x, 0.68, 0.06), hexc("#8c96a3"))


def plane(c):
    body = union(capsule(0.2, 0.5, 0.82, 0.5, 0.07),
                 polygon([(0.42, 0.5), (0.58, 0.5), (0.44, 0.16), (0.36, 0.16)]),
                 polygon([(0.42, 0.5), (0.58, 0.5), (0.44, 0.84), (0.36, 0.84)]),
                 polygon([(0.18, 0.5), (0.28, 0.5), (0.2, 0.32), (0.13, 0.32)]))
    c.shadowed(body, hexc("#1f5fa8"), dy=0.03)
    c.paint(capsule(0.22, 0.49, 0.8, 0.49, 0.045), vertical(hexc("#9fd3ff"), hexc("#4a9be8")))
    c.paint(circle(0.72, 0.47, 0.03), WHITE)


def gear(c):
    teeth = [box(0.5, 0.5, 0.07, 0.42, 0.03)]
    shape = union(circle(0.5, 0.5, 0.3), *teeth,
                  *[rotated(box(0.5, 0.5, 0.07, 0.42, 0.03), a) for a in (45, 90, 135)])
    c.paint(minus(shape, circle(0.5, 0.5, 0.12)), WHITE)


def rotated(d, degrees):
    a = math.radians(degrees)
    ca, sa = math.cos(a), math.sin(a)
    return lambda x, y: d(0.5 + (x - 0.5) * ca - (y - 0.5) * sa, 0.5 + (x - 0.5) * sa + (y - 0.5) * ca)


def list_icon(c):
    for y in (0.3, 0.5, 0.7):
        c.paint(circle(0.26, y, 0.06), WHITE)
        c.paint(capsule(0.4, y, 0.78, y, 0.05), WHITE)


def shirt(c):
    c.paint(polygon([(0.3, 0.2), (0.42, 0.2), (0.5, 0.3), (0.58, 0.2), (0.7, 0.2), (0.9, 0.38), (0.78, 0.5),
                     (0.72, 0.45), (0.72, 0.82), (0.28, 0.82), (0.28, 0.45), (0.22, 0.5), (0.1, 0.38)]), WHITE)


def gift(c):
    c.paint(box(0.5, 0.62, 0.32, 0.22, 0.04), WHITE)
    c.paint(box(0.5, 0.38, 0.36, 0.08, 0.03), WHITE)
    c.paint(box(0.5, 0.58, 0.05, 0.3), hexc("#ffffff", 0.0))
    c.paint(ring(0.4, 0.22, 0.07, 0.03), WHITE)
    c.paint(ring(0.6, 0.22, 0.07, 0.03), WHITE)


def nuke(c):
    c.paint(circle(0.5, 0.5, 0.42), hexc("#ffd43b"))
    for a in (0, 120, 240):
        blade = minus(rotated(polygon([(0.5, 0.5), (0.27, 0.12), (0.73, 0.12)]), a), circle(0.5, 0.5, 0.12))
        c.paint(minus(blade, minus(circle(0.5, 0.5, 1), circle(0.5, 0.5, 0.38))), INK)
    c.paint(circle(0.5, 0.5, 0.07), INK)


def plus(c):
    c.paint(union(capsule(0.25, 0.5, 0.75, 0.5, 0.07), capsule(0.5, 0.25, 0.5, 0.75, 0.07)), WHITE)


def minus_icon(c):
    c.paint(capsule(0.25, 0.5, 0.75, 0.5, 0.07), WHITE)


def close(c):
    c.paint(union(capsule(0.28, 0.28, 0.72, 0.72, 0.07), capsule(0.72, 0.28, 0.28, 0.72, 0.07)), WHITE)


def check(c):
    c.paint(union(capsule(0.24, 0.52, 0.42, 0.7, 0.08), capsule(0.42, 0.7, 0.78, 0.3, 0.08)), WHITE)


def arrow_up(c):
    c.shadowed(union(polygon([(0.5, 0.12), (0.86, 0.5), (0.64, 0.5), (0.64, 0.88), (0.36, 0.88), (0.36, 0.5),
                              (0.14, 0.5)])), vertical(hexc("#7dff7a"), hexc("#2fbf3a")))


def attention(c):
    c.shadowed(circle(0.5, 0.5, 0.4), hexc("#ff4d4f"))
    c.paint(capsule(0.5, 0.28, 0.5, 0.56, 0.065), WHITE)
    c.paint(circle(0.5, 0.72, 0.07), WHITE)


def advert(c):
    c.shadowed(box(0.5, 0.5, 0.4, 0.3, 0.1), hexc("#ff9f1c"))
    c.paint(polygon([(0.4, 0.32), (0.4, 0.68), (0.68, 0.5)]), WHITE)


def globe(c):
    c.paint(ring(0.5, 0.5, 0.34, 0.05), WHITE)
    c.paint(capsule(0.18, 0.5, 0.82, 0.5, 0.04), WHITE)
    c.paint(minus(ring(0.5, 0.5, 0.34, 0.04), box(0.5, 0.5, 0.5, 0.5)), WHITE)
    ell = lambda x, y: abs(math.hypot((x - 0.5) / 0.45, (y - 0.5)) - 0.34) - 0.035
    c.paint(ell, WHITE)


def flag(c):
    c.paint(capsule(0.28, 0.16, 0.28, 0.86, 0.045), WHITE)
    c.paint(polygon([(0.3, 0.18), (0.78, 0.3), (0.3, 0.52)]), WHITE)


def calendar(c):
    c.paint(box(0.5, 0.56, 0.34, 0.3, 0.07), WHITE)
    c.paint(box(0.5, 0.62, 0.26, 0.18, 0.03), hexc("#4c6ef5"))
    c.paint(capsule(0.36, 0.18, 0.36, 0.32, 0.04), WHITE)
    c.paint(capsule(0.64, 0.18, 0.64, 0.32, 0.04), WHITE)


def region(c):
    c.paint(polygon([(0.5, 0.12), (0.84, 0.3), (0.84, 0.7), (0.5, 0.88), (0.16, 0.7), (0.16, 0.3)]), WHITE)
    c.paint(polygon([(0.5, 0.26), (0.72, 0.38), (0.72, 0.62), (0.5, 0.74), (0.28, 0.62), (0.28, 0.38)]),
            hexc("#4c6ef5"))


def income(c):
    coin(c, small=True)


def magnifier(c):
    c.paint(ring(0.44, 0.44, 0.22, 0.06), WHITE)
    c.paint(capsule(0.6, 0.6, 0.82, 0.82, 0.07), WHITE)


def speaker(c, waves=2):
    c.paint(union(box(0.27, 0.5, 0.09, 0.12, 0.02),
                  polygon([(0.3, 0.38), (0.5, 0.2), (0.5, 0.8), (0.3, 0.62)])), WHITE)
    for k in range(waves):
        r = 0.16 + 0.13 * k
        arc = minus(ring(0.5, 0.5, r, 0.04), union(box(0.25, 0.5, 0.25, 0.5),
                                                  polygon([(0.5, 0.5), (1.0, 0.0), (1.0, -1.0)]),
                                                  polygon([(0.5, 0.5), (1.0, 1.0), (1.0, 2.0)])))
        c.paint(arc, WHITE)


def sound(c):
    speaker(c)


def tap(c):
    # A fingertip's press with its ripple: the interface's own clicks.
    c.paint(circle(0.5, 0.56, 0.12), WHITE)
    c.paint(minus(ring(0.5, 0.56, 0.25, 0.04), box(0.5, 0.9, 0.5, 0.2)), WHITE)
    c.paint(minus(ring(0.5, 0.56, 0.37, 0.035), box(0.5, 0.9, 0.5, 0.2)), hexc("#ffffff", 0.7))


def sparkle_shape(cx, cy, r):
    w = r * 0.28
    return polygon([(cx, cy - r), (cx + w, cy - w), (cx + r, cy), (cx + w, cy + w), (cx, cy + r),
                    (cx - w, cy + w), (cx - r, cy), (cx - w, cy - w)])


def effects(c):
    c.paint(sparkle_shape(0.44, 0.56, 0.34), WHITE)
    c.paint(sparkle_shape(0.76, 0.26, 0.14), WHITE)


def music(c):
    c.paint(circle(0.3, 0.72, 0.11), WHITE)
    c.paint(circle(0.7, 0.64, 0.11), WHITE)
    c.paint(box(0.39, 0.46, 0.035, 0.27), WHITE)
    c.paint(box(0.79, 0.38, 0.035, 0.27), WHITE)
    c.paint(polygon([(0.355, 0.19), (0.825, 0.11), (0.825, 0.25), (0.355, 0.33)]), WHITE)


def borders(c):
    # Two neighbouring lands and the line between them.
    outline = polygon([(0.14, 0.3), (0.42, 0.16), (0.86, 0.26), (0.8, 0.7), (0.5, 0.86), (0.16, 0.72)])
    c.paint(lambda x, y: abs(outline(x, y)) - 0.04, WHITE)
    left = polygon([(0.14, 0.3), (0.42, 0.16), (0.52, 0.4), (0.44, 0.62), (0.5, 0.86), (0.16, 0.72)])
    c.paint(left, hexc("#ffffff", 0.55))
    c.paint(union(capsule(0.42, 0.16, 0.52, 0.4, 0.035), capsule(0.52, 0.4, 0.44, 0.62, 0.035),
                  capsule(0.44, 0.62, 0.5, 0.86, 0.035)), WHITE)


def privacy(c):
    shield = polygon([(0.5, 0.12), (0.82, 0.24), (0.78, 0.56), (0.5, 0.88), (0.22, 0.56), (0.18, 0.24)])
    c.paint(shield, WHITE)
    c.paint(union(capsule(0.36, 0.5, 0.46, 0.6, 0.05), capsule(0.46, 0.6, 0.65, 0.38, 0.05)),
            hexc("#4c6ef5"))


# ---------------------------------------------------------------- 9-slice frames


def light_frame(c, outer, inner, top, bottom, drop, soft):
    """A white rounded frame with a soft drop shadow and a light gradient inside; outer and inner are
    (half width, half height, corner radius)."""
    shape = box(0.5, 0.48, *outer)
    c.paint(shifted(shape, 0, drop), (0.05, 0.07, 0.2, 0.35), soft=soft)
    c.paint(shape, hexc("#ffffff"))
    c.paint(box(0.5, 0.48, *inner), vertical(hexc(top), hexc(bottom)))


def panel(c):
    light_frame(c, (0.44, 0.44, 0.2), (0.4, 0.4, 0.17), "#f5f7ff", "#e3e8fb", drop=0.03, soft=4)


def button(c):
    shape = box(0.5, 0.5, 0.44, 0.42, 0.22)
    c.paint(shifted(shape, 0, 0.05), (0.0, 0.0, 0.0, 0.3), soft=3)
    c.paint(shape, (0.7, 0.7, 0.72, 1))
    c.paint(box(0.5, 0.46, 0.44, 0.38, 0.21), vertical((1, 1, 1, 1), (0.86, 0.86, 0.88, 1)))
    c.paint(box(0.5, 0.3, 0.36, 0.1, 0.1), (1, 1, 1, 0.35))


def round_button(c):
    shape = circle(0.5, 0.5, 0.42)
    c.paint(shifted(shape, 0, 0.05), (0, 0, 0, 0.3), soft=3)
    c.paint(shape, (0.7, 0.7, 0.72, 1))
    c.paint(circle(0.5, 0.47, 0.39), vertical((1, 1, 1, 1), (0.86, 0.86, 0.88, 1)))


def pill(c):
    c.paint(box(0.5, 0.5, 0.48, 0.4, 0.4), (0.0, 0.0, 0.0, 0.38))


def disc(c):
    c.paint(circle(0.5, 0.5, 0.48), WHITE)


def glow(c):
    c.paint(lambda x, y: 0.0 if math.hypot(x - 0.5, y - 0.5) < 0.5 else 1.0,
            lambda u, v: (1, 1, 1, max(0.0, 1 - math.hypot(u - 0.5, v - 0.5) / 0.5) ** 2))


def checkbox(c):
    c.paint(box(0.5, 0.5, 0.4, 0.4, 0.12), (0.0, 0.0, 0.0, 0.2))
    c.paint(box(0.5, 0.5, 0.34, 0.34, 0.09), WHITE)


def side_tab(c):
    shape = box(0.5, 0.5, 0.46, 0.46, 0.22)
    c.paint(shape, hexc("#1b2150", 0.55))


def bubble(c):
    # An opaque light label over the globe; its tail is a sprite of its own so the frame can stretch.
    light_frame(c, (0.44, 0.4, 0.3), (0.41, 0.37, 0.27), "#ffffff", "#e9edfc", drop=0.04, soft=3)


def tail(c):
    c.paint(polygon([(0.08, 0.0), (0.92, 0.0), (0.5, 0.9)]), hexc("#e9edfc"))


def house_advert(c):
    """The picture of the game's own advert: a globkin waving its flag on a small globe."""
    c.paint(circle(0.5, 0.5, 0.5), lambda u, v: (0.12 + 0.1 * v, 0.2 + 0.15 * v, 0.5 + 0.2 * v, 1.0))
    c.paint(circle(0.5, 0.5, 0.46), hexc("#ffffff", 0.06))
    # the globe: ocean with three land patches
    c.shadowed(circle(0.5, 0.66, 0.3), hexc("#2f8fe0"), dy=0.02)
    c.paint(circle(0.5, 0.64, 0.28), vertical(hexc("#6cc4ff"), hexc("#2f7fd0")))
    for cx, cy, rx, ry in ((0.38, 0.56, 0.1, 0.06), (0.62, 0.7, 0.09, 0.07), (0.45, 0.8, 0.07, 0.04)):
        land = lambda x, y, cx=cx, cy=cy, rx=rx, ry=ry: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * min(rx, ry)
        c.paint(land, hexc("#7ccf5a"))
    c.paint(circle(0.4, 0.5, 0.05), hexc("#ffffff", 0.35))
    # the globkin standing on top
    c.shadowed(circle(0.5, 0.3, 0.13), hexc("#ff8a3d"), dy=0.02)
    c.paint(circle(0.5, 0.29, 0.12), vertical(hexc("#ffc36b"), hexc("#ff8a3d")))
    for ex in (0.45, 0.55):
        c.paint(circle(ex, 0.27, 0.028), WHITE)
        c.paint(circle(ex + 0.006, 0.275, 0.013), hexc("#1b2150"))
    c.paint(minus(circle(0.5, 0.31, 0.05), box(0.5, 0.28, 0.08, 0.035)), hexc("#1b2150"))
    # its flag
    c.paint(capsule(0.66, 0.1, 0.66, 0.36, 0.012), hexc("#e8ecff"))
    c.paint(polygon([(0.67, 0.11), (0.82, 0.15), (0.67, 0.2)]), hexc("#ff4d4f"))


def star_shape(cx, cy, outer, inner):
    points = []
    for k in range(10):
        r = outer if k % 2 == 0 else inner
        a = math.pi * k / 5 - math.pi / 2
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(points)


STARS = 5


def star_row(c):
    """Five stars side by side, one per fifth of the width: the unit rows fill it a fifth per level, so
    every star must sit wholly inside its own fifth. The canvas is five cells wide and one high."""
    one = star_shape(0.5, 0.54, 0.46, 0.2)
    c.paint(lambda u, v: one(u * STARS - min(int(u * STARS), STARS - 1), v) / STARS, WHITE)


# ---------------------------------------------------------------- sheets


def build_sheet(entries, columns, cell):
    rows = (len(entries) + columns - 1) // columns
    width, height = columns * cell, rows * cell
    atlas = [(0.0, 0.0, 0.0, 0.0)] * (width * height)
    sprites = []
    for index, (name, draw, border) in enumerate(entries):
        c = Canvas(cell, cell)
        draw(c)
        ox, oy = (index % columns) * cell, (index // columns) * cell
        for j in range(cell):
            atlas[(oy + j) * width + ox:(oy + j) * width + ox + cell] = c.px[j * cell:(j + 1) * cell]
        sprite = {"Name": name, "Rect": [ox, oy, cell, cell]}
        if border:
            sprite["Border"] = [border] * 4
        sprites.append(sprite)
    return width, height, atlas, sprites


def write_sheet(root, path, entries, columns, cell):
    width, height, pixels, sprites = build_sheet(entries, columns, cell)
    write_png(os.path.join(root, path + ".png"), width, height, pixels)
    sheet = {"type": "engine.ui.SpriteSheet", "Texture": path + ".png", "Sprites": sprites}
    with open(os.path.join(root, path + ".json"), "w") as f:
        json.dump(sheet, f, indent=2)
        f.write("\n")


def write_single(root, path, draw, size):
    c = Canvas(size, size)
    draw(c)
    write_png(os.path.join(root, path + ".png"), size, size, c.px)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets")
    # The order is the index table of docs/sprite-index.md: texts refer to these numbers.
    text_icons = [("soft", coin, 0), ("hard", gem, 0), ("ad_skip", ticket, 0), ("infantry", helmet, 0),
                  ("armor", tank, 0), ("aviation", plane, 0), ("coin", lambda c: coin(c, small=True), 0)]
    write_sheet(root, "Sprites/TextSprites", text_icons, 8, 64)
    # Prices name their coin by sheet ("<sprite="icons" index=0>"): a second table over the same picture.
    icons = {"type": "engine.ui.SpriteSheet", "Texture": "Sprites/TextSprites.png",
             "Sprites": [{"Name": "soft", "Rect": [0, 0, 64, 64]}]}
    with open(os.path.join(root, "Sprites/icons.json"), "w") as f:
        json.dump(icons, f, indent=2)
        f.write("\n")
    for path, draw in (("Sprites/Currency/0_Soft", coin), ("Sprites/Currency/1_Hard", gem),
                       ("Sprites/Currency/2_AdSkip", ticket)):
        write_single(root, path, draw, 128)
    ui = [("panel", panel, 28), ("button", button, 28), ("round", round_button, 0), ("pill", pill, 24),
          ("disc", disc, 0), ("glow", glow, 0), ("checkbox", checkbox, 0), ("check", check, 0),
          ("side_tab", side_tab, 28), ("gear", gear, 0), ("list", list_icon, 0), ("shirt", shirt, 0),
          ("gift", gift, 0), ("nuke", nuke, 0), ("plus", plus, 0), ("minus", minus_icon, 0),
          ("close", close, 0), ("arrow", arrow_up, 0), ("attention", attention, 0), ("advert", advert, 0),
          ("globe", globe, 0), ("flag", flag, 0), ("calendar", calendar, 0), ("region", region, 0),
          ("income", income, 0), ("search", magnifier, 0), ("sound", sound, 0), ("ui_sound", tap, 0),
          ("effects", effects, 0), ("music", music, 0), ("borders", borders, 0), ("privacy", privacy, 0),
          ("bubble", bubble, 22), ("tail", tail, 0)]
    write_sheet(root, "Sprites/Ui", ui, 8, 64)
    write_single(root, "Sprites/Adverts/HouseAdvert", house_advert, 256)
    # The mark over a globkin whose region can buy a building level (tinted in its template).
    write_single(root, "Sprites/Globkins/UpgradeMark", arrow_up, 64)
    stars = Canvas(STARS * 64, 64)
    star_row(stars)
    write_png(os.path.join(root, "Sprites/Stars.png"), stars.w, stars.h, stars.px)


if __name__ == "__main__":
    main()
