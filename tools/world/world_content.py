"""The level world's obstacle templates and where each level places them.

Templates go to assets/Prefabs/World/Obstacles/ (one file each) and their
materials to assets/Materials/World/. A level names its obstacles in
OBSTACLES below, one line per obstacle: (template, z, x[, y rotation]); the
level generator (tools/game/make_game_content.py) places them as copies by
resource path, like its enemies, so a change here reaches every level.

Each template starts at its anchor on the floor (y = 0) and faces +z, the way
the runner goes. The track is 6 m wide (x from -3 to 3) and the runner keeps
to its middle, so anything across the track is met, and anything within about
2.3 m of the middle is within the pole's sideways reach.

Loose pieces are prepared in the templates, inactive until their obstacle
breaks: glass panes and crates break into free pieces; walls into pieces held
frozen (SlowDestruction) that fall one by one as they are hit. Every piece
removes itself a while later (Cleaner).
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "shared"))
from content_nodes import Ids, comp  # noqa: E402

BOX, SPHERE, CAPSULE = "Assets/Meshes/Box", "Assets/Meshes/Sphere", "Assets/Meshes/Capsule"
MAT = "Assets/Materials/World/"
OBSTACLES_PATH = "Assets/Prefabs/World/Obstacles/"
MATERIALS = {
    "Glass": {"shading": "Lit", "color": "#a8dcf470", "transparent": True},
    "GlassShard": {"shading": "Lit", "color": "#9ed6f090", "transparent": True},
    "Brick": {"shading": "Lit", "color": "#b5654aff"},
    "BrickDark": {"shading": "Lit", "color": "#8f4c38ff"},
    "Crate": {"shading": "Lit", "color": "#b88a4eff"},
    "CrateDark": {"shading": "Lit", "color": "#8a6434ff"},
    "Spike": {"shading": "Lit", "color": "#9aa0abff"},
    "SpikeBase": {"shading": "Lit", "color": "#4a4f5aff"},
    "Roof": {"shading": "Lit", "color": "#7f8796ff"},
    "RoofGlass": {"shading": "Lit", "color": "#9fd8ff60", "transparent": True},
    "Column": {"shading": "Lit", "color": "#d6d2c8ff"},
    "Tower": {"shading": "Lit", "color": "#e0b23cff"},
    "TowerAlt": {"shading": "Lit", "color": "#3c8fe0ff"},
    "Button": {"shading": "Lit", "color": "#f2f2f2ff"},
    "ButtonPost": {"shading": "Lit", "color": "#3b4150ff"},
    "Plate": {"shading": "Lit", "color": "#d8d040ff"},
    "MovingWall": {"shading": "Lit", "color": "#5e6b85ff"},
    "Barrier": {"shading": "Lit", "color": "#e86a2cff"},
    "Spring": {"shading": "Lit", "color": "#47b36bff"},
    "SpringBase": {"shading": "Lit", "color": "#2f3440ff"},
    "CarRed": {"shading": "Lit", "color": "#d8432fff"},
    "CarBlue": {"shading": "Lit", "color": "#2f6fd8ff"},
    "CarWhite": {"shading": "Lit", "color": "#e8e8e8ff"},
    "CarWindow": {"shading": "Lit", "color": "#20283aff"},
}

# Glass splinters thrown out of a breaking pane, glinting as they fall.
GLASS_BURST = {"type": "ParticleSystem", "fields": dict(
    duration=0.3, looping=False, playOnAwake=True, rateOverTime=0, bursts=[{"time": 0, "count": 90}],
    startLifetime=[0.5, 1.1], startSpeed=[2.0, 6.0], startSize=[0.08, 0.2], startColor="#e8f8ffff",
    startColorAlt="#8fd0f0ff", coneAngle=60, radius=1.2, sizeOverLifetime=[[0, 1], [1, 0.3]],
    colorOverLifetime={"colors": [[0, "#ffffff"], [1, "#bfe8ff"]], "alphas": [[0, 1], [0.7, 0.8], [1, 0]]},
    gravityModifier=1.0, drag=0.8, simulationSpace="World", maxParticles=120, additive=True, maxScreenSize=0.05,
    seed=23)}


def ref(node, component=None):
    return {"id": node["id"], "component": component} if component else node["id"]


def node(ids, name, components=(), children=(), **extra):
    n = {"id": ids.take(), "name": name}
    n.update(extra)
    if components:
        n["components"] = list(components)
    if children:
        n["children"] = list(children)
    return n


def r4(values):
    return [round(v, 4) for v in values]


def block(ids, name, size, at, material, collider=True, trigger=False, body=None, more=(), **extra):
    """A box of `size` centred at `at`: the unit box mesh scaled, its collider unit-sized."""
    comps = [comp("MeshRenderer", mesh=BOX, materials=[MAT + material])]
    if collider:
        comps.append(comp("BoxCollider", size=[1, 1, 1], isTrigger=True) if trigger else comp("BoxCollider",
                                                                                              size=[1, 1, 1]))
    if body:
        comps.append(comp("Rigidbody", **body))
    comps.extend(more)
    return node(ids, name, comps, position=r4(at), scale=r4(size), **extra)


# Loose pieces tumble a little and settle: damped, they come to rest and fall
# asleep soon after landing, so a floor strewn with them costs little.
PIECE_DRAG, PIECE_ANGULAR_DRAG = 0.3, 1.0


def piece(ids, name, size, at, material, mass, slow=None, layer=None):
    """A loose piece: its own body, gone a while after it appears."""
    more = [comp("Cleaner")]
    if slow:
        more.insert(0, comp("SlowDestruction", type=slow))
    extra = {"layer": layer} if layer else {}
    return block(ids, name, size, at, material, body={"mass": mass, "drag": PIECE_DRAG,
                                                      "angularDrag": PIECE_ANGULAR_DRAG}, more=more, **extra)


def grid(ids, prefix, width, height, columns, rows, depth, material, mass, slow=None, gap=0.02, alt=None,
         jitter=0.0, layer=None):
    """Pieces filling a width x height pane standing on the floor, centred on
    x = 0. `jitter` (degrees) tilts each piece a little, the same way every
    time, so shards do not look cut on a grid."""
    out = []
    w, h = width / columns, height / rows
    for r in range(rows):
        for c in range(columns):
            x = -width / 2 + w * (c + 0.5)
            y = h * (r + 0.5)
            m = alt if alt and (r + c) % 2 else material
            p = piece(ids, f"{prefix}{r}_{c}", [w - gap, h - gap, depth], [x, y, 0], m, mass, slow, layer)
            if jitter:
                k = (r * 7 + c * 13) % 11 / 10.0 - 0.5
                p["rotation"] = r4([jitter * k, jitter * (0.5 - k) * 0.5, jitter * 2 * k])
                p["scale"] = r4([(w - gap) * (0.8 + 0.2 * abs(k) * 2), (h - gap) * (1.0 - 0.3 * abs(k)), depth])
            out.append(p)
    return out


def template(root):
    return {"format": 1, "root": root}


# --- the obstacles -------------------------------------------------------------

def glass_pane():
    """A pane across the track. The weapon passing into its trigger breaks it
    (GlassController); the pieces fall free, with a burst of splinters."""
    ids = Ids()
    width, height = 6.0, 3.0
    single = block(ids, "Pane", [width, height, 0.06], [0, height / 2, 0], "Glass", collider=False)
    # Thin shards lying on one another never stop jostling, and a pile of them keeps every shard
    # in it awake until the cleaners take them: on the debris layer they meet all but each other.
    shards = grid(ids, "Shard", width, height, 10, 5, 0.05, "GlassShard", 0.2, slow="Glass", jitter=14.0,
                  layer="Debris")
    burst = node(ids, "Splinters", [GLASS_BURST], position=[0, height / 2, 0], rotation=[0, 0, 0])
    shattered = node(ids, "Shattered", children=shards + [burst], active=False)
    # On the obstacle layer, which the enemies' waiting spheres do not meet.
    root = node(ids, "GlassPane", [comp("BoxCollider", center=[0, height / 2, 0], size=[width, height, 0.3],
                                        isTrigger=True)], [single, shattered], layer="Obstacle")
    root["components"].append(comp("GlassController", glassSingle=ref(single), glassShattered=ref(shattered)))
    return root


def breakable_wall():
    """A waist-high brick wall across the middle of the track: the first touch
    breaks it into bricks held in place (ShatterController), which fall one by
    one as the pole, the runner or an enemy keeps hitting them. Low enough for
    the runner's eyes to pass over the bricks still hanging, high enough for
    the pole, aimed at the enemy behind it, to keep striking them."""
    ids = Ids()
    width, height = 4.0, 1.3
    bricks = grid(ids, "Brick", width, height, 5, 2, 0.35, "Brick", 2.0, slow="Wall", alt="BrickDark")
    shattered = node(ids, "Bricks", children=bricks, active=False)
    intact = block(ids, "Wall", [width, height, 0.35], [0, height / 2, 0], "Brick", trigger=False, tag="Wall")
    intact["components"].append(comp("ShatterController", shatteredObject=ref(shattered)))
    return node(ids, "BreakableWall", children=[intact, shattered])


def solid_wall():
    """A side wall that breaks only while the tester switch lets walls break
    (WallDestructionController); its bricks then crumble like the others."""
    ids = Ids()
    length, height = 4.0, 2.6
    bricks = grid(ids, "Brick", length, height, 5, 3, 0.3, "BrickDark", 2.0, slow="Wall", alt="Brick")
    shattered = node(ids, "Bricks", children=bricks, active=False, rotation=[0, 90, 0])
    intact = block(ids, "Wall", [0.3, height, length], [0, height / 2, 0], "BrickDark", tag="Wall")
    intact["components"].append(comp("WallDestructionController", shatteredObject=ref(shattered)))
    return node(ids, "SideWall", children=[intact, shattered])


def crate():
    """A crate the weapon smashes into eight boards (CrateController). It
    starts asleep (Sleeper), so it stays put until touched. The crate sits in
    a holder on the floor, which keeps the boards once the crate has gone."""
    ids = Ids()
    s = 1.0
    boards = []
    for i in range(8):
        x, y, z = (i & 1) - 0.5, ((i >> 1) & 1) - 0.5, ((i >> 2) & 1) - 0.5
        boards.append(piece(ids, f"Board{i}", [0.48, 0.48, 0.48], [x * 0.5, y * 0.5, z * 0.5],
                            "Crate" if i % 3 else "CrateDark", 0.4))
    # A child of the crate until it breaks; not scaled: the crate's look is a scaled child.
    pieces = node(ids, "Pieces", children=boards, active=False)
    look = block(ids, "Look", [s, s, s], [0, 0, 0], "Crate", collider=False)
    box = node(ids, "Box", [comp("BoxCollider", size=[s, s, s]), comp("Rigidbody", mass=4.0), comp("Sleeper")],
               [look, pieces], position=[0, s / 2 + 0.01, 0])
    box["components"].append(comp("CrateController", shatterObject=ref(pieces)))
    return node(ids, "Crate", children=[box])


def spikes():
    """A strip of spikes on the floor across an enemy's way: the first limb in
    it is held by the strip's fixed joint and its enemy dies (SpikeController)."""
    ids = Ids()
    width = 3.0
    base = block(ids, "Base", [width, 0.08, 0.9], [0, 0.04, 0], "SpikeBase", collider=False)
    points = []
    for i in range(10):
        for row in range(2):
            x = -width / 2 + width * (i + 0.5) / 10
            points.append(node(ids, f"Spike{row}_{i}", [comp("MeshRenderer", mesh=CAPSULE,
                                                                materials=[MAT + "Spike"])],
                               position=r4([x, 0.25, -0.2 + 0.4 * row]), scale=[0.08, 0.22, 0.08]))
    return node(ids, "Spikes", [comp("Rigidbody", isKinematic=True, useGravity=False),
                                comp("BoxCollider", center=[0, 0.35, 0], size=[width, 0.7, 0.9], isTrigger=True),
                                comp("FixedJoint"), comp("SpikeController")], [base] + points)


