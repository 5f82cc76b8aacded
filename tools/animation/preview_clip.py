#!/usr/bin/env python3
"""Draws a humanoid clip as stick-figure frames (side and front view) into a PNG,
so a motion can be checked by eye without running the game.

  preview_clip.py assets/Animations/Humanoid/Run.json out.png [frames]
"""
import json
import math
import struct
import sys
import zlib

# The rig of docs/rigs.md: bone -> (parent, rest offset).
RIG = {
    "Hips": (None, (0, 1.0, 0)),
    "LeftUpLeg": ("Hips", (-0.1, -0.05, 0)), "LeftLeg": ("LeftUpLeg", (0, -0.44, 0)),
    "LeftFoot": ("LeftLeg", (0, -0.44, 0)),
    "RightUpLeg": ("Hips", (0.1, -0.05, 0)), "RightLeg": ("RightUpLeg", (0, -0.44, 0)),
    "RightFoot": ("RightLeg", (0, -0.44, 0)),
    "Spine": ("Hips", (0, 0.1, 0)), "Chest": ("Spine", (0, 0.22, 0)),
    "LeftArm": ("Chest", (-0.2, 0.2, 0)), "LeftForeArm": ("LeftArm", (0, -0.28, 0)),
    "LeftHand": ("LeftForeArm", (0, -0.26, 0)),
    "Head": ("Chest", (0, 0.25, 0)),
    "RightArm": ("Chest", (0.2, 0.2, 0)), "RightForeArm": ("RightArm", (0, -0.28, 0)),
    "RightHand": ("RightForeArm", (0, -0.26, 0)),
}
TIPS = {"LeftFoot": (0, -0.07, 0.12), "RightFoot": (0, -0.07, 0.12), "Head": (0, 0.25, 0),
        "LeftHand": (0, -0.1, 0), "RightHand": (0, -0.1, 0)}


def qmul(a, b):
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return (aw * bw - ax * bx - ay * by - az * bz, aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx, aw * bz + ax * by - ay * bx + az * bw)


def axis_angle(deg, axis):
    h = math.radians(deg) / 2
    s = math.sin(h)
    return (math.cos(h), axis[0] * s, axis[1] * s, axis[2] * s)


def euler(x, y, z):  # z first, then x, then y
    return qmul(axis_angle(y, (0, 1, 0)), qmul(axis_angle(x, (1, 0, 0)), axis_angle(z, (0, 0, 1))))


def rotate(q, v):
    p = qmul(qmul(q, (0, *v)), (q[0], -q[1], -q[2], -q[3]))
    return p[1:]


def nlerp(a, b, t):
    if sum(x * y for x, y in zip(a, b)) < 0:
        b = tuple(-x for x in b)
    q = tuple(x + (y - x) * t for x, y in zip(a, b))
    n = math.sqrt(sum(x * x for x in q))
    return tuple(x / n for x in q)


def sample(keys, t, make, mix):
    if t <= keys[0][0]:
        return make(keys[0])
    for a, b in zip(keys, keys[1:]):
        if t <= b[0]:
            f = (t - a[0]) / (b[0] - a[0]) if b[0] > a[0] else 1
            return mix(make(a), make(b), f)
    return make(keys[-1])


def pose(clip, t):
    local = {}
    for c in clip["curves"]:
        name = c["path"].split("/")[-1]
        pos = rot = None
        if c.get("position"):
            pos = sample(c["position"], t, lambda k: tuple(k[1:4]),
                         lambda a, b, f: tuple(x + (y - x) * f for x, y in zip(a, b)))
        if c.get("rotation"):
            rot = sample(c["rotation"], t,
                         lambda k: euler(*k[1:4]) if len(k) == 4 else (k[4], k[1], k[2], k[3]), nlerp)
        local[name] = (pos, rot)
    world = {}
    for bone, (parent, rest) in RIG.items():
        pos, rot = local.get(bone, (None, None))
        pos = pos or rest
        rot = rot or (1, 0, 0, 0)
        if parent is None:
            world[bone] = (pos, rot)
        else:
            ppos, prot = world[parent]
            world[bone] = (tuple(a + b for a, b in zip(ppos, rotate(prot, pos))), qmul(prot, rot))
    return world


def draw(frames, path, cell=160):
    width, height = cell * len(frames), cell * 2
    img = bytearray([255] * (width * height * 3))

    def plot(x, y, colour):
        for dx in (0, 1):
            for dy in (0, 1):
                px, py = int(x) + dx, int(y) + dy
                if 0 <= px < width and 0 <= py < height:
                    i = (py * width + px) * 3
                    img[i:i + 3] = bytes(colour)

    def line(a, b, colour):
        steps = int(max(abs(b[0] - a[0]), abs(b[1] - a[1]))) + 1
        for s in range(steps + 1):
            f = s / steps
            plot(a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f, colour)

    scale = cell / 2.2
    for i, world in enumerate(frames):
        for row, project in enumerate((lambda p: (p[2], p[1]), lambda p: (p[0], p[1]))):  # side, front
            ox, oy = i * cell + cell / 2, row * cell + cell - 8

            def screen(p):
                u, v = project(p)
                return (ox + u * scale, oy - v * scale)

            line(screen((-1, 0, -1)), screen((1, 0, 1)), (180, 180, 180))
            for bone, (parent, _) in RIG.items():
                if parent is None:
                    continue
                colour = (200, 40, 40) if bone.startswith("Left") else (40, 40, 200) if bone.startswith("Right") else (20, 20, 20)
                line(screen(world[parent][0]), screen(world[bone][0]), colour)
                if bone in TIPS:
                    end = tuple(a + b for a, b in zip(world[bone][0], rotate(world[bone][1], TIPS[bone])))
                    line(screen(world[bone][0]), screen(end), colour)
    raw = b"".join(b"\0" + bytes(img[y * width * 3:(y + 1) * width * 3]) for y in range(height))
    chunk = lambda tag, data: struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    clip = json.load(open(sys.argv[1]))
    n = int(sys.argv[3]) if len(sys.argv) > 3 else 8
    length = clip["length"]
    draw([pose(clip, length * i / (n - 1 if not clip["loop"] else n)) for i in range(n)], sys.argv[2])
