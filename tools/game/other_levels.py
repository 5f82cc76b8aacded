"""The other levels: staging levels for recordings, reached only from the
tester panel (GameplayManager.levelsCPI, files in assets/CPILevels/). They are
written by the same level builder as the zone levels, so the track builder,
the coin row and the route length pass treat them alike.

    long straight   a long run with an enemy every few metres
    obstacle alley  glass panes across and beside the track, one after another
    arena           a short run into a walled hall where the kingpin waits in a crowd
"""

FOLDER = "CPILevels/"


def _straight_crowd():
    enemies = []
    kinds = ["basic", "runner", "basic", "robot"]
    for i in range(14):
        z = 14 + i * 9
        x = [0.0, -1.0, 1.0, 0.5, -0.5][i % 5]
        enemies.append((z, x, kinds[i % len(kinds)], "Target"))
    return dict(length=146, enemies=enemies, skewer=5, pieces=["Straight"] * 40)


def _obstacle_alley():
    enemies = [(18, 0.0, "basic", "Target"), (34, 0.8, "runner", "Target"), (50, -0.8, "basic", "Target"),
               (66, 0.0, "robot", "Target"), (82, 0.5, "runner", "Target")]
    pieces = ["Straight"] * 2
    for block in ("Glass", "GlassLeft", "GlassRight", "Glass", "GlassRight", "GlassLeft", "Glass", "Glass"):
        pieces += [block, "Straight"]
    return dict(length=96, enemies=enemies, skewer=3, pieces=pieces)


def _arena():
    # The kingpin stands in a walled hall (the huge rooms' pieces) with a ring
    # of the common kinds round it.
    enemies = [(14, 0.0, "basic", "Target"), (24, 0.8, "runner", "Target")]
    ring = [(34, -2.0, "basic"), (36, 2.0, "runner"), (40, 0.0, "robot"), (44, -1.5, "runner"),
            (46, 1.5, "basic"), (52, 0.0, "kingpin")]
    enemies += [(z, x, kind, "Target") for z, x, kind in ring]
    return dict(length=60, enemies=enemies, skewer=6, pieces=["Straight"] * 24, hall=(6, 13))


# In the order of GameplayManager.levelsCPI: the panel's other-level buttons
# and "SetOtherLevel N" count from the first.
OTHER_LEVELS = {
    FOLDER + "Long Straight": _straight_crowd(),
    FOLDER + "Obstacle Alley": _obstacle_alley(),
    FOLDER + "Arena": _arena(),
}


def level_records():
    """The main scene's levelsCPI: each level by its resource name."""
    return [{"refName": path[len(FOLDER):]} for path in OTHER_LEVELS]


def _hall(doc, first, last):
    """Pieces first..last (each PIECE_LENGTH long) from the huge rooms: a wide
    floor between walls."""
    for c in doc["root"]["components"]:
        if c["type"] == "MapMaker":
            for part in c["fields"]["parts"][first:last + 1]:
                part["partIndex"] = "HugeRooms"


def write_all(level, write):
    """Writes every other level with the zone levels' builder `level`."""
    for path, spec in OTHER_LEVELS.items():
        spec = dict(spec, key=True)
        hall = spec.pop("hall", None)
        doc = level(path, spec)
        if hall:
            _hall(doc, *hall)
        write(path + ".json", doc)