def ceiling(length=8.0):
    """A roof over the track on columns: solid, or glass while the tester
    switch asks for glass roofs (Ceiling_Controller)."""
    ids = Ids()
    height, width = 3.6, 6.6
    roof = block(ids, "Roof", [width, 0.25, length], [0, height, length / 2], "Roof", tag="Ceiling")
    glass = block(ids, "GlassRoof", [width, 0.08, length], [0, height, length / 2], "RoofGlass", tag="Ceiling",
                  active=False)
    corners = [(side, z) for side in (-1, 1) for z in (0.2, length - 0.2)]
    columns = [block(ids, f"Column{i}", [0.3, height, 0.3], [side * (width / 2 - 0.1), height / 2, z], "Column",
                     collider=False) for i, (side, z) in enumerate(corners)]
    return node(ids, "Ceiling", [comp("Ceiling_Controller", wall=ref(roof), glass=ref(glass))],
                [roof, glass] + columns)


def tower():
    """Blocks stacked beside the track, asleep until the pole knocks into
    them (TowerController)."""
    ids = Ids()
    blocks = []
    s = 0.5
    for level in range(5):
        for i in range(2):
            along = level % 2 == 0
            x, z = ((i - 0.5) * s, 0) if along else (0, (i - 0.5) * s)
            size = [s - 0.02, s - 0.02, s - 0.02]
            blocks.append(block(ids, f"Block{level}_{i}", size, [x, s * (level + 0.5), z],
                                "Tower" if (level + i) % 2 else "TowerAlt", body={"mass": 0.6}))
    return node(ids, "Tower", [comp("TowerController")], blocks)


