"""Enemy variety for tools/enemies/make_enemies.py: the zone looks (materials
and an accessory per zone), the armed enemy's pistol, its bullet and effects,
and the kingpin with the enemies it throws; plus what the levels place of
them (spawner markers, killing surfaces) for tools/game/make_game_content.py.
"""

# --- zone looks ------------------------------------------------------------------

# One entry per zone, in zone order: its name, the clothes colour of each kind,
# the skin colour and the accessory worn (AccessoryType by name). Zone 1 keeps
# the colours the enemies have always had. Clothes stay cool (blues, teals,
# greens, violets, steel) so no enemy is taken for the warm-coloured runner.
ZONES = [
    ("City", {"basic": "#2f5fb8ff", "runner": "#178f8aff", "thrower": "#4d8a34ff", "armed": "#3b3f9eff",
              "kingpin": "#1f2433ff", "held": "#2f5fb8ff"}, "#b8c2ccff", "Cap"),
    ("Harbour", {"basic": "#1f3a6bff", "runner": "#2b7fa6ff", "thrower": "#35605aff", "armed": "#27306bff",
                 "kingpin": "#141c33ff", "held": "#1f3a6bff"}, "#c2ccd4ff", "Sailor"),
    ("Market", {"basic": "#2e7d6bff", "runner": "#3a9c8cff", "thrower": "#4b7d3aff", "armed": "#245c50ff",
                "kingpin": "#18332cff", "held": "#2e7d6bff"}, "#b5c4c0ff", "Fish"),
    ("Airport", {"basic": "#5b3fa0ff", "runner": "#7a5cc4ff", "thrower": "#4e4a8cff", "armed": "#45307aff",
                 "kingpin": "#261a40ff", "held": "#5b3fa0ff"}, "#c4c0d4ff", "Hostess"),
    ("Neon", {"basic": "#1f8fb8ff", "runner": "#25b3b0ff", "thrower": "#2c7a8cff", "armed": "#1b5f9eff",
              "kingpin": "#0f2a3dff", "held": "#1f8fb8ff"}, "#c8d4e0ff", "Cyber"),
    ("Graveyard", {"basic": "#4f5f47ff", "runner": "#5f7a52ff", "thrower": "#46533fff", "armed": "#3e4a45ff",
                   "kingpin": "#252b24ff", "held": "#4f5f47ff"}, "#8fae7aff", "Zombie"),
    ("Tower", {"basic": "#3a4a6bff", "runner": "#4a6b8cff", "thrower": "#3a5a5aff", "armed": "#2c3a5cff",
               "kingpin": "#151b2bff", "held": "#3a4a6bff"}, "#c8d0dcff", "CyberBoss"),
]
ACCESSORY_TYPES = ["None", "Cap", "Sailor", "Fish", "Hostess", "Cyber", "Zombie", "CyberBoss"]
ZONE_MATERIALS = "Assets/Materials/Enemies/Zones/"
SHOES = "Assets/Materials/Enemies/Shoes"
BARE_FEET = "Assets/Materials/Enemies/BareFeet"
# The kinds' animator controllers; the same in every zone.
CONTROLLERS = {"armed": "Assets/Animations/Controllers/EnemyArmed", "kingpin": "Assets/Animations/Controllers/Kingpin"}
DEFAULT_CONTROLLER = "Assets/Animations/Controllers/Enemy"

ACCESSORY_COLOURS = {
    "CapCrown": "#e8b923ff", "SailorWhite": "#f2f4f7ff", "SailorBand": "#1c2c5cff", "FishBody": "#e0783aff",
    "FishFin": "#c45a24ff", "HostessHat": "#b02a4aff", "CyberVisor": "#38e8ffff", "ZombieBandage": "#d8d2bcff",
    "BossHelmet": "#2a2f3aff", "BossLight": "#ff3a3aff",
}
ACCESSORY_MATERIALS = "Assets/Materials/Enemies/Accessories/"
GLOWING = {"CyberVisor", "BossLight"}

