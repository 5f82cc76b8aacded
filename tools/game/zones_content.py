"""The zones after the first: six more zones of five levels (Level 6 to Level
35), each with its own look and its own mix of what the game has, and the
extra-enemy slot every level carries. Imported by make_game_content.py, which
builds the levels with its own level(); this module only says what is where.

A zone's look: the room kinds its track runs through, the buildings' colours
and heights, the pavement, the sky, light and fog (ZoneAtmosphere in the main
scene, one look per zone), the enemies' zone look (EnemyZoneController, by
the zone's place in the catalogue) and the zone and boss pictures of the zone
display (tools/hud/make_hud_pictures.py draws them from HUD_ZONES below).

Difficulty grows with the zone and, within a zone, with the level: more
enemies, more that fight back (throwers, armed enemies, robots), more spawners,
and the fifth level of each zone ends with the kingpin. Zone 1 stays the
gentlest; docs/levels.md has the measured curve (tools/game/difficulty_curve.py).
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
for sub in ("enemies", "world", "shared"):
    path = os.path.join(ROOT, "tools", sub)
    if path not in sys.path:
        sys.path.insert(0, path)

from content_nodes import comp  # noqa: E402
import enemy_variety  # noqa: E402
import weapons_content  # noqa: E402
import world_content  # noqa: E402

LEVELS_PER_ZONE = 5
ZONE_MATERIALS = "Assets/Materials/Zones/"
PIECE_LENGTH = 5.0
ENEMY_START = 16.0   # the first enemy's z, as in zone 1
ENEMY_STEP = 12.0    # metres between enemies: room to stop, fight and run on
KINGPIN_BEFORE = 12.0  # the kingpin stands this far before the "Victory" gate

# --- the zones' looks ----------------------------------------------------------
# Zone 1's look is the main scene's own settings, so the first zone looks as it
# always has. Names follow enemy_variety.ZONES (the enemies' zone looks).
CITY_LOOK = dict(skyTop="#3f86e8ff", skyBottom="#d6e8ffff", ambient="#8a8f9cff", fogColor="#d6e8ffff",
                 fogStart=25, fogEnd=110)

# Per zone from the second: sky, light and fog; the buildings' two colours,
# base height and spread; the pavement; where the track runs indoors (room
# kind, first and last piece); and the zone's mix: which obstacles it places
# and which kinds fill the places no fighting enemy takes.
ZONES = [
    dict(name="Harbour",
         look=dict(skyTop="#5f93c4ff", skyBottom="#dfe9eeff", ambient="#8c949cff", fogColor="#c9d6deff",
                   fogStart=20, fogEnd=95),
         buildings=("#9c4a3cff", "#3f6b78ff", 3.5, 5), pavement="#6f7880ff",
         rooms=("BigRooms", 6, 9), fill=["basic", "runner", "basic"],
         gaps=["GlassPane", "SpringPad", "SideWall"], fronts=["Spikes"], traffic=True,
         extend=False, drill=None, plates=False, glass=True),
    dict(name="Market",
         look=dict(skyTop="#e89a4aff", skyBottom="#fbe2b8ff", ambient="#a08c78ff", fogColor="#f0d2a8ff",
                   fogStart=22, fogEnd=100),
         buildings=("#c98a3aff", "#8f5a8aff", 4.0, 4), pavement="#8a7560ff",
         rooms=("BigRooms", 4, 12), fill=["basic", "runner"],
         gaps=["ButtonWall", "Ceiling"], fronts=["Crate", "Spikes"], traffic=False,
         extend=True, drill=None, plates=False, glass=False),
    dict(name="Airport",
         look=dict(skyTop="#7fb8f0ff", skyBottom="#f2f6faff", ambient="#9aa0aaff", fogColor="#e6eef6ff",
                   fogStart=30, fogEnd=130),
         buildings=("#d8dde4ff", "#7d8fa6ff", 5.0, 3), pavement="#9a9ea6ff",
         rooms=("BigRooms", 3, 14), fill=["runner", "basic"],
         gaps=["GlassPane", "SpringPad", "Tower"], fronts=["Crate"], traffic=True,
         extend=False, drill=4, plates=False, glass=True),
    dict(name="Neon",
         look=dict(skyTop="#120a2eff", skyBottom="#5a2a7aff", ambient="#6a5a8cff", fogColor="#3a1f5aff",
                   fogStart=15, fogEnd=80),
         buildings=("#2a1f4aff", "#1f3a5aff", 6.0, 7), pavement="#2a2a3aff",
         rooms=None, fill=["runner", "basic"],
         gaps=["ButtonWall", "GlassPane"], fronts=["Spikes", "BreakableWall"], traffic=True,
         extend=True, drill=None, plates=True, glass=False),
    dict(name="Graveyard",
         look=dict(skyTop="#3a4a3eff", skyBottom="#9aa88cff", ambient="#6f7a68ff", fogColor="#8a9680ff",
                   fogStart=10, fogEnd=65),
         buildings=("#4a4f48ff", "#5f5a50ff", 2.0, 3), pavement="#4a5240ff",
         rooms=None, fill=["runner", "runner", "basic"],
         gaps=["Ceiling", "Tower"], fronts=["BreakableWall", "Spikes", "Crate"], traffic=False,
         extend=False, drill=3, plates=False, glass=False),
    dict(name="Tower",
         look=dict(skyTop="#2a1a3aff", skyBottom="#e0604aff", ambient="#8a7480ff", fogColor="#b0586aff",
                   fogStart=20, fogEnd=100),
         buildings=("#3a4458ff", "#58607aff", 9.0, 9), pavement="#3c404cff",
         rooms=("BigRooms", 2, 16), fill=["basic", "runner"],
         gaps=["GlassPane", "ButtonWall", "SpringPad"], fronts=["BreakableWall", "Spikes", "Crate"], traffic=True,
         extend=True, drill=3, plates=True, glass=True,
         # The last zone's thrower waits closer to the start: less run-up to
         # see it coming, as on the last level of the first zone. Not before
         # the kingpin, where that felled even the best pilot.
         thrower_at=(22.5, -0.4)),
]

# How many of a level's enemies fight back, by zone (from the second) and
# level: (enemies, thrower, armed, robots, spawners) for levels 1 to 5. The
# count stays at eight at most, so a level plays within the minute; the armed,
# robots and spawners stand after the first two enemies, so they number at
# most two fewer. Each zone has more that shoot than the one before: the
# weaker pilot misses bullets, so they set the zone's difficulty curve.
FIGHT = [
    # Harbour: throwers join, on every level from the second; armed enemies from the first.
    [(5, 0, 2, 0, 1), (6, 1, 2, 0, 1), (6, 1, 3, 0, 1), (6, 1, 3, 0, 1), (7, 1, 3, 1, 1)],
    # Market: crowds from spawners, armed traders.
    [(6, 1, 2, 0, 2), (6, 1, 2, 0, 2), (6, 1, 2, 0, 2), (7, 0, 2, 1, 2), (7, 1, 3, 0, 2)],
    # Airport: robots and guards.
    [(6, 1, 3, 1, 0), (7, 0, 3, 1, 1), (7, 1, 3, 1, 1), (8, 0, 4, 2, 0), (8, 1, 4, 1, 1)],
    # Neon: armed gangs.
    [(7, 1, 4, 1, 0), (8, 1, 4, 1, 1), (8, 1, 4, 1, 1), (8, 0, 4, 1, 1), (8, 1, 5, 1, 0)],
    # Graveyard: hordes from spawners among the armed.
    [(8, 1, 4, 0, 2), (8, 1, 4, 1, 1), (8, 0, 4, 0, 2), (8, 1, 4, 0, 1), (8, 1, 5, 1, 0)],
    # Tower: everything at once, the most that shoot. One thrower a level at
    # most: two on one level knocked even the best pilot down a third of the time.
    [(8, 1, 5, 1, 0), (8, 1, 5, 0, 1), (8, 0, 6, 0, 0), (8, 1, 5, 1, 0), (8, 1, 5, 0, 1)],
]
# A level with a drill wall has no thrower, so it is hardly ever lost: placing
# such a level again after a loss was seen to raise the game's memory by some
# 20 MB for good (the wall's thousands of parts twice over for a frame).
# A level's thrower stands second, with a long run-up before it, and a second
# thrower first: early, since a revive sends the runner back to the first
# route point and a fall late in a level costs the most. Later enemies follow
# at the usual spacing.
THROWER_AT = (36.0, -0.4)
FIRST_THROWER_AT = (16.0, 0.4)

# The zone display's pictures, one entry per zone after the first: the sky
# top to bottom, the sun, the buildings (far, near, roof line), windows, and
# the boss's background, skin, eyes and crown.
HUD_ZONES = [
    dict(sky=((88, 140, 196), (222, 232, 238)), sun=(255, 246, 210),
         buildings=((63, 107, 120), (156, 74, 60), (190, 110, 90)), windows=(255, 232, 170),
         boss_back=((40, 70, 130), (16, 28, 60)), boss_skin=(190, 196, 204), boss_eyes=(255, 210, 60),
         boss_crown=(240, 244, 247)),
    dict(sky=((232, 154, 74), (251, 226, 184)), sun=(255, 250, 220),
         buildings=((143, 90, 138), (201, 138, 58), (230, 180, 90)), windows=(255, 240, 190),
         boss_back=((46, 125, 107), (20, 60, 50)), boss_skin=(181, 196, 192), boss_eyes=(255, 120, 40),
         boss_crown=(224, 120, 58)),
    dict(sky=((127, 184, 240), (242, 246, 250)), sun=(255, 255, 240),
         buildings=((125, 143, 166), (216, 221, 228), (240, 244, 248)), windows=(120, 180, 230),
         boss_back=((91, 63, 160), (38, 26, 64)), boss_skin=(196, 192, 212), boss_eyes=(255, 80, 120),
         boss_crown=(176, 42, 74)),
    dict(sky=((18, 10, 46), (90, 42, 122)), sun=(255, 60, 200),
         buildings=((31, 58, 90), (42, 31, 74), (56, 232, 255)), windows=(56, 232, 255),
         boss_back=((20, 100, 140), (8, 30, 50)), boss_skin=(200, 212, 224), boss_eyes=(56, 232, 255),
         boss_crown=(255, 60, 200)),
    dict(sky=((58, 74, 62), (154, 168, 140)), sun=(220, 230, 200),
         buildings=((95, 90, 80), (74, 79, 72), (120, 130, 110)), windows=(180, 230, 120),
         boss_back=((70, 90, 60), (30, 40, 28)), boss_skin=(143, 174, 122), boss_eyes=(200, 255, 80),
         boss_crown=(216, 210, 188)),
    dict(sky=((42, 26, 58), (224, 96, 74)), sun=(255, 180, 120),
         buildings=((88, 96, 122), (58, 68, 88), (255, 58, 58)), windows=(255, 200, 140),
         boss_back=((30, 34, 46), (10, 12, 18)), boss_skin=(200, 208, 220), boss_eyes=(255, 58, 58),
         boss_crown=(42, 47, 58)),
]


def zone_count():
    return 1 + len(ZONES)


def level_path(number):
    return f"Levels/Level {number}"


def zone_of(path):
    """The zone (1-based) of a zone level's path, None for any other level."""
    if not path.startswith("Levels/Level "):
        return None
    return (int(path[len("Levels/Level "):]) - 1) // LEVELS_PER_ZONE + 1


