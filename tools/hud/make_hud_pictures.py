#!/usr/bin/env python3
"""Draws the HUD's pictures as PNG files under assets/Sprites/Hud/: one badge
per zone (its streets) and one per zone's final opponent, shown by the zone
display, the pointer of the power-up tutorial and the settings button's gear.

The drawing kit (canvas, discs, rounded boxes, segments) is the shop
pictures' own, so every picture of the game is drawn the same way.
Run from anywhere: python3 tools/hud/make_hud_pictures.py
"""
import math
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "assets", "Sprites", "Hud")
sys.path.insert(0, os.path.join(ROOT, "tools", "shop"))

from make_shop_pictures import Canvas, disc, ring, rounded_box, segment, triangle, shade  # noqa: E402

# One entry per authored zone, in the order of the scene's zone list: the sky
# from top to bottom, the building colours, and the boss's skin, eyes and
# headgear colours.
ZONES = [
    dict(name="Zone1", boss="Boss1",
         sky=((70, 140, 235), (255, 196, 120)), sun=(255, 236, 150),
         buildings=((92, 104, 140), (70, 80, 112), (118, 130, 168)), windows=(255, 226, 120),
         boss_back=((200, 48, 52), (110, 20, 30)), boss_skin=(170, 178, 196), boss_eyes=(255, 70, 50),
         boss_crown=(255, 200, 60)),
]

# The later zones' pictures, from the zones' own table.
sys.path.insert(0, os.path.join(ROOT, "tools", "game"))
import zones_content  # noqa: E402
ZONES += [dict(name=f"Zone{i + 2}", boss=f"Boss{i + 2}", **z) for i, z in enumerate(zones_content.HUD_ZONES)]


def badge(c, top, bottom, radius):
    """A rounded square filled with a vertical blend from `top` to `bottom`."""
    size = c.w
    box = rounded_box(3, 3, size - 3, size - 3, radius)
    for y in range(size):
        k = y / (size - 1)
        rgb = tuple(int(a + (b - a) * k) for a, b in zip(top, bottom))
        for x in range(size):
            d = box(x + 0.5, y + 0.5)
            if d < 1.0:
                c.blend(x, y, rgb, min(1.0, 1.0 - d))
    return box


def clip_to(c, box):
    """Clears whatever was drawn outside the badge."""
    for y in range(c.h):
        for x in range(c.w):
            d = box(x + 0.5, y + 0.5)
            if d > 0.0:
                r, g, b, a = c.px[y][x]
                c.px[y][x] = (r, g, b, int(a * max(0.0, 1.0 - d)))


def zone_badge(z, size=256):
    """The zone's streets at dusk: a low sun, two rows of blocks with lit windows."""
    c = Canvas(size)
    s = size / 256.0
    box = badge(c, z["sky"][0], z["sky"][1], 40 * s)
    c.shape(disc(176 * s, 120 * s, 34 * s), z["sun"])
    c.shape(disc(176 * s, 120 * s, 46 * s), z["sun"], 0.25)
    far, near, light = z["buildings"]
    # The far row: tall thin towers.
    for i, (x, w, h) in enumerate([(18, 30, 96), (52, 26, 120), (84, 34, 84), (124, 28, 132), (160, 38, 100),
                                   (204, 30, 118)]):
        c.shape(rounded_box(x * s, (236 - h) * s, (x + w) * s, 240 * s, 3 * s), far)
    # The near row: wide blocks with windows.
    for x, w, h in [(8, 60, 70), (74, 52, 96), (132, 58, 62), (196, 54, 86)]:
        x0, x1, y0 = x * s, (x + w) * s, (240 - h) * s
        c.shape(rounded_box(x0, y0, x1, 252 * s, 4 * s), near)
        c.shape(rounded_box(x0, y0, x1, y0 + 6 * s, 3 * s), light)
        for wy in range(int(y0 / s) + 14, 232, 16):
            for wx in range(x + 8, x + w - 8, 14):
                lit = (wx * 7 + wy * 3) % 5 != 0
                c.shape(rounded_box(wx * s, wy * s, (wx + 7) * s, (wy + 8) * s, 1.5 * s),
                        z["windows"] if lit else shade(near, 0.7))
    # The road the runner takes, vanishing towards the sun.
    c.shape(triangle((96 * s, 256 * s), (160 * s, 256 * s), (128 * s, 206 * s)), (60, 64, 78))
    c.shape(segment(128 * s, 250 * s, 128 * s, 216 * s, 3 * s), (250, 250, 250), 0.9)
    clip_to(c, box)
    c.shape(lambda x, y: abs(box(x, y) + 3 * s) - 3 * s, (255, 255, 255), 0.9)
    return c


