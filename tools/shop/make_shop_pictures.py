#!/usr/bin/env python3
"""Draws the shop's pictures as PNG files under assets/Sprites/Shop/.

Everything is drawn here from simple shapes (discs, rounded boxes, thick
lines), with a little edge smoothing, so the pictures are ours and can be
redrawn at any size. Run from anywhere: python3 tools/shop/make_shop_pictures.py
"""
import math
import os
import struct
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "Sprites", "Shop")

# The skins in shop order: name, shaft colour, tip colour, grip colour.
SKINS = [
    ("Classic", (150, 98, 52), (205, 212, 222), (92, 60, 32)),
    ("Crimson", (196, 32, 44), (250, 200, 60), (90, 14, 20)),
    ("Frost", (120, 200, 245), (240, 250, 255), (40, 90, 160)),
    ("Venom", (70, 190, 70), (30, 40, 30), (20, 80, 20)),
    ("Royal", (120, 60, 190), (255, 210, 70), (60, 20, 110)),
    ("Sunset", (250, 130, 40), (255, 235, 120), (150, 50, 20)),
]


class Canvas:
    def __init__(self, size):
        self.w = self.h = size
        self.px = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def blend(self, x, y, rgb, alpha):
        if not (0 <= x < self.w and 0 <= y < self.h) or alpha <= 0:
            return
        alpha = min(1.0, alpha)
        r0, g0, b0, a0 = self.px[y][x]
        a0 /= 255.0
        a = alpha + a0 * (1 - alpha)
        if a <= 0:
            return
        mix = lambda c, c0: (c * alpha + c0 * a0 * (1 - alpha)) / a
        self.px[y][x] = (int(mix(rgb[0], r0)), int(mix(rgb[1], g0)), int(mix(rgb[2], b0)), int(a * 255))

    def shape(self, inside, rgb, alpha=1.0):
        """inside(x, y) -> signed distance in pixels, negative inside."""
        for y in range(self.h):
            for x in range(self.w):
                d = inside(x + 0.5, y + 0.5)
                if d < 1.0:
                    self.blend(x, y, rgb, alpha * min(1.0, 0.5 - d + 0.5))

    def write(self, path):
        raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in self.px)
        chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(
            ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def rounded_box(x0, y0, x1, y1, radius):
    def d(x, y):
        qx = max(x0 + radius - x, 0, x - (x1 - radius))
        qy = max(y0 + radius - y, 0, y - (y1 - radius))
        inner = min(max(x0 + radius - x, x - (x1 - radius), y0 + radius - y, y - (y1 - radius)), 0)
        return math.hypot(qx, qy) + inner - radius
    return d


def segment(ax, ay, bx, by, width):
    def d(x, y):
        vx, vy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
        return math.hypot(x - (ax + vx * t), y - (ay + vy * t)) - width / 2
    return d


def triangle(p, q, r):
    def d(x, y):
        def side(a, b):
            ex, ey = b[0] - a[0], b[1] - a[1]
            n = math.hypot(ex, ey)
            return ((x - a[0]) * ey - (y - a[1]) * ex) / n
        return max(side(p, q), side(q, r), side(r, p))
    return d


def shade(rgb, k):
    return tuple(max(0, min(255, int(c * k))) for c in rgb)


def lance(size, shaft, tip, grip):
    """A lance from the lower left to the upper right: grip, shaft, guard and tip."""
    c = Canvas(size)
    s = size / 256.0
    a, b = (40 * s, 216 * s), (176 * s, 80 * s)
    c.shape(segment(a[0] + 3 * s, a[1] + 3 * s, b[0] + 3 * s, b[1] + 3 * s, 22 * s), (0, 0, 0), 0.35)
    c.shape(segment(*a, *b, 20 * s), shade(shaft, 0.7))
    c.shape(segment(a[0], a[1] - 3 * s, b[0], b[1] - 3 * s, 10 * s), shaft)
    c.shape(segment(a[0], a[1], a[0] + 40 * s, a[1] - 40 * s, 26 * s), grip)
    c.shape(disc(b[0], b[1], 20 * s), shade(tip, 0.8))
    c.shape(triangle((b[0] - 14 * s, b[1] - 14 * s), (236 * s, 20 * s), (b[0] + 14 * s, b[1] + 14 * s)), tip)
    c.shape(segment(b[0], b[1], 226 * s, 30 * s, 5 * s), shade(tip, 1.15), 0.8)
    return c


def coin(size):
    c = Canvas(size)
    h = size / 2
    c.shape(disc(h, h, h - 2), (200, 140, 20))
    c.shape(disc(h, h, h * 0.78), (250, 200, 50))
    c.shape(ring(h, h, h * 0.55, size * 0.06), (215, 155, 25))
    c.shape(disc(h * 0.75, h * 0.7, h * 0.16), (255, 245, 190), 0.8)
    return c


def key(size, body, bit):
    c = Canvas(size)
    s = size / 128.0
    c.shape(ring(40 * s, 44 * s, 22 * s, 14 * s), body)
    c.shape(segment(58 * s, 62 * s, 112 * s, 116 * s, 14 * s), body)
    c.shape(segment(88 * s, 92 * s, 102 * s, 78 * s, 12 * s), bit)
    c.shape(segment(100 * s, 104 * s, 114 * s, 90 * s, 12 * s), bit)
    return c


def gift(size, box_rgb, ribbon_rgb):
    c = Canvas(size)
    s = size / 128.0
    c.shape(rounded_box(14 * s, 46 * s, 114 * s, 118 * s, 8 * s), box_rgb)
    c.shape(rounded_box(8 * s, 30 * s, 120 * s, 52 * s, 6 * s), shade(box_rgb, 1.15))
    c.shape(rounded_box(56 * s, 30 * s, 72 * s, 118 * s, 2 * s), ribbon_rgb)
    c.shape(ring(48 * s, 22 * s, 12 * s, 8 * s), ribbon_rgb)
    c.shape(ring(80 * s, 22 * s, 12 * s, 8 * s), ribbon_rgb)
    return c


def glow(size):
    c = Canvas(size)
    h = size / 2
    for y in range(size):
        for x in range(size):
            r = math.hypot(x + 0.5 - h, y + 0.5 - h) / h
            ang = math.atan2(y - h, x - h)
            rays = 0.5 + 0.5 * math.cos(ang * 12)
            a = max(0.0, 1 - r) * (0.45 + 0.55 * rays)
            c.blend(x, y, (255, 230, 120), a)
    return c


def plain(size, radius, rgb=(255, 255, 255)):
    c = Canvas(size)
    c.shape(rounded_box(1, 1, size - 1, size - 1, radius), rgb)
    return c


def outline(size, radius, width):
    c = Canvas(size)
    outer = rounded_box(1, 1, size - 1, size - 1, radius)
    inner = rounded_box(1 + width, 1 + width, size - 1 - width, size - 1 - width, max(1, radius - width))
    c.shape(lambda x, y: max(outer(x, y), -inner(x, y)), (255, 255, 255))
    return c


def main():
    os.makedirs(OUT, exist_ok=True)
    pictures = {}
    for name, shaft, tip, grip in SKINS:
        pictures[f"Skin{name}"] = lance(256, shaft, tip, grip)
    pictures["Coin"] = coin(96)
    pictures["Key"] = key(128, (250, 200, 50), (230, 170, 30))
    pictures["KeyEmpty"] = key(128, (70, 70, 80), (60, 60, 70))
    pictures["GiftBox"] = gift(256, (220, 50, 70), (255, 215, 80))
    pictures["ChestGift"] = gift(128, (70, 120, 220), (250, 250, 250))
    pictures["BoxGlow"] = glow(256)
    pictures["Panel"] = plain(64, 18)
    pictures["Button"] = plain(64, 24)
    pictures["Outline"] = outline(64, 18, 6)
    pictures["Bar"] = plain(16, 4)
    for name, canvas in pictures.items():
        canvas.write(os.path.join(OUT, name + ".png"))
        print("wrote", os.path.relpath(os.path.join(OUT, name + ".png"), ROOT))


if __name__ == "__main__":
    main()