def button_wall():
    """A wall across the track with a button on a post beside it, 4 m before
    it: the weapon touching the button (TriggerLogic) tips the wall over
    (WallController), sinks the plate at the post's foot, and lowers the
    barrier at the track's side (InteractiveController)."""
    ids = Ids()
    wall_z = 4.0
    wall_look = block(ids, "Panel", [5.6, 2.6, 0.3], [0, 1.3, 0], "MovingWall", collider=False)
    wall_pivot = node(ids, "WallPivot", [comp("BoxCollider", center=[0, 1.3, 0], size=[5.6, 2.6, 0.3])],
                      [wall_look], position=[0, 0, wall_z], tag="Wall")
    press = block(ids, "Plate", [0.9, 0.1, 0.9], [0, 0.05, 0], "Plate", collider=False)
    post = block(ids, "Post", [0.15, 1.35, 0.15], [0, 0.675, 0], "ButtonPost", collider=False)
    button_look = block(ids, "Cap", [0.36, 0.36, 0.16], [0, 0, 0], "Button", collider=False)
    # The clip moves the barrier's "Panel": its collider and look ride on it.
    panel = node(ids, "Panel", [comp("BoxCollider", size=[0.3, 1.6, 3.0])],
                 [block(ids, "Look", [0.3, 1.6, 3.0], [0, 0, 0], "Barrier", collider=False)], position=[0, 0.8, 0])
    barrier = node(ids, "Barrier", [comp("Animator", controller="Assets/Animations/Controllers/Interactive"),
                                    comp("InteractiveController", animationWhenPress=False)], [panel],
                   position=[3.3, 0, wall_z - 1.5])
    trigger = node(ids, "Trigger", [comp("SphereCollider", radius=0.45, isTrigger=True)], position=[0, 0, 0])
    button = node(ids, "Button", children=[button_look, trigger], position=[0, 1.45, 0])
    stand = node(ids, "ButtonStand", children=[post, press, button], position=[-1.3, 0, 0])
    root = node(ids, "ButtonWall", children=[stand, wall_pivot, barrier])
    root["components"] = [comp("WallController", wallPivot=ref(wall_pivot),
                               wallCollider=ref(wall_pivot, "BoxCollider"), press=ref(press),
                               pressRenderer=ref(press, "MeshRenderer"), pressDistance=0.08, pressLerp=0.25,
                               pressColor=[0.25, 0.85, 0.35, 1.0])]
    button["components"] = [comp("ButtonController", meshRenderer=ref(button_look, "MeshRenderer"))]
    trigger["components"].append(comp("TriggerLogic", onTrigger=[
        {"target": ref(root, "WallController"), "method": "Activate"},
        {"target": ref(barrier, "InteractiveController"), "method": "Initialize"}]))
    return root