# Each accessory: parts (mesh, size, offset from the head bone, colour) and a
# collider (size, centre) kept clear of the head's sphere, so the worn
# accessory never pushes its own head.
ACCESSORIES = {
    "Cap": ([("Box", [0.24, 0.08, 0.24], [0, 0.27, 0], "CapCrown"),
             ("Box", [0.2, 0.02, 0.12], [0, 0.24, 0.16], "CapCrown")], ([0.24, 0.08, 0.24], [0, 0.28, 0])),
    "Sailor": ([("Capsule", [0.26, 0.06, 0.26], [0, 0.26, 0], "SailorWhite"),
                ("Capsule", [0.265, 0.025, 0.265], [0, 0.245, 0], "SailorBand")], ([0.24, 0.06, 0.24], [0, 0.28, 0])),
    "Fish": ([("Sphere", [0.12, 0.1, 0.3], [0, 0.3, 0], "FishBody"),
              ("Box", [0.02, 0.1, 0.08], [0, 0.3, -0.17], "FishFin")], ([0.12, 0.1, 0.3], [0, 0.3, 0])),
    "Hostess": ([("Capsule", [0.14, 0.05, 0.14], [0.03, 0.26, 0.02], "HostessHat")], ([0.14, 0.06, 0.14], [0.03, 0.27, 0.02])),
    "Cyber": ([("Box", [0.27, 0.05, 0.05], [0, 0.14, 0.12], "CyberVisor")], ([0.27, 0.05, 0.04], [0, 0.14, 0.15])),
    "Zombie": ([("Box", [0.27, 0.05, 0.27], [0, 0.17, 0], "ZombieBandage")], ([0.28, 0.05, 0.28], [0, 0.26, 0])),
    "CyberBoss": ([("Sphere", [0.3, 0.22, 0.3], [0, 0.16, 0], "BossHelmet"),
                   ("Box", [0.02, 0.12, 0.02], [0, 0.33, 0], "BossLight")], ([0.3, 0.06, 0.3], [0, 0.3, 0])),
}

# The worn accessory on the figure shown (ragdoll) keeps to the Enemy layer,
# which meets neither the ragdolls nor the player's weapon, and rests on the
# ground once dropped; the one on the hidden animated figure keeps to the
# Ragdoll layer, which the walking body ignores.
LAYER_WORN = {"ragdoll": "Enemy", "animated": "Ragdoll"}


def zone_material(zone_index, part, kind=None):
    name = ZONES[zone_index][0]
    return f"{ZONE_MATERIALS}{name}{part}{kind.capitalize() if kind else ''}"


def zone_materials_files():
    """Every zone material: resource path -> colour."""
    files = {}
    for i, (_name, clothes, skin, _acc) in enumerate(ZONES):
        for kind, colour in clothes.items():
            files[zone_material(i, "Clothes", kind)] = colour
        files[zone_material(i, "Skin")] = skin
    for name, colour in ACCESSORY_COLOURS.items():
        files[ACCESSORY_MATERIALS + name] = colour
    return files


def accessory_material_fields(path):
    name = path[len(ACCESSORY_MATERIALS):]
    return {"shading": "Unlit" if name in GLOWING else "Lit", "color": ACCESSORY_COLOURS[name]}


def accessory_holder(ids, path, which, meshes, part_scale):
    """A holder on a head bone with one inactive accessory per type."""
    holder_id = ids.take(f"{path}/Accessories")
    slots = [{"name": "None"}]
    children = []
    for kind in ACCESSORY_TYPES[1:]:
        parts, (csize, ccentre) = ACCESSORIES[kind]
        acc_id = ids.take(f"{path}/Accessories/{kind}")
        # Names unique among siblings: a placed copy's objects are found by path.
        looks = [{"name": f"Look{j + 1}", "position": off, "scale": part_scale(mesh, size),
                  "components": [{"type": "MeshRenderer", "fields": {"mesh": meshes[mesh],
                                                                     "materials": [ACCESSORY_MATERIALS + colour]}}]}
                 for j, (mesh, size, off, colour) in enumerate(parts)]
        children.append({"id": acc_id, "name": kind, "active": False, "layer": LAYER_WORN[which],
                         "components": [{"type": "Rigidbody", "fields": {"mass": 0.2, "isKinematic": True,
                                                                         "drag": 0.2, "angularDrag": 0.3}},
                                        {"type": "BoxCollider", "fields": {"size": csize, "center": ccentre}}],
                         "children": looks})
        slots.append({"name": kind, "slot": acc_id})
    node = {"id": holder_id, "name": "Accessories", "layer": LAYER_WORN[which],
            "components": [{"type": "EnemyAccessoryController", "fields": {"accesories": slots}}],
            "children": children}
    return node