def boss_badge(z, size=256):
    """The zone's final opponent: a big square head with a crown, angry brows and glowing eyes."""
    c = Canvas(size)
    s = size / 256.0
    box = badge(c, z["boss_back"][0], z["boss_back"][1], 40 * s)
    for i in range(12):
        a = i * math.pi / 6
        c.shape(segment(128 * s, 150 * s, (128 + 200 * math.cos(a)) * s, (150 + 200 * math.sin(a)) * s, 14 * s),
                (255, 255, 255), 0.08)
    skin = z["boss_skin"]
    # Shoulders and neck under the head.
    c.shape(rounded_box(40 * s, 200 * s, 216 * s, 280 * s, 40 * s), shade(skin, 0.65))
    c.shape(rounded_box(100 * s, 170 * s, 156 * s, 215 * s, 8 * s), shade(skin, 0.8))
    # The head, with a darker jaw plate.
    c.shape(rounded_box(62 * s, 64 * s, 194 * s, 196 * s, 26 * s), skin)
    c.shape(rounded_box(78 * s, 150 * s, 178 * s, 192 * s, 14 * s), shade(skin, 0.8))
    for x in range(92, 170, 16):
        c.shape(rounded_box(x * s, 160 * s, (x + 9) * s, 180 * s, 2 * s), shade(skin, 1.15))
    # Angry brows and glowing eyes.
    c.shape(segment(80 * s, 100 * s, 118 * s, 116 * s, 10 * s), shade(skin, 0.4))
    c.shape(segment(176 * s, 100 * s, 138 * s, 116 * s, 10 * s), shade(skin, 0.4))
    for ex in (100, 156):
        c.shape(disc(ex * s, 132 * s, 18 * s), z["boss_eyes"], 0.3)
        c.shape(disc(ex * s, 132 * s, 11 * s), z["boss_eyes"])
        c.shape(disc((ex - 3) * s, 129 * s, 4 * s), (255, 240, 220))
    # The crown.
    crown = z["boss_crown"]
    c.shape(rounded_box(70 * s, 48 * s, 186 * s, 70 * s, 4 * s), crown)
    for px in (70, 128, 186):
        c.shape(triangle(((px - 22) * s, 52 * s), (px * s, 14 * s), ((px + 22) * s, 52 * s)), crown)
        c.shape(disc(px * s, 18 * s, 7 * s), (255, 255, 255))
    c.shape(disc(128 * s, 59 * s, 7 * s), (220, 40, 60))
    clip_to(c, box)
    c.shape(lambda x, y: abs(box(x, y) + 3 * s) - 3 * s, (255, 255, 255), 0.9)
    return c


def pointer(size=128):
    """A finger-tip arrow pointing down at a button, with a soft ring where it taps."""
    c = Canvas(size)
    s = size / 128.0
    c.shape(ring(64 * s, 104 * s, 18 * s, 6 * s), (255, 255, 255), 0.6)
    c.shape(triangle((30 * s, 52 * s), (98 * s, 52 * s), (64 * s, 98 * s)), (30, 30, 40), 0.35)
    c.shape(rounded_box(50 * s, 6 * s, 78 * s, 60 * s, 10 * s), (255, 255, 255))
    c.shape(triangle((28 * s, 48 * s), (100 * s, 48 * s), (64 * s, 94 * s)), (255, 255, 255))
    c.shape(triangle((40 * s, 54 * s), (88 * s, 54 * s), (64 * s, 84 * s)), (255, 190, 60))
    return c


def gear(size=128, teeth=8):
    """A white cog with a hole, on a transparent ground: the settings button."""
    c = Canvas(size)
    s = size / 128.0
    cx = cy = 64 * s

    def cog(x, y):
        a = math.atan2(y - cy, x - cx)
        r = math.hypot(x - cx, y - cy)
        # Teeth as a square wave on the rim, softened so the edge stays smooth.
        k = 0.5 + 0.5 * math.cos(a * teeth)
        outer = (44 + 14 * max(0.0, min(1.0, (k - 0.35) * 3.0))) * s
        return max(r - outer, 18 * s - r)
    c.shape(lambda x, y: cog(x - 2 * s, y - 3 * s), (20, 24, 40), 0.35)
    c.shape(cog, (255, 255, 255))
    return c


def main():
    os.makedirs(OUT, exist_ok=True)
    pictures = {"Pointer": pointer(), "Gear": gear()}
    for z in ZONES:
        pictures[z["name"]] = zone_badge(z)
        pictures[z["boss"]] = boss_badge(z)
    for name, canvas in pictures.items():
        path = os.path.join(OUT, name + ".png")
        canvas.write(path)
        print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main()
