#!/usr/bin/env python3
"""Writes the track piece templates under assets/Prefabs/Track/ and the room
kinds file the track tool reads (assets/Prefabs/Track/Kinds.json, a MapMaker holding the
prefabList).

Every piece starts at its anchor, the middle of its entry edge on the floor,
and runs along its +z: straights, glass sections and size changes 5 units,
stairs 10 units on and 4 up, a turn half a room on and half a room across (its
exit faces +x for Right, -x for Left). That is the geometry MapMaker lays the
pieces out with. Floors are tagged "Ground" on the Ground layer; walls are
tagged "Wall".

    python3 tools/track/make_pieces.py [--assets DIR]
"""
import argparse
import json
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shared"))
from content_paths import file_for  # noqa: E402

# Room kinds in PartIndex order: folder name, Size, room width (the Size's length).
KINDS = [
    ("SmallRooms", "Small", 4.0),
    ("MediumRooms", "Medium", 6.0),
    ("BigRooms", "Large", 8.0),
    ("HugeRooms", "Huge", 16.0),
    ("OutsideBasic", "Medium", 6.0),
]
WALL_HEIGHT = 3.0
# Each floor reaches this far back under the piece before it, so no seam
# opens between two pieces.
OVERLAP = 0.1
WALL = 0.2
FLOOR = 0.5
MESH_BOX = "Assets/Meshes/Box"
MAT = {
    "floor": "Assets/Materials/Track/Floor",
    "outside": "Assets/Materials/Track/Grass",
    "wall": "Assets/Materials/Track/Wall",
    "glass": "Assets/Materials/Track/Glass",
    "door": "Assets/Materials/Track/Door",
}
MATERIALS = {
    MAT["floor"]: {"shading": "Lit", "color": "#c9c2b4ff"},
    MAT["outside"]: {"shading": "Lit", "color": "#6f9e4fff"},
    MAT["wall"]: {"shading": "Lit", "color": "#e6e1d6ff"},
    MAT["glass"]: {"shading": "Lit", "color": "#9fd3ea66", "transparent": True},
    MAT["door"]: {"shading": "Lit", "color": "#7a5230ff"},
}


def box(name, center, size, material, tag=None, layer=None, rotation=None, solid=True):
    node = {"name": name, "position": [round(c, 4) for c in center]}
    if rotation:
        node["rotation"] = rotation
    if tag:
        node["tag"] = tag
    if layer:
        node["layer"] = layer
    comps = []
    if solid:
        comps.append({"type": "BoxCollider", "fields": {"size": [round(s, 4) for s in size]}})
    comps.append({"type": "MeshRenderer", "fields": {"mesh": MESH_BOX, "materials": [material]}})
    # The collider takes the size; the look is a scaled child so the collider stays unscaled.
    node["components"] = comps[:1] if solid else []
    node["children"] = [{"name": "Look", "scale": [round(s, 4) for s in size], "components": [comps[-1]]}]
    return node


def floor(center, size, outside):
    return box("Floor", center, size, MAT["outside"] if outside else MAT["floor"], tag="Ground", layer="Ground")


def wall(name, center, size, glass=False):
    return box(name, center, size, MAT["glass"] if glass else MAT["wall"], tag="Wall")


def run(width, length, outside, left="wall", right="wall", far_width=None):
    """A straight run: floor and two side walls ("wall", "glass" or None)."""
    parts = [floor([0, -FLOOR / 2, (length - OVERLAP) / 2], [max(width, far_width or width), FLOOR, length + OVERLAP],
                   outside)]
    if outside:
        return parts
    w = far_width or width
    for side, kind, x in (("LeftWall", left, -w / 2), ("RightWall", right, w / 2)):
        if kind:
            parts.append(wall(side, [x, WALL_HEIGHT / 2, length / 2], [WALL, WALL_HEIGHT, length], kind == "glass"))
    return parts


def turn(width, clockwise, outside):
    s = width
    parts = [floor([0, -FLOOR / 2, (s - OVERLAP) / 2], [s, FLOOR, s + OVERLAP], outside)]
    if not outside:
        # The far wall and the wall on the side the track does not leave by.
        parts.append(wall("FarWall", [0, WALL_HEIGHT / 2, s], [s, WALL_HEIGHT, WALL]))
        closed_x = -s / 2 if clockwise else s / 2
        parts.append(wall("SideWall", [closed_x, WALL_HEIGHT / 2, s / 2], [WALL, WALL_HEIGHT, s]))
    return parts