def add_zone_look(ids, root_name, kind, anim_head, anim_head_path, rag_head, rag_head_path, meshes, part_scale):
    """The zone controller's fields for one enemy, adding a holder to both heads."""
    a = accessory_holder(ids, anim_head_path, "animated", meshes, part_scale)
    r = accessory_holder(ids, rag_head_path, "ragdoll", meshes, part_scale)
    anim_head.setdefault("children", []).append(a)
    rag_head.setdefault("children", []).append(r)
    settings = []
    for i, (name, _clothes, _skin, acc) in enumerate(ZONES):
        settings.append({"name": name,
                         "materials": [zone_material(i, "Clothes", kind), zone_material(i, "Skin"), SHOES, BARE_FEET],
                         "animatorController": CONTROLLERS.get(kind, DEFAULT_CONTROLLER),
                         "accesoryType": acc})
    return {"type": "EnemyZoneController", "fields": {
        "accessoryControllers": [{"id": a["id"], "component": "EnemyAccessoryController"},
                                 {"id": r["id"], "component": "EnemyAccessoryController"}],
        "zoneSettings": settings}}


# --- the armed enemy -------------------------------------------------------------

BULLET = "Assets/Prefabs/Enemies/Bullet"
MUZZLE_FLASH = "Assets/Prefabs/Enemies/MuzzleFlash"
BULLET_HIT = "Assets/Prefabs/Enemies/BulletHit"
BULLET_SPEED = 7.0
BULLET_RADIUS = 0.09
PISTOL_MATERIAL = "Assets/Materials/Enemies/Pistol"
BULLET_MATERIAL = "Assets/Materials/Enemies/Bullet"
EFFECT_MATERIALS = {PISTOL_MATERIAL: {"shading": "Lit", "color": "#1d2026ff"},
                    BULLET_MATERIAL: {"shading": "Unlit", "color": "#fff2a8ff"}}
# Where the pistol is held, in the root's space: at the right hand's grip,
# the muzzle at the height the player's body is aimed at.
PISTOL_AT = [0.22, 1.08, 0.3]


def add_pistol(ids, root_name, children, fields, meshes, part_scale):
    holder_id = ids.take(f"{root_name}/Weapons")
    pistol_id = ids.take(f"{root_name}/Weapons/Pistol")
    muzzle_id = ids.take(f"{root_name}/Weapons/Pistol/Muzzle")
    look = [("Box", [0.05, 0.07, 0.22], [0, 0, 0]), ("Box", [0.045, 0.12, 0.05], [0, -0.07, -0.06])]
    pistol = {"id": pistol_id, "name": "Pistol",
              "components": [{"type": "PistolController", "fields": {
                  "bulletPrefab": BULLET, "spawnPivot": muzzle_id, "bulletSpeed": BULLET_SPEED,
                  "shootParticle": MUZZLE_FLASH}}],
              "children": [{"name": name, "position": off, "scale": part_scale(mesh, size),
                            "components": [{"type": "MeshRenderer", "fields": {
                                "mesh": meshes[mesh], "materials": [PISTOL_MATERIAL]}}]}
                           for name, (mesh, size, off) in zip(("Slide", "Grip"), look)]
              + [{"id": muzzle_id, "name": "Muzzle", "position": [0, 0.01, 0.14]}]}
    children.append({"id": holder_id, "name": "Weapons", "position": PISTOL_AT,
                     "components": [{"type": "EnemyWeaponController"}], "children": [pistol]})
    fields["pistolController"] = {"id": pistol_id, "component": "PistolController"}