# --- the levels ----------------------------------------------------------------

X_LINE = [0.0, -1.2, 1.2, 0.0, -1.0, 1.0, 0.6, -0.6, 0.0]


def _spread(count, free):
    """`count` of the places in `free`, spread evenly."""
    if count <= 0 or not free:
        return []
    return [free[min(len(free) - 1, int((j + 0.5) * len(free) / count))] for j in range(count)]


def _enemies(zone, fight, fifth):
    """The enemies of one level, (z, x, kind, status), and the level's length."""
    n, thrower, armed, robots, spawners = fight
    if armed + robots + spawners > n - 2 or thrower > 2:
        raise ValueError(f"{zone['name']}: {fight} asks for more enemies of a kind than its {n} enemies have room for")
    kinds = [None] * n
    for slot in (1, 0)[:thrower]:
        kinds[slot] = "thrower"
    # The rest in turn, so kinds alternate along the way rather than come in blocks.
    pools = [["armed"] * armed, ["robot"] * robots,
             ["spawnBasic" if i % 2 == 0 else "spawnRunner" for i in range(spawners)]]
    order = []
    while any(pools):
        for pool in pools:
            if pool:
                order.append(pool.pop(0))
    free = [i for i in range(2, n) if kinds[i] is None]
    for slot, kind in zip(_spread(len(order), free), order):
        kinds[slot] = kind
    fill = zone["fill"]
    enemies = []
    z = ENEMY_START
    for i in range(n):
        kind = kinds[i] or fill[i % len(fill)]
        x = X_LINE[i % len(X_LINE)]
        if kind == "thrower":
            z, x = FIRST_THROWER_AT if i == 0 else (THROWER_AT if fifth else zone.get("thrower_at", THROWER_AT))
        enemies.append((z, x, kind, "Target"))
        z += ENEMY_STEP
    last = enemies[-1][0]
    length = last + 14.0
    if fifth:
        enemies.append((last + KINGPIN_BEFORE + 2.0, 0.0, "kingpin", "Target"))
        length = last + KINGPIN_BEFORE + 2.0 + KINGPIN_BEFORE
    return enemies, length


