"""The power-up weapons, the extendable pole and the weapon pieces levels place:
drill walls, extension pickups and the pinning finish. Imported by
make_game_content.py, which embeds the weapons in the player rig; each weapon
is also written on its own as a template under assets/Prefabs/Weapons/.

The circular weapon's collider ring and the drill walls' grids are not written
here: the editing tool builds them (CircularColliderGenerator,
DrillWallController.generateWall) when tools/game/build_levels.sh runs
pellomar-edit over the player, the main scene and the levels.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shared"))
from content_nodes import comp  # noqa: E402

BOX, SPHERE, CAPSULE = "Assets/Meshes/Box", "Assets/Meshes/Sphere", "Assets/Meshes/Capsule"
W = "Assets/Materials/Weapons/PowerUps/"

MATERIALS = {
    "Sticky": {"shading": "Lit", "color": "#5fd35aff"},
    "StickyBall": {"shading": "Lit", "color": "#b4ff5aff"},
    "Force": {"shading": "Lit", "color": "#e8443cff"},
    "Push": {"shading": "Lit", "color": "#3c8ce8ff"},
    "PushBoard": {"shading": "Lit", "color": "#8cc4ffff"},
    "Circular": {"shading": "Lit", "color": "#a35ae0ff"},
    "Ring": {"shading": "Lit", "color": "#d7b0ffff"},
    "Drill": {"shading": "Lit", "color": "#8a919cff"},
    "DrillHead": {"shading": "Lit", "color": "#f0b030ff"},
    "Whip": {"shading": "Unlit", "color": "#e09a4cff"},
    "SegmentA": {"shading": "Lit", "color": "#f2f2f2ff"},
    "SegmentB": {"shading": "Lit", "color": "#ffb43cff"},
    "ExtendPickup": {"shading": "Unlit", "color": "#4ee0ffff"},
    "WallPart": {"shading": "Lit", "color": "#b98b5eff"},
    "WallFrame": {"shading": "Lit", "color": "#7a5a3cff"},
}

POWER_UPS = ["Sticky", "Force", "Push", "Circular", "Drill", "Whip"]
# Ragdoll limbs are on physics layer 12 (game/shared/physics_layers.h): the only
# thing a whip tap may hit.
RAGDOLL_MASK = 1 << 12

# The extendable pole: segments laid forward along the main pole. The first
# ones sheathe its point, so it starts with the plain pole's reach and each
# pickup takes it further.
SEGMENT_LENGTH = 0.4
EXTEND_START, EXTEND_MAX = 1, 6
# The runner's authored stop distance (make_game_content.player_rig) goes with
# the starting length; each segment more or less moves it half a metre.
RUNNER_STOP_DISTANCE = 3.2
BASE_STOP_DISTANCE = RUNNER_STOP_DISTANCE - 0.5 * (EXTEND_START - 1)

# A drill wall's grid: parts 0.1 m apart (DrillWallController), two counted layers.
WALL_COLUMNS, WALL_ROWS = 14, 17
WALL_LAYERS = 2
WALL_HITS = [2, 2]
WALL_TO_CLEAR = [18, 18]
# How far before the grid the runner meets the wall's trigger: the drill then
# reaches through both layers when the runner has come to a stop.
WALL_TRIGGER_AHEAD = 2.6


def ref(i, component):
    return {"id": i, "component": component}


def look(take, name, m, size, at=(0, 0, 0), rotation=None, mesh_path=BOX):
    node = {"id": take(name), "name": name, "layer": "Weapon", "position": list(at), "scale": list(size),
            "components": [comp("MeshRenderer", mesh=mesh_path, materials=[W + m])]}
    if rotation:
        node["rotation"] = list(rotation)
    return node


def pole_colliders(weapon_id, pole_length, force=4.0, mode=None):
    """The main pole's two boxes: the solid one knocks enemies down, the
    trigger picks coins and keys up and shoves limbs."""
    collision = comp("WeaponCollision", collider=ref(weapon_id, "BoxCollider"), forceMultiplier=force)
    if mode:
        collision["fields"]["forceMode"] = mode
    return [comp("BoxCollider", size=[0.16, 0.16, pole_length]),
            comp("BoxCollider", center=[0, 0, 0.2], size=[0.5, 0.5, pole_length + 0.4], isTrigger=True),
            collision]


def power_up_weapons(take, pole_length):
    """The six power-up weapons, children of the pole, hidden until chosen.
    Returns them by power-up name; each centres on the middle of the pole."""
    half = pole_length / 2
    weapons = {}

    def weapon(name, components, children, wid=None):
        wid = wid or take(name + "Weapon")
        node = {"id": wid, "name": name + "Weapon", "tag": "Weapon", "layer": "Weapon", "active": False,
                "position": [0, 0, half], "components": components(wid), "children": children}
        weapons[name] = node
        return node

    # Sticky: the pole carries the first enemy its ball touches (GameplayTipController).
    sticky_id = take("StickyWeapon")
    weapon("Sticky", lambda wid: pole_colliders(wid, pole_length), [
        look(take, "Look", "Sticky", [0.18, 0.18, pole_length]),
        {"id": take("StickyTip"), "name": "StickyTip", "tag": "Weapon", "layer": "Weapon", "position": [0, 0, half],
         "components": [comp("SphereCollider", radius=0.4, isTrigger=True),
                        comp("GameplayTipController", velocityChangeToThrow=0.22, angularVeocity=6.0,
                             weaponCollider=ref(sticky_id, "BoxCollider"))],
         "children": [look(take, "Ball", "StickyBall", [0.45, 0.45, 0.45], mesh_path=SPHERE)]},
    ], wid=sticky_id)

    # Force: a heavy pole whose blow throws limbs far harder than the plain pole's.
    weapon("Force", lambda wid: pole_colliders(wid, pole_length, force=11.0), [
        look(take, "Look", "Force", [0.26, 0.26, pole_length]),
        look(take, "Head", "Force", [0.5, 0.5, 0.5], at=(0, 0, half - 0.2), mesh_path=SPHERE),
    ])

    # Push: a board at the end that sweeps enemies along; while it is held
    # every enemy slides without friction (PlayerController.SetPowerUp).
    weapon("Push", lambda wid: pole_colliders(wid, pole_length, force=6.0) + [
        comp("BoxCollider", center=[0, 0, half - 0.1], size=[1.4, 0.9, 0.12])], [
        look(take, "Look", "Push", [0.18, 0.18, pole_length]),
        look(take, "Board", "PushBoard", [1.4, 0.9, 0.12], at=(0, 0, half - 0.1)),
    ])

    # Circular: a ring of solid boxes around the pole's point, built by the
    # editing tool (CircularColliderGenerator) and saved with the weapon.
    ring = take("CircularRing")
    weapon("Circular", lambda wid: pole_colliders(wid, pole_length), [
        look(take, "Look", "Circular", [0.18, 0.18, pole_length]),
        look(take, "RingLook", "Ring", [1.3, 0.06, 1.3], at=(0, 0, half - 0.3), mesh_path=SPHERE),
        {"id": ring, "name": "Ring", "layer": "Weapon", "position": [0, 0, half - 0.3],
         "components": [comp("CircularColliderGenerator", radius=0.6, amount=12, boxColliderSize=[0.22, 0.22, 0.22])]},
    ])

    # Drill: the spinning head twists the limbs it touches and bores through drill walls.
    head = take("DrillHead")
    weapon("Drill", lambda wid: pole_colliders(wid, pole_length) + [
        comp("WeaponDrillController", forceMode="Acceleration", angularSpeed=0.6, drillVisual=head,
             drillVisualSpeed=900.0)], [
        look(take, "Look", "Drill", [0.2, 0.2, pole_length - 0.5], at=(0, 0, -0.25)),
        {"id": head, "name": "Head", "layer": "Weapon", "position": [0, 0, half - 0.3], "rotation": [90, 0, 0],
         "children": [look(take, "Cone", "DrillHead", [0.34, 0.55, 0.34], mesh_path=CAPSULE),
                      look(take, "Flute", "Drill", [0.44, 0.08, 0.08], at=(0, 0.1, 0))]},
    ])

    # Whip: a cord drawn through the pivots its animation moves; a tap lashes it
    # at an enemy, a swipe flings what it holds. No pole: it knocks nothing down.
    pivots = take("WhipPivots")
    chain = [{"id": take(f"WhipPivot{i}"), "name": f"Pivot{i}", "position": [0, -0.07 * i, 0.04 * i]}
             for i in range(8)]
    line = take("WhipLine")
    whip = {"id": take("WhipWeapon"), "name": "WhipWeapon", "tag": "Weapon", "layer": "Weapon", "active": False,
            "position": [0, 0, 0.3],
            "components": [comp("WhipController", lineRenderer=ref(line, "LineRenderer"), pivots=pivots,
                                startPivot=chain[0]["id"], iterations=2, minCurveDistance=0.05, steep=0.5,
                                addBefore=True, addAfter=True, layerMask=RAGDOLL_MASK, whipWaitTime=0.3,
                                holdLerp=0.35, throwVelocity=9.0, allBodiesPercent=0.3, throwScreenPercent=0.15,
                                returnDelay=0.25)],
            "children": [
                {"id": pivots, "name": "Pivots",
                 "components": [comp("Animator", controller="Assets/Animations/Controllers/Whip")],
                 "children": chain},
                {"id": line, "name": "Cord", "layer": "Weapon",
                 "components": [comp("LineRenderer", startWidth=0.09, endWidth=0.045, useWorldSpace=True,
                                     startColor=[1, 1, 1, 1], endColor=[1, 0.85, 0.7, 1],
                                     materials=[W + "Whip"])]},
                look(take, "Handle", "Whip", [0.09, 0.09, 0.4], at=(0, 0, -0.15)),
            ]}
    weapons["Whip"] = whip
    return weapons


def extendable(take, pole_length):
    """The extendable part of the main pole: it lays its segments forward (its
    down direction is the pole's forward), the starting ones over the pole's point."""
    start = pole_length - EXTEND_START * SEGMENT_LENGTH
    return {"id": take("Extendable"), "name": "Extendable", "position": [0, 0, start], "rotation": [-90, 0, 0],
            "components": [comp("WeaponExtendable",
                                prefabs=["Assets/Prefabs/Weapons/SegmentA", "Assets/Prefabs/Weapons/SegmentB"],
                                partLength=SEGMENT_LENGTH, startLength=EXTEND_START, maxLength=EXTEND_MAX,
                                baseStopDistance=BASE_STOP_DISTANCE)]}


def segment_template(m):
    """One segment of the extendable pole, one unit long down its y axis: the
    pole scales it to the segment length. Its box is part of the weapon."""
    return {"format": 1, "root": {
        "id": 1, "name": "Segment", "tag": "Weapon", "layer": "Weapon",
        "components": [comp("BoxCollider", center=[0, -0.5, 0], size=[0.16, 1.0, 0.16])],
        "children": [{"id": 2, "name": "Look", "tag": "Weapon", "layer": "Weapon", "position": [0, -0.5, 0],
                      "scale": [0.2, 0.96, 0.2],
                      "components": [comp("MeshRenderer", mesh=BOX, materials=[W + m])]}]}}


def throw_tip(take, top_id, bottom_id):
    """The pinning finish tip, under the lance tip and off until a level's
    finish asks for it (ThrowTipFinish). It pins to its own still body."""
    return {"id": take("ThrowTip"), "name": "ThrowTip", "layer": "Weapon",
            "components": [comp("Rigidbody", isKinematic=True, useGravity=False),
                           {"type": "ThrowTipController", "enabled": False,
                            "fields": {"top": top_id, "bottom": bottom_id, "moveDistance": 0.45,
                                       "throwDirection": [0, 0.35, 1], "throwSpeedMultiplier": 3.5,
                                       "throwSpeedMax": 16.0, "landingTimeMax": 8.0}}]}


def weapon_template(node):
    return {"format": 1, "root": node}


def write_templates(write, pole_length):
    """The weapons as templates of their own, and the materials they use."""
    for name, doc in MATERIALS.items():
        write(f"Materials/Weapons/PowerUps/{name}.json", doc)
    write("Prefabs/Weapons/SegmentA.json", segment_template("SegmentA"))
    write("Prefabs/Weapons/SegmentB.json", segment_template("SegmentB"))
    ids = iter(range(1, 1000))
    named = {}

    def take(name):
        named[name] = next(ids)
        return named[name]

    for name, node in power_up_weapons(take, pole_length).items():
        node = dict(node)
        node["active"] = True
        write(f"Prefabs/Weapons/{name}.json", weapon_template(node))
    write("Prefabs/Weapons/Extendable.json", weapon_template(extendable(take, pole_length)))
    write("Prefabs/World/DrillWallPart.json", wall_part_template())


# --- pieces placed in levels ------------------------------------------------------

def wall_part_template():
    """One part of a drill wall: held in place until the drill breaks it."""
    return {"format": 1, "root": {
        "id": 1, "name": "Part", "tag": "DrillWall", "scale": [0.092, 0.092, 0.092],
        "components": [comp("Rigidbody", mass=0.2, useGravity=True, constraints=126),
                       comp("BoxCollider", size=[1, 1, 1]),
                       comp("MeshRenderer", mesh=BOX, materials=[W + "WallPart"]),
                       comp("DrillWallPart", index=-1, destroyCount=2)]}}


def drill_wall(ids, z, track_width):
    """A drill wall across the track at `z`: an empty grid the editing tool
    fills, and a frame around it that only shows."""
    layers = [{"id": ids.take(), "name": f"Layer{a}"} for a in range(WALL_LAYERS)]
    width = WALL_COLUMNS * 0.1
    height = WALL_ROWS * 0.1
    left = -(WALL_COLUMNS // 2) * 0.1 - 0.05
    right = left + width
    frame = []
    side = track_width / 2
    for name, x0, x1 in (("FrameL", -side, left), ("FrameR", right, side)):
        frame.append({"id": ids.take(), "name": name, "position": [(x0 + x1) / 2, 1.5, 0.05],
                      "scale": [x1 - x0, 3.0, 0.25],
                      "components": [comp("MeshRenderer", mesh=BOX, materials=[W + "WallFrame"])]})
    frame.append({"id": ids.take(), "name": "FrameTop", "position": [(left + right) / 2, (height + 3.0) / 2 - 0.05, 0.05],
                  "scale": [width, 3.0 - height, 0.25],
                  "components": [comp("MeshRenderer", mesh=BOX, materials=[W + "WallFrame"])]})
    return {"id": ids.take(), "name": "DrillWall", "position": [0, 0.05, z],
            "components": [comp("BoxCollider", center=[0, 1.0, -WALL_TRIGGER_AHEAD], size=[track_width, 2.0, 0.3],
                                isTrigger=True),
                           comp("DrillWallController", wallSpawnPrefab="Assets/Prefabs/World/DrillWallPart",
                                spawnSize={"x": WALL_COLUMNS, "y": WALL_ROWS},
                                wallSpawnTargets=[l["id"] for l in layers], wallSpawnTargetsOther=[],
                                wallDestroyCounts=WALL_HITS, moveCounters=WALL_TO_CLEAR)],
            "children": layers + frame}


def extension_pickups(ids, spots):
    """Pickups that lengthen the extendable pole, at (z, x) on the runner's line."""
    pickups = []
    for z, x in spots:
        pickups.append({"id": ids.take(), "name": "ExtendPickup", "position": [x, 1.2, z],
                        "components": [comp("SphereCollider", radius=0.55, isTrigger=True), comp("ExtendTrigger")],
                        "children": [{"id": ids.take(), "name": "Look", "scale": [0.22, 0.4, 0.22],
                                      "rotation": [0, 0, 30],
                                      "components": [comp("MeshRenderer", mesh=CAPSULE,
                                                          materials=[W + "ExtendPickup"])]}]})
    return {"id": ids.take(), "name": "ExtendPickups", "children": pickups}


def throw_tip_finish(ids):
    return {"id": ids.take(), "name": "ThrowTipFinish", "components": [comp("ThrowTipFinish")]}


# What each zone-1 level adds: a drill wall (its z, and where the power-up
# tutorial hands out the drill before it), extension pickups, the pinning finish.
LEVEL_WEAPONS = {
    "Levels/Level 1": dict(extend=[(12.5, 0.0), (24.5, -0.5)]),
    "Levels/Level 2": dict(drill_wall=68.0, drill_stop=58.0, finish=True),
    "Levels/Level 4": dict(finish=True),
    "Levels/Level 5": dict(extend=[(22.5, -0.6), (46.5, 0.6), (70.5, 0.0)]),
}
DRILL = 5  # PlayerController.PowerUpType.Drill


def level_pieces(ids, path, track_width):
    """The weapon pieces of the level at `path`, as children of its root."""
    plan = LEVEL_WEAPONS.get(path, {})
    pieces = []
    if "drill_wall" in plan:
        pieces.append(drill_wall(ids, plan["drill_wall"], track_width))
    if plan.get("extend"):
        pieces.append(extension_pickups(ids, plan["extend"]))
    if plan.get("finish"):
        pieces.append(throw_tip_finish(ids))
    return pieces


def tutorial_stops(path):
    """Power-up tutorial stops this module asks for: the drill, before its wall."""
    plan = LEVEL_WEAPONS.get(path, {})
    return [(plan["drill_stop"], DRILL)] if "drill_stop" in plan else []


def drill_wall_edits(name):
    """pellomar-edit arguments that lay out the level's drill wall grids."""
    return ["--set", f"{name}/DrillWall:DrillWallController.generateWall=true",
            "--set", f"{name}/DrillWall:DrillWallController.setDrillWallParts=true"]


# --- the power-up offer ---------------------------------------------------------

OFFER_LABELS = ["STICKY", "FORCE", "PUSH", "CIRCLE", "DRILL", "WHIP"]


def offer_every_power_up(choices, ids, gm, button, colour):
    """The offer's take buttons: one per power-up, two rows of three."""
    choices["children"] = [c for c in choices["children"] if c["name"] != "PowerUpTakeButton"]
    for i, label in enumerate(OFFER_LABELS):
        b = button(ids, "PowerUpTakeButton", label + "  (AD)", (280, 150), (-300 + 300 * (i % 3), 85 - 170 * (i // 3)),
                   colour, [(gm, "RequestPowerUp", i + 1)], label_size=38)
        choices["children"].append(b)
    choices["components"][0]["fields"]["sizeDelta"] = [900, 340]


if __name__ == "__main__":
    # `weapons_content.py edits NAME`: the editing-tool arguments for level NAME's weapon pieces.
    if len(sys.argv) == 3 and sys.argv[1] == "edits":
        import zones_content  # the later zones' levels
        LEVEL_WEAPONS.update(zones_content.weapon_plans())
        paths = [p for p in LEVEL_WEAPONS if p.endswith("/" + sys.argv[2])]
        if paths and "drill_wall" in LEVEL_WEAPONS[paths[0]]:
            print("\n".join(drill_wall_edits(sys.argv[2])))