FADE = {"colors": [[0, "#ffffff"], [1, "#ffffff"]], "alphas": [[0, 1], [0.5, 0.8], [1, 0]]}


def flash_template(name, count, colour, colour_alt, speed, size, cone, seed):
    """A one-shot burst that removes itself later (Cleaner)."""
    return {"format": 1, "root": {"id": 1, "name": name, "components": [
        {"type": "ParticleSystem", "fields": {
            "duration": 0.2, "looping": False, "playOnAwake": True, "rateOverTime": 0,
            "bursts": [{"time": 0, "count": count}], "startLifetime": [0.12, 0.3], "startSpeed": speed,
            "startSize": size, "startColor": colour, "startColorAlt": colour_alt, "coneAngle": cone,
            "radius": 0.03, "sizeOverLifetime": [[0, 1.2], [1, 0.2]], "colorOverLifetime": FADE,
            "drag": 4.0, "simulationSpace": "World", "maxParticles": 48, "additive": True,
            "maxScreenSize": 0.08, "seed": seed}},
        {"type": "Cleaner"}]}}


def bullet_template():
    trail = {"id": 2, "name": "Trail", "components": [{"type": "ParticleSystem", "fields": {
        "duration": 1.0, "looping": True, "playOnAwake": True, "rateOverTime": 60,
        "startLifetime": [0.12, 0.2], "startSpeed": [0.0, 0.2], "startSize": [0.04, 0.09],
        "startColor": "#ffe27aff", "startColorAlt": "#fff6d0ff", "coneAngle": 180, "radius": 0.03,
        "sizeOverLifetime": [[0, 1], [1, 0]], "colorOverLifetime": FADE, "simulationSpace": "World",
        "maxParticles": 40, "additive": True, "maxScreenSize": 0.05, "seed": 23}}]}
    look = {"id": 3, "name": "Look", "scale": [0.09, 0.09, 0.2], "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "Assets/Meshes/Sphere", "materials": [BULLET_MATERIAL]}}]}
    return {"format": 1, "root": {
        "id": 1, "name": "Bullet", "tag": "EnemyWeapon", "layer": "Weapon",
        "components": [
            {"type": "Rigidbody", "fields": {"mass": 0.05, "useGravity": False, "drag": 0, "angularDrag": 0.5,
                                             "ccdRadius": BULLET_RADIUS}},
            {"type": "SphereCollider", "fields": {"isTrigger": True, "radius": BULLET_RADIUS}},
            {"type": "BulletController", "fields": {"hitParticle": BULLET_HIT}},
            # A bullet that missed flies on out of the level: cleared away like
            # any spent piece rather than swept and simulated for the rest of it.
            {"type": "Cleaner"}],
        # The in-flight effect first: the knock switches it off.
        "children": [trail, look]}}


def effect_templates():
    return {
        "Bullet.json": bullet_template(),
        # Made without a rotation, so the flash bursts every way round the muzzle.
        "MuzzleFlash.json": flash_template("MuzzleFlash", 24, "#fff2b0ff", "#ffb040ff", [0.4, 2.0], [0.1, 0.24],
                                           180, 29),
        "BulletHit.json": flash_template("BulletHit", 24, "#ffffffff", "#9fe8ffff", [1.5, 4.5], [0.05, 0.12],
                                         180, 31),
    }


# --- the kingpin -----------------------------------------------------------------

KINGPIN = "Assets/Prefabs/Enemies/Kingpin"
HELD = "Assets/Prefabs/Enemies/EnemyHeld"
# Brief holds: the fight with the kingpin is a beat of the run, not a wait.
KINGPIN_FIELDS = {"prefabs": [HELD], "throwAmount": 2, "throwDistance": 11.0, "playerStopDelay": 0.4,
                  "spawnDelay": 0.6, "playerMovementDelay": 1.0, "throwDelay": 1.0}
# Held overhead, lying across the kingpin's raised hands.
HOLD_PIVOT = {"position": [-0.85, 2.25, 0.1], "rotation": [0, 0, -90]}


def add_kingpin(ids, root_name, children, root_components):
    pivot_id = ids.take(f"{root_name}/HoldPivot")
    children.append({"id": pivot_id, "name": "HoldPivot", **HOLD_PIVOT})
    fields = dict(KINGPIN_FIELDS)
    fields["holdPivot"] = pivot_id
    root_components.append({"type": "KingpinController", "fields": fields})


# --- what the levels place ---------------------------------------------------------

SPAWNER_KINDS = {"spawnBasic": "Basic", "spawnRunner": "Runner"}
# The gameplay manager's enemy templates, in the order the spawner kinds pick them
# (tester switches basicEnemyIndex 0 and runnerEnemyIndex 1 by default).
ENEMY_TEMPLATES = ["Assets/Prefabs/Enemies/Enemy", "Assets/Prefabs/Enemies/EnemyRunner",
                   "Assets/Prefabs/Enemies/EnemyThrower", "Assets/Prefabs/Enemies/EnemyRobot",
                   "Assets/Prefabs/Enemies/EnemyArmed", HELD]


def spawner(ids, kind, position, rotation):
    return {"id": ids.take(), "name": f"Spawner{SPAWNER_KINDS[kind]}", "position": list(position),
            "rotation": list(rotation), "components": [{"type": "EnemySpawner", "fields": {"type": SPAWNER_KINDS[kind]}}]}


# Per level: enemies of the authored list that become spawners or armed, by
# their (z, x), and what is added: (z, x, kind) each. Zone 1's fifth level
# ends with the kingpin.
LEVEL_CHANGES = {
    "Levels/Level 1": dict(kinds={(30, -1.0): "spawnBasic", (44, 1.0): "spawnRunner"}),
    "Levels/Level 2": dict(kinds={(28, -1.0): "spawnRunner", (16, 1.0): "spawnBasic"}),
    "Levels/Level 3": dict(kinds={(40, -1.2): "armed", (66, 0.8): "spawnRunner"}),
    "Levels/Level 4": dict(kinds={(28, 1.0): "spawnBasic", (66, 1.0): "armed"}),
    "Levels/Level 5": dict(kinds={(88, 0.0): "spawnBasic", (76, 1.0): "spawnRunner", (52, 0.0): "armed"},
                           add=[(100, 0.0, "kingpin")]),
}

# Killing surfaces, (z, x, width, depth): a live floor plate just in front of
# an enemy, which it steps on walking at the player.
KILLER_PLATES = {
    "Levels/Level 2": [(38.2, 0.0, 2.6, 1.6)],
    "Levels/Level 4": [(51.8, -1.0, 2.6, 1.6)],
}
KILLER_MATERIAL = "Assets/Materials/Enemies/LiveFloor"
EFFECT_MATERIALS[KILLER_MATERIAL] = {"shading": "Unlit", "color": "#3fe0ffff"}


def with_enemy_variety(path, layout):
    """The level's enemy list with this level's spawners, armed enemies and kingpin."""
    changes = LEVEL_CHANGES.get(path)
    if not changes:
        return layout
    layout = dict(layout)
    kinds = changes.get("kinds", {})
    enemies = []
    for z, x, kind, status in layout["enemies"]:
        enemies.append((z, x, kinds.get((z, x), kind), status))
    enemies += [(z, x, kind, "Target") for z, x, kind in changes.get("add", [])]
    layout["enemies"] = sorted(enemies)
    return layout


def level_objects(ids, path):
    """Objects this level adds: its killing surfaces."""
    plates = []
    for z, x, width, depth in KILLER_PLATES.get(path, []):
        # Level with the ground and counted as ground, one centimetre proud of
        # it so the feet that cross it touch it.
        plates.append({"id": ids.take(), "name": "LiveFloor", "tag": "Ground", "layer": "Ground",
                       "position": [x, -0.04, z],
                       "components": [{"type": "BoxCollider", "fields": {"size": [width, 0.1, depth]}},
                                      {"type": "EnemyKiller"}],
                       "children": [{"name": "Look", "scale": [width, 0.1, depth], "components": [
                           {"type": "MeshRenderer", "fields": {"mesh": "Assets/Meshes/Box",
                                                               "materials": [KILLER_MATERIAL]}}]}]})
    return plates