def _obstacles(zone, number, enemies, length):
    """(template, z, x) obstacles: one before some enemies, one in some gaps."""
    placed = []
    if zone["traffic"]:
        placed.append(("TrafficLane", 0, -4.9 if zone["rooms"] else -4.2))
    fronts, gaps = zone["fronts"], zone["gaps"]
    plain = [(z, x) for z, x, kind, _s in enemies if kind in ("basic", "runner", "armed", "robot")]
    for j, (z, x) in enumerate(plain[1:]):
        if (j + number) % 2:
            continue
        kind = fronts[(j // 2 + number) % len(fronts)]
        # Walls that crumble stand just before the enemy; spikes lie in its
        # way to the runner; crates stand on the line the aimed pole takes.
        at = {"BreakableWall": (z - 1.8, 0.0), "Spikes": (z - 1.4, x), "Crate": (z - 2.5, round(x * 0.8, 2))}[kind]
        placed.append((kind, at[0], at[1]))
    spots = [z + ENEMY_STEP / 2 for z, _x, _k, _s in enemies[:-1]]
    for j, z in enumerate(spots):
        if (j + number) % 3:
            continue
        kind = gaps[(j // 3 + number) % len(gaps)]
        side = 1 if (j // 3) % 2 else -1
        x = {"SpringPad": 2.2 * side, "Tower": 2.2 * side, "SideWall": 3.1 * side}.get(kind, 0.0)
        placed.append((kind, z, x))
    # A pane before the first enemy, where the run gets going.
    if zone["glass"]:
        placed.append(("GlassPane", 9.0, 0.0))
    return placed


def _weapons(zone, level_in_zone, enemies):
    plan = {}
    if zone["extend"] and level_in_zone in (1, 3, 5):
        plan["extend"] = [(z - 3.5, round(x * 0.3, 2)) for z, x, kind, _s in enemies[1:4]]
    if zone["drill"] == level_in_zone:
        # Past the last enemy, so the drill the power-up tutorial hands out
        # once that enemy is behind never has to face one.
        last = enemies[-1][0]
        plan.update(drill_wall=last + 8.0, drill_stop=last + 3.0)
    if level_in_zone in (2, 4):
        plan["finish"] = True
    return plan


def _pieces(zone, length):
    needed = int((length + 18.0 + 12.0 + 26.0) / PIECE_LENGTH) + 1
    pieces = ["Straight"] * needed
    if zone["glass"]:
        for i in range(3, min(needed, 6)):
            pieces[i] = "Glass"
    rooms = ["OutsideBasic"] * needed
    if zone["rooms"]:
        kind, first, last = zone["rooms"]
        for i in range(first, min(last + 1, needed)):
            rooms[i] = kind
    return pieces, rooms


def _plates(zone, enemies):
    if not zone["plates"]:
        return []
    walkers = [(z, x) for z, x, kind, _s in enemies if kind in ("basic", "runner")]
    return [(z - 1.8, x, 2.6, 1.6) for z, x in walkers[1::3]]


def _plan():
    """(path, level spec, obstacles, weapon pieces, live floors) of each level of zones 2 to 7."""
    plan = []
    for zi, (zone, fights) in enumerate(zip(ZONES, FIGHT)):
        for k in range(1, LEVELS_PER_ZONE + 1):
            number = (zi + 1) * LEVELS_PER_ZONE + k
            fight = fights[k - 1]
            if zone["drill"] == k:
                fight = (fight[0], 0) + tuple(fight[2:])  # no thrower beside a drill wall
            enemies, length = _enemies(zone, fight, k == LEVELS_PER_ZONE)
            pieces, rooms = _pieces(zone, length)
            spec = dict(length=length, enemies=enemies, skewer=3 + (zi + k) // 4, pieces=pieces, rooms=rooms,
                        look=zone["name"])
            plan.append((level_path(number), spec, _obstacles(zone, number, enemies, length),
                         _weapons(zone, k, enemies), _plates(zone, enemies)))
    return plan


def zone_levels():
    """Every level of zones 2 to 7 as make_game_content.level() takes them, by
    path. Their obstacles, weapon pieces and live floors go into the tables of
    the modules that place those (by the level's path) as well."""
    levels = {}
    for path, spec, obstacles, weapons, plates in _plan():
        world_content.OBSTACLES[path] = obstacles
        weapons_content.LEVEL_WEAPONS[path] = weapons
        enemy_variety.KILLER_PLATES[path] = plates
        levels[path] = spec
    return levels


def weapon_plans():
    """The weapon pieces of these levels by path, for weapons_content.py's command line."""
    return {path: weapons for path, _spec, _o, weapons, _p in _plan()}


# --- hooks the level builder calls ----------------------------------------------

def track_parts(spec, pieces):
    """MapMaker's parts: the room kind of each piece, outdoors unless the level says."""
    rooms = spec.get("rooms") or []
    return [{"partIndex": rooms[i] if i < len(rooms) else "OutsideBasic", "type": p} for i, p in enumerate(pieces)]


def building_look(spec, b, height):
    """(material, height) of building number `b`: the zone's colours and heights."""
    name = spec.get("look")
    zone = _zone_named(name)
    if not zone:
        return ("Building" if b % 2 else "BuildingDark"), height
    _a, _b, base, spread = zone["buildings"]
    h = base + ((b * 37) % (spread + 1))
    return ZONE_MATERIALS + name + ("Building" if b % 2 else "BuildingDark"), h


def pavement_material(spec):
    zone = _zone_named(spec.get("look"))
    return ZONE_MATERIALS + spec["look"] + "Pavement" if zone else "Track"


def _zone_named(name):
    return next((z for z in ZONES if z["name"] == name), None)


def extra_enemies(ids, path, spec, placement):
    """The extra-enemy slot: inactive enemies in the gaps between the level's
    enemies, which the remote "EnemyIncreaseAmount" wakes (first ones first).
    A gentle level has two, the later zones more."""
    zone = zone_of(path) or 1
    count = 1 if path.startswith("TutorialLevels/") else 2 + (zone - 1) // 2
    gaps = [(a[0] + b[0]) / 2.0 for a, b in zip(spec["enemies"], spec["enemies"][1:])]
    if not gaps:
        gaps = [spec["enemies"][0][0] + 6.0] if spec["enemies"] else [spec["length"] / 2.0]
    children = []
    for i in range(count):
        z = gaps[(i * 2 + 1) % len(gaps)] + (i // len(gaps)) * 2.0
        kind = "runner" if i % 2 else "basic"
        placed = placement(ids, kind, (0.9 if i % 2 else -0.9, 0, z))
        placed["active"] = False
        children.append(placed)
    return {"id": ids.take(), "name": "AdditionalEnemies", "children": children}


# --- the main scene -------------------------------------------------------------

def zone_records(level_record):
    """GameplayManager.zones: seven zones of five levels, "Level 1" to "Level 35"."""
    return [{"name": f"Zone {z}", "levels": [level_record(f"Level {(z - 1) * LEVELS_PER_ZONE + k}")
                                             for k in range(1, LEVELS_PER_ZONE + 1)]}
            for z in range(1, zone_count() + 1)]


def atmosphere_object(ids):
    looks = [dict(name="City", **CITY_LOOK)] + [dict(name=z["name"], **z["look"]) for z in ZONES]
    return {"id": ids.take(), "name": "ZoneAtmosphere", "components": [comp("ZoneAtmosphere", looks=looks)]}


def materials():
    """The zones' building and pavement materials: relative file -> document."""
    files = {}
    for zone in ZONES:
        a, b, _base, _spread = zone["buildings"]
        for part, colour in (("Building", a), ("BuildingDark", b), ("Pavement", zone["pavement"])):
            files[f"Materials/Zones/{zone['name']}{part}.json"] = {"shading": "Lit", "color": colour}
    return files