def stairs(width, outside):
    run_, rise = 10.0, 4.0
    angle = math.degrees(math.atan2(rise, run_))
    length = math.hypot(run_, rise)
    # A ramp for the bodies to roll on, steps for the eye.
    # Its top face runs from the anchor to the exit; the box's centre sits half
    # its thickness below that face, along the ramp's normal.
    a = math.radians(angle)
    back = OVERLAP / 2  # the extra length goes below the entry
    ramp = box("Ramp", [0, rise / 2 - FLOOR / 2 * math.cos(a) - back * math.sin(a),
                        run_ / 2 + FLOOR / 2 * math.sin(a) - back * math.cos(a)],
               [width, FLOOR, length + OVERLAP], MAT["outside"] if outside else MAT["floor"], tag="Ground", layer="Ground",
               rotation=[-angle, 0, 0])
    parts = [ramp]
    for i in range(10):
        parts.append(box(f"Step{i}", [0, rise * (i + 0.5) / 10 - 0.2, i + 0.5], [width, 0.4, 1.0],
                         MAT["outside"] if outside else MAT["floor"], solid=False))
    if not outside:
        for side, x in (("LeftWall", -width / 2), ("RightWall", width / 2)):
            parts.append(wall(side, [x, rise / 2 + WALL_HEIGHT / 2, run_ / 2], [WALL, rise + WALL_HEIGHT, run_]))
    return parts


def door(width):
    post = 0.3
    opening = min(2.0, width - 2 * post)
    side = (width - opening) / 2
    return [
        wall("DoorLeft", [-(opening / 2 + side / 2), WALL_HEIGHT / 2, 0], [side, WALL_HEIGHT, WALL]),
        wall("DoorRight", [opening / 2 + side / 2, WALL_HEIGHT / 2, 0], [side, WALL_HEIGHT, WALL]),
        box("Lintel", [0, 2.5 + (WALL_HEIGHT - 2.5) / 2, 0], [opening, WALL_HEIGHT - 2.5, WALL], MAT["door"], tag="Wall"),
    ]


def piece(name, children):
    return {"format": 1, "root": {"name": name, "children": children}}


def kind_pieces(index):
    folder, size, width = KINDS[index]
    outside = folder == "OutsideBasic"
    bigger = KINDS[min(index + 1, 3)][2] if not outside else width
    smaller = KINDS[max(index - 1, 0)][2] if not outside else width
    return folder, size, {
        "Straight": run(width, 5, outside),
        "Glass": run(width, 5, outside, "glass", "glass"),
        "GlassRight": run(width, 5, outside, "wall", "glass"),
        "GlassLeft": run(width, 5, outside, "glass", "wall"),
        "Right": turn(width, True, outside),
        "Left": turn(width, False, outside),
        "Stairs": stairs(width, outside),
        "Door": door(width),
        "Bigger": run(width, 5, outside, far_width=bigger),
        "Smaller": run(width, 5, outside, far_width=smaller),
    }


FIELD = {"Straight": "straight", "Glass": "glass", "GlassRight": "glassRight", "GlassLeft": "glassLeft",
         "Right": "right", "Left": "left", "Stairs": "stairs", "Door": "door", "Bigger": "bigger",
         "Smaller": "smaller"}


def room_kinds():
    """The room kinds as MapMaker's prefabList: each kind's size, folder and
    the resource path of every piece. The level generator takes them from here
    rather than from Kinds.json, so it does not depend on this script's output."""
    kinds = []
    for i in range(len(KINDS)):
        folder, size, pieces = kind_pieces(i)
        entry = {"size": size, "name": folder}
        for name in pieces:
            entry[FIELD[name]] = f"Assets/Prefabs/Track/{folder}/{name}"
        kinds.append(entry)
    return kinds


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", default=os.path.join(here, "..", "..", "assets"))
    args = parser.parse_args()
    root = os.path.normpath(args.assets)
    for i in range(len(KINDS)):
        folder, _size, pieces = kind_pieces(i)
        for name, children in pieces.items():
            path = os.path.join(root, "Prefabs", "Track", folder, name + ".json")
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                json.dump(piece(name, children), f, indent=1)
                f.write("\n")
    kinds = room_kinds()
    # The room kinds as a MapMaker's prefabList, so the tool reads them with
    # the content loader and its checks.
    with open(os.path.join(root, "Prefabs", "Track", "Kinds.json"), "w") as f:
        json.dump({"format": 1, "root": {"name": "TrackKinds", "components": [
            {"type": "MapMaker", "fields": {"prefabList": kinds}}]}}, f, indent=2)
        f.write("\n")
    for path, doc in MATERIALS.items():
        target = file_for(root, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "w") as f:
            json.dump(doc, f, indent=2)
            f.write("\n")
    print("wrote", len(KINDS) * 10, "pieces under", os.path.join(root, "Prefabs", "Track"))


if __name__ == "__main__":
    main()