def spring():
    """A spring in the floor beside the track with a ball on it: it punches up
    each time the finger lifts while steering (SpringController). The pusher
    follows the animated plate through the physics engine (MovementUpdater),
    so the ball flies."""
    ids = Ids()
    pusher = node(ids, "Pusher", [comp("Rigidbody", isKinematic=True, useGravity=False),
                                  comp("BoxCollider", size=[0.8, 0.8, 0.1]), comp("MovementUpdater")])
    plate_look = block(ids, "Look", [0.8, 0.8, 0.1], [0, 0, 0], "Spring", collider=False)
    plate = node(ids, "Plate", children=[plate_look, pusher])
    coil = block(ids, "Coil", [0.5, 0.5, 0.3], [0, 0, -0.15], "SpringBase", collider=False)
    spring_obj = node(ids, "Spring", [comp("Animator", controller="Assets/Animations/Controllers/Spring"),
                                      comp("SpringController")], [coil, plate],
                      position=[0, 0.3, 0], rotation=[-90, 0, 0])
    ball = node(ids, "Ball", [comp("MeshRenderer", mesh=SPHERE, materials=[MAT + "Barrier"]),
                              comp("SphereCollider", radius=0.5), comp("Rigidbody", mass=0.5)],
                position=[0, 0.65, 0], scale=[0.5, 0.5, 0.5])
    return node(ids, "SpringPad", children=[spring_obj, ball])


def car(ids, name, colour, returning):
    body = block(ids, "Body", [1.3, 0.7, 2.6], [0, 0.55, 0], colour, collider=False)
    cabin = block(ids, "Cabin", [1.1, 0.45, 1.3], [0, 1.1, -0.2], "CarWindow", collider=False)
    corners = [(sx, sz) for sx in (-1, 1) for sz in (-1, 1)]
    wheels = [node(ids, f"Wheel{i}", [comp("MeshRenderer", mesh=SPHERE, materials=[MAT + "CarWindow"])],
                   position=[sx * 0.62, 0.25, sz * 0.85], scale=[0.2, 0.5, 0.5]) for i, (sx, sz) in enumerate(corners)]
    driven = node(ids, "Car", [comp("Animator", controller="Assets/Animations/Controllers/Traffic")],
                  [node(ids, "Body", children=[body, cabin] + wheels)])
    # A returning car drives the same clip from the lane's far end, turned round.
    if returning:
        return node(ids, name, children=[driven], position=[-1.5, 0, 60.0], rotation=[0, 180, 0])
    return node(ids, name, children=[driven])


def traffic_lane():
    """Cars on the pavement beside the track, both ways (CarAnimationSystem)."""
    ids = Ids()
    return node(ids, "TrafficLane", [comp(
        "CarAnimationSystem",
        goingPrefabs=[OBSTACLES_PATH + "CarRed", OBSTACLES_PATH + "CarWhite"],
        returnPrefabs=[OBSTACLES_PATH + "CarBlueBack", OBSTACLES_PATH + "CarWhiteBack"],
        goingStartRange=[0.2, 1.0], goingIntervalRange=[2.0, 3.5], returStartRange=[1.0, 2.5],
        returnIntervalRange=[2.5, 4.0], speedRange=[0.7, 1.1])])


TEMPLATES = {
    "GlassPane": glass_pane,
    "BreakableWall": breakable_wall,
    "SideWall": solid_wall,
    "Crate": crate,
    "Spikes": spikes,
    "Ceiling": ceiling,
    "Tower": tower,
    "ButtonWall": button_wall,
    "SpringPad": spring,
    "TrafficLane": traffic_lane,
    "CarRed": lambda: car(Ids(), "CarRed", "CarRed", False),
    "CarWhite": lambda: car(Ids(), "CarWhite", "CarWhite", False),
    "CarBlueBack": lambda: car(Ids(), "CarBlueBack", "CarBlue", True),
    "CarWhiteBack": lambda: car(Ids(), "CarWhiteBack", "CarWhite", True),
}

# --- where each level has them ---------------------------------------------------
# (template, z, x[, y rotation]). Obstacles across the track stand where no
# enemy is close behind them; walls that crumble stand just before an enemy
# the runner stops for, so the pole keeps working at them; spikes lie across
# an enemy's way to the runner; crates stand on the line from the runner to
# an enemy, where the aimed pole passes; buttons stand in the gaps between enemies,
# within the pole's sideways reach.
OBSTACLES = {
    "Levels/Level 1": [("TrafficLane", 0, -4.2), ("GlassPane", 10, 0), ("Crate", 27.5, -0.8), ("SpringPad", 26, -2.2),
                       ("ButtonWall", 34, 0), ("Ceiling", 52, 0), ("Tower", 47, 2.1)],
    "Levels/Level 2": [("TrafficLane", 0, -4.2), ("Spikes", 14.6, 1.0), ("GlassPane", 21, 0), ("Crate", 25.5, -0.8),
                       ("BreakableWall", 38.2, 0), ("ButtonWall", 45, 0), ("SideWall", 64, 3.1)],
    "Levels/Level 3": [("TrafficLane", 0, -4.2), ("GlassPane", 9, 0), ("Tower", 30, 2.2), ("Spikes", 38.6, -1.2),
                       ("BreakableWall", 50.2, 0), ("SpringPad", 58, -2.2), ("Ceiling", 70, 0)],
    "Levels/Level 4": [("TrafficLane", 0, -4.2), ("BreakableWall", 26.2, 1.0), ("Crate", 37.5, 0),
                       ("ButtonWall", 44, 0), ("Spikes", 64.6, 1.0), ("GlassPane", 84, 0), ("SpringPad", 70, 2.2)],
    "Levels/Level 5": [("TrafficLane", 0, -4.2), ("GlassPane", 9, 0), ("Spikes", 26.6, -1.2), ("Tower", 42, 2.2),
                       ("ButtonWall", 56, 0), ("Crate", 73.5, 0.8), ("BreakableWall", 86.2, 0), ("Ceiling", 92, 0)],
}


def level_obstacles(ids, path):
    """The placed obstacles of one level, under one "Obstacles" object."""
    placed = []
    for entry in OBSTACLES.get(path, []):
        name, z, x = entry[:3]
        turn = entry[3] if len(entry) > 3 else 0
        placed.append({"id": ids.take(), "name": name, "template": OBSTACLES_PATH + name,
                       "position": [x, 0, z], "rotation": [0, turn, 0]})
    if not placed:
        return []
    return [{"id": ids.take(), "name": "Obstacles", "children": placed}]


# Which tags break glass pieces and wall pieces (the gameplay manager's lists;
# the obstacle list keeps its defaults).
GLASS_DESTRUCTION_TAGS = ["Weapon", "Player", "EnemyLimb", "Obstacle"]
WALL_DESTRUCTION_TAGS = ["Weapon", "Player", "EnemyLimb", "Obstacle"]


def author_destruction_tags(manager):
    fields = manager["components"][0]["fields"]
    fields["obstacleDestructionTags"] = ["Weapon", "EnemyLimb", "Player", "Obstacle"]
    fields["glassDestructionTags"] = list(GLASS_DESTRUCTION_TAGS)
    fields["wallDestructionTags"] = list(WALL_DESTRUCTION_TAGS)


def write_templates(write):
    """Writes every obstacle template and material through the generator's `write(relative, doc)`."""
    for name, doc in MATERIALS.items():
        write(f"Materials/World/{name}.json", doc)
    for name, build in TEMPLATES.items():
        write(f"Prefabs/World/Obstacles/{name}.json", template(build()))
