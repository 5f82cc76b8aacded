#!/usr/bin/env python3
"""Writes the game's own content: the player rig, the main scene, the track
pieces and the levels: two tutorial levels, the five of zone 1 and the
thirty of zones 2 to 7 (tools/game/zones_content.py says what is where).

    tools/game/build_levels.sh [BUILD_DIR]       # writes the files and bakes them
    python3 tools/game/make_game_content.py      # alone: only the files no bake
                                                 # finishes (levels are left as they are)

The main scene embeds the player rig and the shop canvas of
tools/shop/make_shop_content.py. Each embedded tree is written by its own
generator with ids in a range of its own, so references inside it stay right
and nothing collides with the ids of the scene around it. Levels place the
enemy templates of tools/enemies/make_enemies.py as copies by resource path
(docs/content_format.md, placed templates); the editing tool keeps the track
pieces and multiplier bars it lays out as placed copies too.

Levels are laid out along +z from the world origin: the route, enemies met on
the way, the "Victory" gate, a few enemies waiting to be skewered, the "Throw"
gate, the finish marker and a row of multiplier bars where thrown bodies land.
The track under them is built by MapMaker from the room kinds' pieces in
assets/Prefabs/Track/ (tools/track) when the editing tool ticks generateMap.
"""
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
sys.path.insert(0, os.path.join(ROOT, "tools", "enemies"))
sys.path.insert(0, os.path.join(ROOT, "tools", "shop"))
sys.path.insert(0, os.path.join(ROOT, "tools", "world"))
sys.path.insert(0, os.path.join(ROOT, "tools", "track"))
sys.path.insert(0, os.path.join(ROOT, "tools", "shared"))

from content_nodes import Ids, comp  # noqa: E402
import make_enemies  # noqa: E402
import weapons_content  # noqa: E402
import make_pieces  # noqa: E402
import make_shop_content  # noqa: E402
import music_content  # noqa: E402
import other_levels  # noqa: E402
import tester_content  # noqa: E402
import world_content  # noqa: E402
import zones_content  # noqa: E402

WHITE = [1, 1, 1, 1]
M = "Assets/Materials/Game/"
SPRITES = "Assets/Sprites/Shop/"
MATERIALS = {
    "Track": "#8c93a3ff",
    "TrackEdge": "#5a6275ff",
    "Wall": "#c9ced8ff",
    "Building": "#7d8aa6ff",
    "BuildingDark": "#5b6680ff",
    "Glass": "#9fd8ff80",
    "GateVictory": "#ffd23cff",
    "GateThrow": "#ff6a3cff",
    "Finish": "#f4f4f4ff",
    "PlayerClothes": "#e0452bff",
    "PlayerSkin": "#f0c29aff",
    "PlayerShoes": "#202020ff",
    "Coin": "#ffcc22ff",
    "Key": "#ffb400ff",
    "Tip": "#e8e8f0ff",
}
BOX, SPHERE, CAPSULE = "Assets/Meshes/Box", "Assets/Meshes/Sphere", "Assets/Meshes/Capsule"

# --- id ranges: every tree in one file gets its own ---
PLAYER_IDS = 50000
SHOP_IDS = 60000


def obj(ids, name, components=(), children=(), **extra):
    n = {"id": ids.take(), "name": name}
    n.update(extra)
    if components:
        n["components"] = list(components)
    if children:
        n["children"] = list(children)
    return n


def mesh(path, material):
    return comp("MeshRenderer", mesh=path, materials=[M + material if "/" not in material else material])


def solid(ids, name, size, at, material, tag=None, layer=None, collider=True, rotation=None):
    """A box of `size` centred at `at`: the unit box mesh scaled, with a box collider."""
    comps = [mesh(BOX, material)]
    if collider:
        comps.append(comp("BoxCollider", size=[1, 1, 1]))
    extra = {"position": list(at), "scale": list(size)}
    if tag:
        extra["tag"] = tag
    if layer:
        extra["layer"] = layer
    if rotation:
        extra["rotation"] = list(rotation)
    return obj(ids, name, comps, **extra)


# --- particle effects -----------------------------------------------------------
# Emitters shine without a material: a soft round dot in their own colours.
# The first-person camera runs through the pickups, so each effect caps how
# tall a particle may be drawn (maxScreenSize) and none fills the screen.
# Sparks add their light (additive); dust covers what is behind it.
FADE_OUT = {"colors": [[0, "#ffffff"], [1, "#ffffff"]], "alphas": [[0, 1], [0.6, 0.8], [1, 0]]}

# Warm gold sparkles thrown up from a coin, falling back as they fade. They
# cover rather than add light, so they stay gold over the bright grass.
COIN_SPARKLE = comp(
    "ParticleSystem", duration=0.3, looping=False, playOnAwake=False, rateOverTime=0,
    bursts=[{"time": 0, "count": 24}], startLifetime=[0.35, 0.7], startSpeed=[1.5, 4.0],
    startSize=[0.04, 0.1], startColor="#ffc81eff", startColorAlt="#fff0a0ff", coneAngle=70, radius=0.15,
    sizeOverLifetime=[[0, 0.6], [0.15, 1.2], [1, 0]],
    colorOverLifetime={"colors": [[0, "#ffffff"], [1, "#ffa020"]], "alphas": [[0, 1], [0.7, 0.9], [1, 0]]},
    gravityModifier=0.9, drag=1.0, simulationSpace="World", maxParticles=160, maxScreenSize=0.04, seed=11)

# A bright burst for a key: a white-gold flash in every direction that slows and fades.
KEY_BURST = comp(
    "ParticleSystem", duration=0.3, looping=False, playOnAwake=False, rateOverTime=0,
    bursts=[{"time": 0, "count": 48}], startLifetime=[0.45, 0.9], startSpeed=[2.5, 6.0],
    startSize=[0.1, 0.24], startColor="#fff6d8ff", startColorAlt="#ffc640ff", coneAngle=180, radius=0.2,
    sizeOverLifetime=[[0, 1.4], [0.2, 1], [1, 0]],
    colorOverLifetime={"colors": [[0, "#ffffff"], [0.4, "#ffe08a"], [1, "#ff8a10"]],
                       "alphas": [[0, 1], [0.5, 0.9], [1, 0]]},
    gravityModifier=0.3, drag=3.0, simulationSpace="World", maxParticles=96, additive=True, maxScreenSize=0.05,
    seed=13)

# Dust puffs behind the charging runner's feet, growing as they fade.
CHARGE_DUST = comp(
    "ParticleSystem", duration=1.0, looping=True, playOnAwake=True, rateOverTime=45,
    startLifetime=[0.35, 0.6], startSpeed=[1.0, 2.5], startSize=[0.18, 0.32],
    startColor="#d9cbb0b0", startColorAlt="#b8a888b0", coneAngle=35, radius=0.25,
    sizeOverLifetime=[[0, 0.6], [1, 1.6]], colorOverLifetime=FADE_OUT,
    gravityModifier=-0.1, drag=2.0, simulationSpace="World", maxParticles=64, maxScreenSize=0.2, seed=17)

# Hot sparks struck off the track during the charge.
CHARGE_SPARKS = comp(
    "ParticleSystem", duration=1.0, looping=True, playOnAwake=True, rateOverTime=50,
    startLifetime=[0.2, 0.45], startSpeed=[3.0, 6.0], startSize=[0.07, 0.14],
    startColor="#ffd060ff", startColorAlt="#ff8020ff", coneAngle=30, radius=0.1,
    sizeOverLifetime=[[0, 1], [1, 0.3]], colorOverLifetime=FADE_OUT,
    gravityModifier=1.2, drag=0.5, simulationSpace="World", maxParticles=48, additive=True, maxScreenSize=0.04,
    seed=19)


# --- the player rig ---------------------------------------------------------

POLE_LENGTH = 3.5  # the skin meshes lie along +z from 0 to 3.5


def player_rig(ids):
    """The character: animated figure whose bones carry the ragdoll bodies, the
    pole weapon, the lance tip with its markers, the hidden power-up weapons and
    the camera pivots. Returns (root, named ids)."""
    named = {}

    def take(name):
        named[name] = ids.take()
        return named[name]

    limb_table = {l[0]: l for l in make_enemies.LIMBS}

    def bone(b):
        name, _, rest = b
        node = {"id": take(name), "name": name, "position": list(rest), "layer": "Player"}
        comps = []
        if name in limb_table:
            _, mass, parent, collider, limits = limb_table[name]
            c = dict(collider)
            kind = c.pop("type")
            comps.append(comp("Rigidbody", mass=mass, isKinematic=True))
            comps.append(comp(kind, **c))
            if parent:
                lo, hi, s1, s2 = limits
                comps.append(comp("CharacterJoint", connectedBody={"id": named[parent], "component": "Rigidbody"},
                                  axis=[1, 0, 0], swingAxis=[0, 0, 1],
                                  lowTwistLimit={"limit": lo}, highTwistLimit={"limit": hi},
                                  swing1Limit={"limit": s1}, swing2Limit={"limit": s2}))
        if comps:
            node["components"] = comps
        kids = [bone(k) for k in make_enemies.children_of(name)]
        if kids:
            node["children"] = kids
        return node

    root_id = take("Player")
    figure_id = take("Figure")
    hips = bone(make_enemies.RIG[0])
    # The look: one primitive per bone, clothes, skin and shoes.
    bones_order = [b[0] for b in make_enemies.RIG]
    parts = []
    for name, shape, size, offset, slot in make_enemies.LOOK:
        parts.append({"mesh": {"Box": BOX, "Capsule": CAPSULE, "Sphere": SPHERE}[shape],
                      "bone": bones_order.index(name), "position": offset,
                      "scale": make_enemies.part_scale(shape, size), "materialIndex": slot})
    figure = {
        "id": figure_id, "name": "Figure", "layer": "Player",
        "components": [
            comp("Animator", controller="Assets/Animations/Controllers/Player"),
            comp("SkinnedMeshRenderer", bones=[named[n] for n in bones_order], parts=parts,
                 materials=[M + "PlayerClothes", M + "PlayerSkin", M + "PlayerShoes"]),
        ],
        "children": [hips],
    }

    # The weapon: the steered body, the animated pole under it.
    weapon_id, pole_id, main_id = take("Weapon"), take("Pole"), take("Main")
    tip_id, top_id, bottom_id = take("Tip"), take("Top"), take("Bottom")
    tip = {
        "id": tip_id, "name": "Tip", "tag": "Tip", "layer": "Weapon", "active": False,
        "position": [0, 0, POLE_LENGTH - 0.25],
        "components": [
            comp("SphereCollider", radius=0.35, isTrigger=True),
            comp("MeshRenderer", mesh=SPHERE, materials=[M + "Tip"]),
            comp("TipController", top=top_id, bottom=bottom_id, throwDirection=[0, 0.35, 1],
                 throwSpeedMultiplier=3.5, throwSpeedMax=16.0, landingTimeMax=8.0),
        ],
        "scale": [0.25, 0.25, 0.25],
        "children": [
            {"id": top_id, "name": "Top", "position": [0, 0, -2.0]},
            {"id": bottom_id, "name": "Bottom", "position": [0, 0, -9.0]},
            weapons_content.throw_tip(take, top_id, bottom_id),
        ],
    }
    main = {
        "id": main_id, "name": "Main", "tag": "Weapon", "layer": "Weapon",
        "components": [
            comp("MeshRenderer", mesh="Assets/Meshes/Weapons/Classic",
                 materials=["Assets/Materials/Weapons/ClassicShaft", "Assets/Materials/Weapons/ClassicTip"]),
            comp("BoxCollider", center=[0, 0, POLE_LENGTH / 2], size=[0.16, 0.16, POLE_LENGTH]),
            comp("BoxCollider", center=[0, 0, POLE_LENGTH / 2 + 0.2], size=[0.5, 0.5, POLE_LENGTH + 0.4],
                 isTrigger=True),
            comp("WeaponCollision", collider={"id": main_id, "component": "BoxCollider"}, forceMultiplier=4.0),
        ],
        "children": [weapons_content.extendable(take, POLE_LENGTH)],
    }
    # The power-up weapons (tools/game/weapons_content.py), hidden until chosen.
    hidden_by_name = weapons_content.power_up_weapons(take, POLE_LENGTH)
    power_ups = {p: node["id"] for p, node in hidden_by_name.items()}
    hidden = list(hidden_by_name.values())
    pole = {"id": pole_id, "name": "Pole", "tag": "Weapon", "layer": "Weapon",
            "children": [main, tip] + hidden}
    weapon = {
        "id": weapon_id, "name": "Weapon", "tag": "Weapon", "layer": "Weapon", "position": [0.28, 1.25, 0.35],
        "components": [
            comp("Rigidbody", isKinematic=True, useGravity=False, constraints=14),
            comp("Animator", controller="Assets/Animations/Controllers/Weapon"),
            comp("WeaponAnimationController",
                 animationTrigger=[{"target": {"id": tip_id, "component": "TipController"}, "method": "Throw"}]),
        ],
        "children": [pole],
    }

    fps, tps, death, before = take("FpsPivot"), take("TpsPivot"), take("DeathPivot"), take("BeforeThrowPivot")
    pivots = [
        {"id": fps, "name": "FpsPivot", "position": [0, 1.9, 0.95], "rotation": [12, 0, 0]},
        {"id": tps, "name": "TpsPivot", "position": [0, 4.2, -6.0], "rotation": [20, 0, 0]},
        {"id": death, "name": "DeathPivot", "position": [3.5, 4.5, -4.0], "rotation": [35, -35, 0]},
        # The view of the throw: beside and above the runner, looking down the track.
        {"id": before, "name": "BeforeThrowPivot", "position": [3.0, 3.2, -3.5], "rotation": [18, -22, 0]},
    ]
    # The charge run: dust kicked up behind the runner's feet and sparks off
    # the track, in world space so they trail behind. Shown only while charging.
    charge_sparks = {"id": take("ChargeSparks"), "name": "ChargeSparks", "position": [0, 0.05, 0.2],
                     "rotation": [-25, 180, 0], "components": [CHARGE_SPARKS]}
    particle = {"id": take("ChargeParticle"), "name": "ChargeParticle", "active": False,
                "position": [0, 0.15, -0.25], "rotation": [-30, 180, 0], "components": [CHARGE_DUST],
                "children": [charge_sparks]}
    # Pickup effects, played where a coin or key is taken (WeaponCollision).
    effects = [{"id": take("CoinSparkle"), "name": "CoinSparkle", "rotation": [-90, 0, 0],
                "components": [COIN_SPARKLE]},
               {"id": take("KeyBurst"), "name": "KeyBurst", "rotation": [-90, 0, 0], "components": [KEY_BURST]}]
    collisions = [c for h in [main] + hidden for c in h.get("components", []) if c["type"] == "WeaponCollision"]
    for collision in collisions:
        collision["fields"]["coinEffect"] = {"id": named["CoinSparkle"], "component": "ParticleSystem"}
        collision["fields"]["keyEffect"] = {"id": named["KeyBurst"], "component": "ParticleSystem"}
    controller = comp(
        "PlayerController",
        playerAnimator={"id": figure_id, "component": "Animator"},
        chargeParticle=named["ChargeParticle"],
        ragdollPivot=named["Hips"], ragdollVelocity=[0, 2, 4], ragdollWeaponAngularVelocity=[4, 0, 0],
        tipController={"id": tip_id, "component": "TipController"},
        weaponAnimator={"id": weapon_id, "component": "Animator"},
        weaponBody={"id": weapon_id, "component": "Rigidbody"},
        weaponCollider={"id": main_id, "component": "BoxCollider"},
        weaponLimitY=40.0, weaponTopLimitX=25.0, weaponBottomLimitX=30.0, weaponSpeed=0.5,
        mainWeapon=main_id, stickyWeapon=power_ups["Sticky"], forceWeapon=power_ups["Force"],
        pushWeapon=power_ups["Push"], circularWeapon=power_ups["Circular"], drillWeapon=power_ups["Drill"],
        whipWeapon=power_ups["Whip"], weaponExtendable={"id": named["Extendable"], "component": "WeaponExtendable"},
        moveSpeed=5.5, chargeSpeed=9.0, speedUpPerSec=10.0, speedDownPerSec=16.0,
        stopDistance=3.2, turnDistance=9.0, angleUpPerSec=360.0, angleSpeed=120.0,
        turnDamp=0.5, turnSpeed=0.12, deathCountdown=6, reviveImmunityTime=1.5,
        decreasePerSec=0.5, increaseAmount=0.12, slowTimeAmount=0.25)
    root = {
        "id": root_id, "name": "Player", "tag": "Player", "layer": "Player",
        "components": [
            comp("Rigidbody", isKinematic=True, useGravity=False),
            comp("CapsuleCollider", center=[0, 0.9, 0], radius=0.35, height=1.8, isTrigger=True),
            controller,
        ],
        "children": [figure, weapon] + pivots + [particle] + effects,
    }
    add_player_hand_and_enemy_material(ids, root, figure, pole, controller, named)
    place_first_person_aim(ids, root, weapon, pole, controller, named)
    return root, named


# --- the fight: the player's hand on the pole, the enemies' physic material ---

def add_player_hand_and_enemy_material(ids, root, figure, pole, controller, named):
    """The right hand holds the pole a little in front of its pivot, the elbow
    out to the side and down; and the player holds the physic material every
    enemy collider shares (tools/enemies/make_enemies.py), so the push
    power-up can make them all slide at once."""
    named["HandGrip"], named["ElbowHint"] = ids.take(), ids.take()
    pole.setdefault("children", []).append({"id": named["HandGrip"], "name": "HandGrip", "position": [0, 0, 0.15]})
    root["children"].append({"id": named["ElbowHint"], "name": "ElbowHint", "position": [0.55, 1.05, 0.05]})
    figure["components"].append(comp("PlayerIKController", handPivot=named["HandGrip"],
                                     elbowPivot=named["ElbowHint"]))
    controller["fields"]["enemyPhysicMaterial"] = make_enemies.ENEMY_PHYSIC_MATERIAL


# --- the aim: the first-person view, the pole's anchor and its steering limits ---
# The portrait view is narrow (65 degrees tall, about 39 wide), so the view
# sits behind and well above the runner's head, the pole is held near the
# middle and its sideways swing is kept to what that view shows: the tip stays
# on screen over the whole steering range. The view looks down on the pole
# more steeply (44 degrees) than the pole can dip (26), so the shaft is always
# seen along its length, never end-on. The runner turns fully to face an enemy it
# stops for (turnDamp 0), so the narrower swing still reaches beside the line.
# Enemies end their approach in front of the runner; from 1 m behind and 2.6 m up the
# camera never has a head within a metre.
AIM_MATERIALS = {
    # A small white dot where the pole's point is: unlit so it reads anywhere, white
    # so it is not taken for a gold coin.
    "AimMarker": {"shading": "Unlit", "color": "#ffffffff"},
}


def place_first_person_aim(ids, root, weapon, pole, controller, named):
    weapon["position"] = [0.08, 1.3, 0.35]
    controller["fields"].update(weaponLimitY=24.0, weaponTopLimitX=20.0, weaponBottomLimitX=26.0, turnDamp=0.0)
    pivots = {c["name"]: c for c in root["children"] if c["name"].endswith("Pivot")}
    pivots["FpsPivot"].update(position=[0, 2.6, -1.0], rotation=[16, 0, 0])
    # Over the runner, clear of the gates' crossbars (4 m, 0.4 m thick) it
    # passes under during the charge run.
    pivots["TpsPivot"].update(position=[0, 5.6, -6.0], rotation=[26, 0, 0])
    # The throw seen from behind the runner, who stops just short of the
    # "Throw" gate: low enough that the gate's crossbar stays at the top edge
    # of the view and well clear of the camera, and inside the gate's posts.
    pivots["BeforeThrowPivot"].update(position=[1.6, 2.8, -4.0], rotation=[12, -14, 0])
    named["AimMarker"] = ids.take()
    pole["children"].append({"id": named["AimMarker"], "name": "AimMarker", "layer": "Weapon",
                             "position": [0, 0, POLE_LENGTH], "scale": [0.2, 0.2, 0.2],
                             "components": [comp("MeshRenderer", mesh=SPHERE, materials=[M + "AimMarker"])]})


def tune_main_camera(camera):
    """The scene camera's lens and what its views leave out: a near plane
    close enough that the pole and nearby bodies are not cut, the runner hidden
    from its own first-person view, and the throw followed from high enough
    to stay over the gates."""
    lens = component_of(camera, "Camera")["fields"]
    lens.update(fieldOfView=65, nearClipPlane=0.08)
    rig = component_of(camera, "CameraController")["fields"]
    rig.update(runnerLayer="Player", runnerHideDistance=1.6, throwOffset=[0, 7, -9], throwRotation=[32, 0, 0],
               throwHiddenLayer="ThrowHidden")
    camera["position"], camera["rotation"] = [0, 5.6, -6.0], [26, 0, 0]


def player_template():
    root, _ = player_rig(Ids(1))
    return {"format": 1, "root": root}


# --- the HUD -----------------------------------------------------------------

def rect(size=None, pos=(0, 0), anchor=(0.5, 0.5), pivot=(0.5, 0.5), stretch=False):
    return make_shop_content.rect(size, pos, anchor, pivot, stretch)


def image(sprite=None, color=WHITE, raycast=False, **more):
    return make_shop_content.image(sprite, color, raycast, **more)


def text(value, size=48, color=WHITE, align="MiddleCenter"):
    return make_shop_content.text(value, size, color, align)


def button(ids, name, label, size, pos, color, actions, anchor=(0.5, 0.5), active=True, label_size=60):
    bid = ids.take()
    node = {"id": bid, "name": name, "components": [
        rect(size, pos, anchor),
        image("Button", color, raycast=True),
        comp("Button", onClick=[dict(target=t, method=m, **({"argument": a} if a is not None else {}))
                                for t, m, a in actions],
             targetGraphic={"id": bid, "component": "Image"}),
    ], "children": [obj(ids, "Label", [rect(stretch=True), text(label, label_size)])]}
    if not active:
        node["active"] = False
    return node


def rgb(c, a=1.0):
    return make_shop_content.rgb(c, a)


# --- track pieces ------------------------------------------------------------

PIECE_LENGTH = 5.0   # a straight piece's length along the run (MapMaker.PositionToAdd)
TRACK_WIDTH = 6.0    # the outside pieces' floor width


def map_maker_prefabs():
    """The room kinds' piece templates, as tools/track writes them."""
    return make_pieces.room_kinds()


# --- levels --------------------------------------------------------------------

ENEMY_KINDS = {"basic": "Enemy", "runner": "EnemyRunner", "thrower": "EnemyThrower", "robot": "EnemyRobot",
               "armed": "EnemyArmed", "kingpin": "Kingpin"}


def enemy_placement(ids, kind, position, rotation=(0, 180, 0)):
    """A placed copy of the enemy's template (tools/enemies/make_enemies.py
    writes it): the level says only where it stands, so a change to an enemy
    reaches every level without regenerating them."""
    if kind in make_enemies.enemy_variety.SPAWNER_KINDS:
        return make_enemies.enemy_variety.spawner(ids, kind, position, rotation)
    name = ENEMY_KINDS[kind]
    return {"id": ids.take(), "name": name, "template": "Assets/Prefabs/Enemies/" + name,
            "position": list(position), "rotation": list(rotation)}


# One level: its length (metres to the "Victory" gate) and who stands where.
# (z, x, kind, status): status "Target" makes the runner stop and turn.
LEVELS = {
    "TutorialLevels/Tutorial 1": dict(length=80, enemies=[(18, 0.0, "basic", "Target"), (32, 0.8, "basic", "Target")],
                                       skewer=2, pieces=["Straight"] * 16),
    "TutorialLevels/Tutorial 2": dict(length=80, enemies=[(16, -0.8, "basic", "Target"), (28, 0.8, "basic", "Target"),
                                                          (42, 0.0, "runner", "Target")],
                                       skewer=2, pieces=["Straight"] * 6 + ["Glass"] * 3 + ["Straight"] * 9),
    "Levels/Level 1": dict(length=78, enemies=[(18, 0.0, "basic", "Target"), (30, -1.0, "basic", "Target"),
                                               (44, 1.0, "runner", "Target")],
                           skewer=3, key=True, pieces=["Straight"] * 20),
    "Levels/Level 2": dict(length=86, enemies=[(16, 1.0, "basic", "Target"), (28, -1.0, "runner", "Target"),
                                               (40, 0.0, "basic", "Target"), (54, 1.0, "runner", "Target")],
                           skewer=3, pieces=["Straight"] * 8 + ["Glass"] * 4 + ["Straight"] * 10),
    "Levels/Level 3": dict(length=94, enemies=[(16, 0.0, "basic", "Target"), (28, 1.2, "runner", "Target"),
                                               (40, -1.2, "basic", "Target"), (52, 0.0, "robot", "Target"),
                                               (66, 0.8, "runner", "Target")],
                           skewer=3, key=True, pieces=["Straight"] * 24),
    "Levels/Level 4": dict(length=102, enemies=[(16, -1.0, "runner", "Target"), (28, 1.0, "basic", "Target"),
                                               (40, 0.0, "robot", "Target"), (54, -1.0, "runner", "Target"),
                                               (66, 1.0, "basic", "Target"), (78, 0.0, "runner", "Target")],
                           skewer=4, pieces=["Straight"] * 10 + ["Glass"] * 4 + ["Straight"] * 12),
    # Its thrower is zone 1's one real danger, early on: short enough that a weak run that falls
    # there, revives and starts again still ends within a minute.
    "Levels/Level 5": dict(length=102, enemies=[(16, 0.0, "basic", "Target"), (28, -1.2, "runner", "Target"),
                                                (40, 1.2, "robot", "Target"), (52, 0.0, "runner", "Target"),
                                                (64, -1.0, "robot", "Target"), (76, 1.0, "runner", "Target")],
                            skewer=4, key=True, pieces=["Straight"] * 26),
}
LEVELS.update(zones_content.zone_levels())  # zones 2 to 7

CHARGE_RUN = 18.0   # metres from the "Victory" gate to the "Throw" gate
BARS_START = 12.0   # metres past the "Throw" gate where the multiplier row begins
PAVEMENT_WIDTH = 9.0  # each side: past the far face of the buildings (8 + 2.5 out)
COIN_HEIGHT = 1.1  # just under the pole's pivot: swept, and seen below the pole from the runner's eyes


def level(path, spec):
    name = os.path.basename(path)
    ids = Ids(1)
    length = float(spec["length"])
    victory_z = length
    throw_z = length + CHARGE_RUN
    # The route: a point every 8 m up to just past the "Victory" gate.
    route = []
    z = 8.0
    while z < victory_z + 2.0:
        route.append(obj(ids, f"Point{len(route) + 1}", position=[0, 0, z]))
        z += 8.0
    route.append(obj(ids, f"Point{len(route) + 1}", position=[0, 0, victory_z + 2.0]))
    route_obj = obj(ids, "Route", children=route)

    enemies = []
    for ez, ex, kind, _status in spec["enemies"]:
        enemies.append(enemy_placement(ids, kind, (ex, 0, ez)))
    # Waiting on the charge run, to be skewered on the lance tip.
    for j in range(spec["skewer"]):
        ez = victory_z + 5.0 + j * (CHARGE_RUN - 8.0) / max(1, spec["skewer"] - 1)
        ex = [0.0, -0.5, 0.5, 0.0][j % 4]
        enemies.append(enemy_placement(ids, "basic", (ex, 0, ez)))
    enemy_slot = obj(ids, "Enemies", children=enemies)

    gate_victory = obj(ids, "VictoryGate", [comp("BoxCollider", size=[TRACK_WIDTH, 4, 0.5], isTrigger=True)],
                       [solid(ids, "ArchL", [0.4, 4, 0.4], [-TRACK_WIDTH / 2, 2, 0], "GateVictory", collider=False),
                        solid(ids, "ArchR", [0.4, 4, 0.4], [TRACK_WIDTH / 2, 2, 0], "GateVictory", collider=False),
                        solid(ids, "ArchTop", [TRACK_WIDTH + 0.4, 0.4, 0.4], [0, 4, 0], "GateVictory", layer="ThrowHidden",
                              collider=False)],
                       tag="Victory", position=[0, 0, victory_z])
    gate_throw = obj(ids, "ThrowGate", [comp("BoxCollider", size=[TRACK_WIDTH, 4, 0.5], isTrigger=True)],
                     [solid(ids, "ArchL", [0.4, 4, 0.4], [-TRACK_WIDTH / 2, 2, 0], "GateThrow", collider=False),
                      solid(ids, "ArchR", [0.4, 4, 0.4], [TRACK_WIDTH / 2, 2, 0], "GateThrow", collider=False),
                      solid(ids, "ArchTop", [TRACK_WIDTH + 0.4, 0.4, 0.4], [0, 4, 0], "GateThrow", layer="ThrowHidden",
                            collider=False)],
                     tag="Throw", position=[0, 0, throw_z])
    finish = obj(ids, "Finish", [comp("ChargeController")],
                 [solid(ids, "Line", [TRACK_WIDTH, 0.02, 0.6], [0, 0.01, 0], "Finish", collider=False)],
                 position=[0, 0, throw_z])
    # The multiplier row: the editing tool lays its bars out (CoinController).
    row = make_shop_content.multiplier_row_fields()
    bars = {"id": ids.take(), "name": "MultiplierRow", "position": [0, 0.02, throw_z + BARS_START],
            "components": [comp("CoinController", prefab=row["prefab"], size=row["size"], amount=8,
                                multiplierIncrease=row["multiplierIncrease"], colors=row["colors"])]}
    # Coins to sweep: short rows at the pole's height between the enemies.
    coins = []
    for c, (ez, ex, _k, _s) in enumerate(spec["enemies"]):
        # On the line from the runner to the enemy, where the aimed pole passes;
        # triggers, so nothing but the weapon notices them.
        for n in range(3):
            cz = ez - 5.5 + n * 1.0
            # The weapon takes the collider's parent as the whole coin, so each
            # coin is an object of its own around its collider; a collider
            # straight under the slot would take every coin in the level at once.
            pickup = obj(ids, "Pickup", [comp("SphereCollider", radius=1.0, isTrigger=True),
                                         comp("MeshRenderer", mesh=SPHERE, materials=[M + "Coin"])],
                         tag="Coin", scale=[0.3, 0.3, 0.3])
            coins.append(obj(ids, "Coin", children=[pickup], position=[ex * 0.7, COIN_HEIGHT, cz]))
    coin_slot = obj(ids, "Coins", children=coins)
    extra = []
    if spec.get("key"):
        key_id, kc_id = ids.take(), ids.take()
        extra.append({"id": kc_id, "name": "KeyPickup", "position": [0.0, 0, victory_z - 10.0],
                      "components": [comp("KeyController", key=key_id)],
                      "children": [{"id": key_id, "name": "Key", "tag": "Key", "position": [0, 1.4, 0],
                                    "scale": [0.4, 0.7, 0.12],
                                    "components": [comp("BoxCollider", size=[1.2, 1.2, 3.0]),
                                                   comp("MeshRenderer", mesh=BOX, materials=[M + "Key"])]}]})
    # Scenery the tester switch can hide: blocks of buildings on both sides.
    buildings = []
    total = throw_z + BARS_START + 20
    b = 0
    z = 0.0
    while z < total:
        for side in (-1, 1):
            h = 4.0 + ((b * 37) % 7)
            material, h = zones_content.building_look(spec, b, h)
            buildings.append(solid(ids, "Building", [5.0, h, 7.0], [side * (TRACK_WIDTH / 2 + 5.0), h / 2 - 1.0,
                                                                     z + 3.5],
                                   material, collider=False))
            b += 1
        z += 9.0
    buildings_slot = obj(ids, "Buildings", children=buildings)
    track = obj(ids, "Track")
    # The ground behind the start, where the camera looks over the runner's shoulder.
    start_pad = solid(ids, "StartPad", [TRACK_WIDTH, 1.0, 12.0], [0, -0.5, -6.0], "Track", tag="Ground",
                      layer="Ground")
    # Pavement on both sides, from the track's edge to beyond the buildings,
    # so the buildings stand on something and no sky shows between them and
    # the track; just under the grass, with no collider of its own.
    run_length = throw_z + BARS_START + 30.0
    pavement = [solid(ids, "Pavement", [PAVEMENT_WIDTH, 0.2, run_length + 12.0],
                      [side * (TRACK_WIDTH + PAVEMENT_WIDTH) / 2, -0.15, (run_length - 12.0) / 2],
                      zones_content.pavement_material(spec), collider=False) for side in (-1, 1)]
    # Pieces for the whole run, then enough for the landing area.
    needed = int((throw_z + BARS_START + 2.0 * 8 + 10.0) / PIECE_LENGTH) + 1
    pieces = list(spec["pieces"]) + ["Straight"] * max(0, needed - len(spec["pieces"]))
    parts = zones_content.track_parts(spec, pieces)
    root_id = ids.take()
    root = {
        "id": root_id, "name": name,
        "components": [
            comp("MapController", movementSlot=route_obj["id"], enemySlot=enemy_slot["id"],
                 buildingsSlot=buildings_slot["id"]),
            comp("MapMaker", spawnTarget=track["id"], parts=parts, prefabList=map_maker_prefabs()),
        ],
        "children": [track, start_pad] + pavement + [route_obj, enemy_slot, coin_slot, gate_victory, gate_throw, finish, bars,
                     buildings_slot] + extra + power_up_tutorial(ids, path)
                    + make_enemies.enemy_variety.level_objects(ids, path)
                    + weapons_content.level_pieces(ids, path, TRACK_WIDTH)
                    + world_content.level_obstacles(ids, path),
    }
    # Taken last, so the ids of everything above stay as they were.
    extra_slot = zones_content.extra_enemies(ids, path, spec, enemy_placement)
    root["children"].append(extra_slot)
    root["components"][0]["fields"]["additionalEnemiesSlot"] = extra_slot["id"]
    return {"format": 1, "root": root}


# --- the main scene ------------------------------------------------------------

def main_scene():
    ids = Ids(1)
    green, dark, gold, grey, red = (rgb((60, 190, 90)), rgb((20, 24, 40), 0.88), rgb((250, 190, 40)),
                                    rgb((120, 120, 130)), rgb((225, 70, 60)))
    player, pnamed = player_rig(Ids(PLAYER_IDS))

    # The shop and rewards canvas, in its own id range.
    shop = make_shop_content.shop_canvas(first_id=SHOP_IDS)

    # The shop dresses the player's own pole in the chosen skin.
    for c in find_node(shop, "Shop")["components"]:
        if c["type"] == "WeaponSelectManager":
            c["fields"]["weaponTarget"] = pnamed["Main"]
    shop["children"] = [ch for ch in shop["children"] if ch["name"] != "WeaponModel"]
    # The preview camera draws only when the shop asks it to, never over the game.
    for c in find_node(shop, "PreviewCamera")["components"]:
        if c["type"] == "Camera":
            c["enabled"] = False
    shop_canvas = find_node(shop, "ShopCanvas")

    def detach(node, name):
        for i, c in enumerate(node.get("children", [])):
            if c.get("name") == name:
                return node["children"].pop(i)
            found = detach(c, name)
            if found:
                return found
        return None

    # The shop's button belongs to the start screen: it goes when the run starts
    # and comes back with the start button.
    shop_button = detach(shop_canvas, "ShopButton")
    victory_panel = find_node(shop_canvas, "VictoryPanel")
    coin_amount = find_node(find_node(shop_canvas, "CoinCounter"), "Amount")

    manager_id = ids.take()
    gm = {"id": manager_id, "component": "GameplayManager"}
    pivot_id = ids.take()

    # --- the HUD canvas ---
    start = button(ids, "StartButton", "TAP TO START", (700, 190), (0, 330), rgb((245, 120, 40)),
                   [(gm, "BeginGameplay", None)], anchor=(0.5, 0), label_size=76)
    hint = obj(ids, "Hint", [rect((900, 90), (0, -470), (0.5, 1)), text("DRAG TO AIM YOUR POLE", 54)])
    current_text, next_text, fill_id = ids.take(), ids.take(), ids.take()
    progress = obj(ids, "LevelProgress", [rect((640, 64), (0, -200), (0.5, 1))], [
        obj(ids, "Back", [rect(stretch=True), image("Bar", dark)]),
        {"id": fill_id, "name": "Fill", "components": [rect((600, 40)), image("Bar", green, type="Filled",
                                                                             fillMethod="Horizontal",
                                                                             fillAmount=0.0)]},
        obj(ids, "Current", [rect((110, 110), (-380, 0)), image("Panel", gold)], [
            {"id": current_text, "name": "Text", "components": [rect(stretch=True), text("1", 60)]}]),
        obj(ids, "Next", [rect((110, 110), (380, 0)), image("Panel", grey)], [
            {"id": next_text, "name": "Text", "components": [rect(stretch=True), text("2", 60)]}]),
    ])
    # The zone display: the zone's picture, five level markers, the next zone.
    zone_image, next_zone_image = ids.take(), ids.take()
    markers = [obj(ids, f"Marker{i + 1}", [rect((70, 70), (-220 + 110 * i, 0)), image("Panel", grey)])
               for i in range(5)]
    zone = obj(ids, "ZoneDisplay", [rect((760, 110), (0, -330), (0.5, 1))], [
        {"id": zone_image, "name": "Zone", "components": [rect((100, 100), (-340, 0)), image("Panel", green)]},
        {"id": next_zone_image, "name": "NextZone", "components": [rect((100, 100), (340, 0)),
                                                                   image("Panel", grey)]},
    ] + markers)
    zone_id = ids.take()
    zone["components"].append(comp(
        "InformationController", zoneImage={"id": zone_image, "component": "Image"},
        nextZoneImage={"id": next_zone_image, "component": "Image"},
        images=[{"id": m["id"], "component": "Image"} for m in markers],
        activeColor=green, currentColor=gold, inactiveColor=grey))
    zone["id"] = zone_id

    needle_id = ids.take()
    charge = obj(ids, "ChargeIndicator", [rect((520, 70), (0, 700), (0.5, 0)), image("Bar", dark)], [
        {"id": needle_id, "name": "Needle", "components": [rect((24, 110), (-250, 0)), image("Panel", red)]},
    ], active=False)

    countdown_id = ids.take()
    revive = button(ids, "ReviveButton", "REVIVE  (AD)", (700, 180), (0, 40), green, [(gm, "PlayDeathAd", None)])
    defeat = obj(ids, "DefeatPanel", [rect(stretch=True), image("Panel", dark, raycast=True)], [
        obj(ids, "Title", [rect((1000, 140), (0, 560)), text("YOU FELL!", 110, red)]),
        {"id": countdown_id, "name": "Countdown", "components": [rect((300, 220), (0, 300)), text("6", 180, gold)]},
        revive,
        button(ids, "ContinueButton", "NO THANKS", (520, 140), (0, -200), grey, [(gm, "Defeat", True)],
               label_size=52),
    ], active=False)

    power_close, power_close_small = ids.take(), ids.take()
    power = obj(ids, "PowerUpPanel", [rect(stretch=True), image("Panel", dark, raycast=True)], [
        obj(ids, "Title", [rect((1000, 140), (0, 520)), text("POWER-UP!", 110, gold)]),
        obj(ids, "Choices", [rect((900, 200), (0, 160))], [
            button(ids, "PowerUpTakeButton", "STICKY  (AD)", (420, 170), (-220, 0), green,
                   [(gm, "RequestPowerUp", 1)], label_size=48),
            button(ids, "PowerUpTakeButton", "FORCE  (AD)", (420, 170), (220, 0), green,
                   [(gm, "RequestPowerUp", 2)], label_size=48),
        ]),
    ], active=False)
    close_big = button(ids, "PowerUpCloseButton", "NO THANKS", (520, 140), (0, -200), grey,
                       [(power["id"], "SetActive", False)], active=False, label_size=52)
    close_big["id"] = power_close
    close_big["components"][2]["fields"]["targetGraphic"] = {"id": power_close, "component": "Image"}
    close_small = button(ids, "PowerUpCloseSmallButton", "X", (120, 120), (420, 760), grey,
                         [(power["id"], "SetActive", False)], active=False)
    close_small["id"] = power_close_small
    close_small["components"][2]["fields"]["targetGraphic"] = {"id": power_close_small, "component": "Image"}
    power["children"] += [close_big, close_small]

    # The power-up tutorial popup: a backdrop, the power-up pictures and hands.
    tut_panel = ids.take()
    tut_icons = [obj(ids, f"PowerUp{i + 1}", [rect((200, 200), (-330 + 220 * i, 0)), image("Panel", gold)],
                     active=False) for i in range(4)]
    tut_hands = [obj(ids, f"Hand{i + 1}", [rect((80, 80), (-330 + 220 * i, -150)), image("Panel", WHITE)],
                     active=False) for i in range(4)]
    tutorial = {"id": ids.take(), "name": "PowerUpTutorial", "components": [
        rect(stretch=True)], "children": [
        {"id": tut_panel, "name": "Backdrop", "components": [rect(stretch=True), image(None, rgb((0, 0, 0), 0.0))]},
    ] + tut_icons + tut_hands}
    tutorial["components"].append(comp("TutorialPowerUpController",
                                       powerups=[{"id": t["id"], "component": "Image"} for t in tut_icons],
                                       handAnimations=[h["id"] for h in tut_hands],
                                       panel={"id": tut_panel, "component": "Image"}))

    # Opaque with a light rule along its top, so the banner slot reads as a
    # deliberate strip of the screen rather than a shadow over the track.
    banner = obj(ids, "BannerFrame", [rect((1080, 150), (0, 0), (0.5, 0), (0.5, 0)), image(None, rgb((26, 30, 44)))])
    no_ads = button(ids, "NoAdsButton", "NO ADS", (240, 120), (-150, 160), grey, [(gm, "NoAdsClicked", None)],
                    anchor=(1, 0), label_size=44)
    start_group = obj(ids, "StartGroup", [rect(stretch=True)], [start, hint, shop_button, no_ads])
    # Settings: a gear button and a panel with the haptics switch.
    toggle_id = ids.take()
    settings_panel_id = ids.take()
    settings_panel = {"id": settings_panel_id, "name": "SettingsPanel", "active": False, "components": [
        rect(stretch=True), image("Panel", dark, raycast=True)], "children": [
        obj(ids, "Title", [rect((900, 140), (0, 400)), text("SETTINGS", 96, gold)]),
        obj(ids, "HapticsLabel", [rect((500, 100), (-150, 100)), text("VIBRATION", 60, WHITE, "MiddleLeft")]),
        {"id": toggle_id, "name": "HapticsOn", "components": [rect((140, 100), (270, 100)), image("Panel", green)]},
    ]}
    settings_manager_id = ids.take()
    settings_panel["children"].append(button(ids, "HapticsSwitch", "", (180, 110), (270, 100),
                                             rgb((0, 0, 0), 0.01),
                                             [({"id": settings_manager_id, "component": "SettingsManager"},
                                               "SetHaptics", None)]))
    settings_panel["children"].append(button(ids, "SettingsClose", "CLOSE", (420, 150), (0, -300), grey,
                                             [(settings_panel_id, "SetActive", False)]))
    settings = {"id": settings_manager_id, "name": "Settings",
                "components": [rect(stretch=True), comp("SettingsManager", toggle=toggle_id)],
                "children": [button(ids, "SettingsButton", "SET", (130, 130), (90, -110),
                                    grey, [(settings_panel_id, "SetActive", True)], anchor=(0, 1), label_size=44),
                             settings_panel]}

    canvas_id = ids.take()
    hud = {"id": canvas_id, "name": "Canvas", "components": [
        comp("Canvas", referenceResolution=[1080, 1920], matchWidthOrHeight=0.5, sortingOrder=0),
        rect(stretch=True)],
        "children": [progress, zone, banner, start_group, charge, settings, power, defeat,
                     tutorial]}

    player_fields = next(c for c in player["components"] if c["type"] == "PlayerController")["fields"]
    player_fields["countdownText"] = {"id": countdown_id, "component": "Text"}
    player_fields["reviveButton"] = revive["id"]
    player_fields["chargeIndicatorPanel"] = charge["id"]
    player_fields["powerTarget"] = needle_id

    camera = {"id": ids.take(), "name": "Main Camera", "tag": "MainCamera", "position": [0, 4.2, -6.0],
              "rotation": [20, 0, 0],
              "components": [comp("Camera", fieldOfView=60, nearClipPlane=0.2, farClipPlane=400),
                             comp("AudioSource"),
                             comp("CameraController", fpsPivot=pnamed["FpsPivot"], tpsPivot=pnamed["TpsPivot"],
                                  deathPivot=pnamed["DeathPivot"], beforeThrowPivot=pnamed["BeforeThrowPivot"],
                                  throwOffset=[0, 6, -9], throwRotation=[28, 0, 0],
                                  interpolationSpeed=0.15, deathSpeed=0.05)]}
    tune_main_camera(camera)
    sun = obj(ids, "Sun", [comp("Light", type="Directional", intensity=0.85)], rotation=[50, -30, 0])

    def level_record(name):
        return {"refName": name}

    manager = {"id": manager_id, "name": "Gameplay", "components": [comp(
        "GameplayManager",
        mapPivot=pivot_id,
        tutorialLevels=[level_record("Tutorial 1"), level_record("Tutorial 2")],
        zones=zones_content.zone_records(level_record),
        enemyHealthBar="Assets/Prefabs/Enemies/EnemyHealthBar",
        startButton=start_group["id"], victoryPanel=victory_panel["id"], defeatPanel=defeat["id"],
        powerUpPanel=power["id"],
        tutorialPowerUpController={"id": tutorial["id"], "component": "TutorialPowerUpController"},
        bannerObject=banner["id"], LevelProgressPanel=progress["id"], canvas=canvas_id,
        currentLevelText={"id": current_text, "component": "Text"},
        nextLevelText={"id": next_text, "component": "Text"},
        progressFill={"id": fill_id, "component": "Image"},
        coinText={"id": coin_amount["id"], "component": "Text"},
        powerUpCloseButton=power_close, powerUpCloseButtonSmall=power_close_small,
        noAdsButton=no_ads["id"], deathTimer=1.5, levelsCPI=other_levels.level_records())],
        "children": [{"id": pivot_id, "name": "MapPivot"}]}
    add_fight_tuning(manager)
    world_content.author_destruction_tags(manager)
    input_reader = obj(ids, "Input", [comp("InputManager", sensitivity=4000.0)])
    audio = obj(ids, "Audio", [comp("AudioSource"), comp("AudioManager", glass="Assets/Audio/glass",
                                                         pike="Assets/Audio/pike", coin="Assets/Audio/coin",
                                                         hit="Assets/Audio/hit")])
    rewards = obj(ids, "Rewards", [comp("RewardController"), comp("IAPController")])
    objects = [camera, sun, manager, player, input_reader, audio, rewards, hud, shop]
    author_run_screens(objects, ids)
    author_finish_screens(objects, ids)
    author_pause_menu(objects, ids)
    music_content.author(sys.modules[__name__], ids, objects)
    author_screen_layout(objects, ids)
    tester_content.author(sys.modules[__name__], ids, objects)
    objects.append(zones_content.atmosphere_object(ids))
    settings_block = {"skyTop": "#3f86e8ff", "skyBottom": "#d6e8ffff", "ambient": "#8a8f9cff", "fog": True,
                      "fogColor": "#d6e8ffff", "fogStart": 25, "fogEnd": 110}
    return {"format": 1, "settings": settings_block, "objects": objects}


# --- the run's screens and services -------------------------------------------
# Wiring of the HUD around the run, done on the finished scene tree so it stays
# one block: the purchase buttons, the settings screen, the sounds, the power-up
# offer and tutorial popup, the zone pictures and the banner frame.

HUD_SPRITES = "Assets/Sprites/Hud/"  # drawn by tools/hud/make_hud_pictures.py
# The popup's power-up buttons, indexed like PlayerController.PowerUpType.
POWER_UP_NAMES = ["POLE", "STICKY", "FORCE", "PUSH", "CIRCLE", "DRILL", "WHIP"]
# Where the power-up tutorial stops a level: (world z, power-up type). The
# second tutorial level teaches the power-ups, just before the first offer.
POWER_UP_TUTORIAL_STOPS = {"TutorialLevels/Tutorial 2": [(8.0, 1)]}


def find_node(node, name):
    if node.get("name") == name:
        return node
    for c in node.get("children", []):
        f = find_node(c, name)
        if f:
            return f
    return None


def component_of(node, kind):
    return next(c for c in node.get("components", []) if c["type"] == kind)


def power_up_tutorial(ids, path):
    """A PowerUpTutorial for the level at `path`, or nothing when it has no stops."""
    stops = POWER_UP_TUTORIAL_STOPS.get(path, []) + weapons_content.tutorial_stops(path)
    if not stops:
        return []
    return [obj(ids, "PowerUpTutorial", [comp("PowerUpTutorial", settings=[{"distance": z, "type": t}
                                                                           for z, t in stops])])]


def author_run_screens(objects, ids):
    by_name = {o["name"]: o for o in objects}
    hud, audio, rewards = by_name["Canvas"], by_name["Audio"], by_name["Rewards"]
    gm = {"id": by_name["Gameplay"]["id"], "component": "GameplayManager"}
    iap = {"id": rewards["id"], "component": "IAPController"}
    sound = {"id": audio["id"], "component": "AudioManager"}
    green, dark, gold, grey = rgb((60, 190, 90)), rgb((20, 24, 40), 0.88), rgb((250, 190, 40)), rgb((120, 120, 130))

    def on_click(node):
        return component_of(node, "Button")["fields"]["onClick"]

    # No ads: the button buys through the store (after telling analytics), shows
    # the store's price, and the settings screen offers a restore.
    no_ads = find_node(hud, "NoAdsButton")
    on_click(no_ads).append({"target": iap, "method": "BuyNoAds"})
    no_ads["components"][0]["fields"]["sizeDelta"] = [240, 130]
    no_ads["components"][0]["fields"]["anchoredPosition"] = [-150, 160]
    label = find_node(no_ads, "Label")
    label["components"][0] = rect((240, 70), (0, 22))
    no_ads["children"].append(obj(ids, "Price", [rect((240, 50), (0, -36)), text("", 36, gold),
                                                 comp("NoAdsPriceLabel")]))

    # The settings screen holds the haptics switch's manager, so the switch shows
    # the saved state each time the screen opens.
    settings, panel = find_node(hud, "Settings"), find_node(hud, "SettingsPanel")
    manager = component_of(settings, "SettingsManager")
    settings["components"].remove(manager)
    panel["components"].append(manager)
    on_click(find_node(panel, "HapticsSwitch"))[0]["target"] = {"id": panel["id"], "component": "SettingsManager"}
    panel["children"].append(button(ids, "RestoreButton", "RESTORE PURCHASES", (620, 130), (0, -80), grey,
                                    [(iap, "RestorePurchases", None)], label_size=46))

    # Sounds: the throw's whoosh, and a thump as the run starts.
    component_of(audio, "AudioManager")["fields"]["_throw"] = "Assets/Audio/throw"
    on_click(find_node(hud, "StartButton")).append({"target": sound, "method": "PlayOnceHit"})

    # The power-up offer: every power-up weapon.
    weapons_content.offer_every_power_up(find_node(hud, "Choices"), ids, gm, button, green)

    # The power-up tutorial popup: a darkening backdrop over a row of all seven
    # power-ups, each a button that equips it and resumes; the pointer of each
    # is its child, so the one pointed at is drawn above the backdrop with it.
    tutorial = find_node(hud, "PowerUpTutorial")
    # The title is the backdrop's child, so it stays readable over the darkening.
    title = obj(ids, "Title", [rect((1000, 140), (0, 300)), text("PICK A POWER-UP!", 90, gold)])
    backdrop = {"id": ids.take(), "name": "Backdrop", "children": [title],
                "components": [rect(stretch=True), image(None, rgb((0, 0, 0), 0.72), raycast=True)]}
    slots, hands = [], []
    for i, name in enumerate(POWER_UP_NAMES):
        b = button(ids, "PowerUpTakeButton", name, (140, 140), (-450 + 150 * i, 0), gold if i else grey,
                   [(gm, "SetPowerUp", i)], label_size=30)
        hand = obj(ids, "Pointer", [rect((110, 110), (0, 135)), image(None, WHITE)], active=False)
        hand["components"][1]["fields"]["sprite"] = HUD_SPRITES + "Pointer"
        b["children"].append(hand)
        slots.append(b)
        hands.append(hand)
    tutorial["children"] = slots + [backdrop]
    tutorial["active"] = False
    popup = component_of(tutorial, "TutorialPowerUpController")["fields"]
    popup["powerups"] = [{"id": b["id"], "component": "Image"} for b in slots]
    popup["handAnimations"] = [h["id"] for h in hands]
    popup["panel"] = {"id": backdrop["id"], "component": "Image"}

    # The zone display shows each zone's picture and its final opponent's.
    zone = find_node(hud, "ZoneDisplay")
    zones = component_of(by_name["Gameplay"], "GameplayManager")["fields"]["zones"]
    info = component_of(zone, "InformationController")["fields"]
    info["zoneSprites"] = [HUD_SPRITES + f"Zone{i + 1}" for i in range(len(zones))]
    info["bossSprites"] = [HUD_SPRITES + f"Boss{i + 1}" for i in range(len(zones))]
    for name, picture in (("Zone", "Zone1"), ("NextZone", "Boss1")):
        fields = component_of(find_node(zone, name), "Image")["fields"]
        fields["color"] = WHITE
        fields["sprite"] = HUD_SPRITES + picture

    # The banner area: its frame picture is a child the BannerFrame shows when it
    # first runs; the gameplay manager hides the whole area once ads are off.
    banner = find_node(hud, "BannerFrame")
    frame_image = component_of(banner, "Image")
    banner["components"].remove(frame_image)
    rule = obj(ids, "Rule", [rect((1080, 6), (0, 0), (0.5, 1), (0.5, 1)), image(None, rgb((255, 255, 255), 0.3))])
    frame = obj(ids, "Frame", [rect(stretch=True), frame_image], [rule], active=False)
    banner.setdefault("children", []).append(frame)
    banner["components"].append(comp("BannerFrame", bannerFrame=frame["id"]))


# --- the screens' layout ------------------------------------------------------
# Applied over the finished tree, so it is one block: both canvases scale so
# the whole 1080 x 1920 reference fits every screen (portrait phones from
# 360 x 640 to 1440 x 3200, a landscape window), and their controls hold to the
# edge they belong to; backdrops are plain colour over the whole screen; the
# rounded pictures are sliced so long buttons keep round ends.

SHOP_SPRITES = "Assets/Sprites/Shop/"
# The rounded pictures' corner radius in sprite pixels (tools/shop/make_shop_pictures.py),
# and the canvas units a corner keeps at any size.
SLICED = {SHOP_SPRITES + "Button": (26, 1.4), SHOP_SPRITES + "Panel": (20, 1.2), SHOP_SPRITES + "Bar": (5, 3.0)}
# The top of the HUD, rows in canvas units below the screen's top edge: the
# settings button, keys and coins share the first row; the level progress and
# the zone's progress follow, each in a row of its own.
HUD_TOP_ROW = 100
LEVEL_PROGRESS_ROW = 235
ZONE_ROW = 370
# The power-up offer's tuned spacing: at the first normal level, then every
# fourth level (1, 5, 9 ...), so the offer is a treat rather than a routine.
POWER_UP_START_LEVEL = 1
POWER_UP_LEVEL_INTERVAL = 4


def walk(node):
    yield node
    for c in node.get("children", []):
        yield from walk(c)


def set_rect(node, size=None, pos=None, anchor=None, pivot=None):
    fields = component_of(node, "RectTransform")["fields"]
    if size is not None:
        fields["sizeDelta"] = list(size)
    if pos is not None:
        fields["anchoredPosition"] = list(pos)
    if anchor is not None:
        fields["anchorMin"] = fields["anchorMax"] = list(anchor)
    if pivot is not None:
        fields["pivot"] = list(pivot)


def is_stretched(node):
    rects = [c for c in node.get("components", []) if c["type"] == "RectTransform"]
    return bool(rects) and rects[0]["fields"].get("anchorMin") == [0, 0] and rects[0]["fields"].get("anchorMax") == [1, 1]


def author_screen_layout(objects, ids):
    by_name = {o["name"]: o for o in objects}
    hud, shop = by_name["Canvas"], by_name["ShopAndRewards"]
    canvases = [hud, find_node(shop, "ShopCanvas")]
    for canvas in canvases:
        component_of(canvas, "Canvas")["fields"]["screenMatchMode"] = "Expand"
        for node in walk(canvas):
            for c in node.get("components", []):
                if c["type"] != "Image":
                    continue
                f = c["fields"]
                if is_stretched(node) and f.get("sprite") == SHOP_SPRITES + "Panel":
                    f.pop("sprite")  # a backdrop: plain colour to the screen's corners
                elif f.get("sprite") in SLICED and f.get("type", "Simple") == "Simple":
                    border, scale = SLICED[f["sprite"]]
                    f["type"] = "Sliced"
                    f["spriteBorder"] = [border] * 4
                    f["borderScale"] = scale

    # The HUD's top rows.
    set_rect(find_node(hud, "SettingsButton"), (130, 130), (90, -HUD_TOP_ROW), (0, 1))
    progress = find_node(hud, "LevelProgress")
    set_rect(progress, (560, 64), (0, -LEVEL_PROGRESS_ROW))
    set_rect(find_node(progress, "Fill"), (528, 40))
    # The fill is a plain band: the small bar picture stretched this wide blurs into a smudge.
    component_of(find_node(progress, "Fill"), "Image")["fields"].pop("sprite", None)
    set_rect(find_node(progress, "Current"), (110, 110), (-345, 0))
    set_rect(find_node(progress, "Next"), (110, 110), (345, 0))
    set_rect(find_node(hud, "ZoneDisplay"), pos=(0, -ZONE_ROW))
    set_rect(find_node(hud, "Hint"), pos=(0, -520))
    shop_canvas = find_node(shop, "ShopCanvas")
    set_rect(find_node(shop_canvas, "CoinCounter"), pos=(-30, -HUD_TOP_ROW + 55))
    set_rect(find_node(shop_canvas, "KeyIcons"), pos=(0, -HUD_TOP_ROW + 90))

    # The bottom of the start screen: the shop and no-ads buttons stand above
    # the banner's strip, the start button above them.
    banner_top = 150
    set_rect(find_node(shop_canvas, "ShopButton") or find_node(hud, "ShopButton"), pos=(160, banner_top + 100))
    set_rect(find_node(hud, "NoAdsButton"), pos=(-150, banner_top + 100))
    set_rect(find_node(hud, "StartButton"), pos=(0, banner_top + 300))

    # The power-up offer's small close sits at the right edge in the level
    # progress's row (hidden under the offer's backdrop), clear of the coins
    # above it and of the title below.
    set_rect(find_node(hud, "PowerUpCloseSmallButton"), (120, 120), (-80, -LEVEL_PROGRESS_ROW), (1, 1))
    set_rect(find_node(find_node(hud, "PowerUpPanel"), "Title"), pos=(0, 420))

    # The shop and reward dialogs keep between the top row (coins and keys stay
    # on top of every dialog) and the banner's strip: 770 above the centre to
    # 810 below it, in the reference's units.
    shop_panel = find_node(shop_canvas, "ShopPanel")
    set_rect(find_node(shop_panel, "Title"), pos=(0, 700))
    set_rect(find_node(shop_panel, "PreviewFrame"), (720, 360), (0, 430))
    # The turning weapon's square picture sits inside its frame, not across its edges.
    set_rect(find_node(find_node(shop_panel, "PreviewFrame"), "Preview"), (330, 330))
    set_rect(find_node(shop_panel, "Entries"), pos=(0, 0))
    for node in find_node(shop_panel, "Entries")["children"]:
        fields = component_of(node, "RectTransform")["fields"]
        x, y = fields["anchoredPosition"]
        fields["sizeDelta"] = [300, 400]
        fields["anchoredPosition"] = [x, 60 if y > 0 else -360]
        # A card: its picture above, the price button below, apart.
        for part in ("Bg", "Outline"):
            set_rect(find_node(node, part), (280, 280), (0, 30))
        set_rect(find_node(node, "Icon"), (220, 220), (0, 30))
        set_rect(find_node(node, "Buy"), (260, 110), (0, -175))
    set_rect(find_node(shop_panel, "Close"), pos=(0, -685))
    victory = find_node(shop_canvas, "VictoryPanel")
    set_rect(find_node(victory, "Title"), pos=(0, 680))
    set_rect(find_node(find_node(victory, "PrizeButtonsBox"), "FillShare"), pos=(0, 216))
    chest = find_node(shop_canvas, "ChestPanel")
    set_rect(find_node(chest, "Title"), pos=(0, 680))
    set_rect(find_node(chest, "BestPrize"), pos=(0, 500))
    set_rect(find_node(chest, "Gifts"), pos=(0, -50))
    set_rect(find_node(chest, "MoreKeys"), pos=(0, -590))

    author_zone_progress(hud, ids)

    gm = component_of(by_name["Gameplay"], "GameplayManager")["fields"]
    gm["powerUpStartDefault"] = POWER_UP_START_LEVEL
    gm["powerUpIntervalDefault"] = POWER_UP_LEVEL_INTERVAL


def author_zone_progress(hud, ids):
    """The zone display reads as a road through the zone to its boss: a dark
    pill holds the zone's picture at the start, one numbered dot a level (the
    InformationController colours them: done, current, to come) and the
    boss's picture at the end, labelled as the boss."""
    zone = find_node(hud, "ZoneDisplay")
    # The rounded pictures' corners are 18 sprite pixels: drawn 55 units wide,
    # the pill's ends are half circles; drawn 40 wide, an 80-unit dot is round.
    zone["components"].append(image("Panel", rgb((20, 24, 40), 0.55), type="Sliced", spriteBorder=[18] * 4,
                                    borderScale=55 / 18))
    markers = [c for c in zone["children"] if c["name"].startswith("Marker")]
    for i, m in enumerate(markers):
        fields = component_of(m, "Image")["fields"]
        fields.update(type="Sliced", spriteBorder=[18] * 4, borderScale=40 / 18)
        set_rect(m, (80, 80), (-220 + 110 * i, 0))
        m.setdefault("children", []).append(obj(ids, "Number", [rect(stretch=True), text(str(i + 1), 46)]))
    boss = find_node(zone, "NextZone")
    boss.setdefault("children", []).append(obj(ids, "BossLabel", [rect((150, 50), (0, -82)),
                                                                  text("BOSS", 44, rgb((255, 90, 70)))]))
    set_rect(find_node(hud, "Hint"), pos=(0, -560))


# --- the finish and the payoff screens, and feedback for taps ---------------------
# Done on the finished scene tree, after the run's screens, in one block: the
# tap-fast gauge over the scene, the victory screen's figures, the toast of a
# refused tap, the coin sound of arriving reward coins, the settings button's
# gear and the settings switches that show both states.

def author_pause_menu(objects, ids):
    """The pause button in the gear's place during a run, and the menu it opens:
    RESUME, RESTART and SETTINGS over a dark backdrop. The menu sits under the
    settings in the canvas, so the settings panel opens over it."""
    hud = {o["name"]: o for o in objects}["Canvas"]
    green, grey, gold = rgb((60, 190, 90)), rgb((120, 120, 130)), rgb((250, 190, 40))
    pause_id = ids.take()
    menu = {"id": pause_id, "component": "PauseMenu"}
    pause_button = button(ids, "PauseButton", "II", (130, 130), (90, -HUD_TOP_ROW), grey, [(menu, "Pause", None)],
                          anchor=(0, 1), active=False, label_size=56)
    panel = obj(ids, "PausePanel", [rect(stretch=True), image(None, rgb((20, 24, 40), 0.9), raycast=True)], [
        obj(ids, "Title", [rect((1000, 160), (0, 420)), text("PAUSED", 120, gold)]),
        button(ids, "Resume", "RESUME", (640, 170), (0, 120), green, [(menu, "Resume", None)]),
        button(ids, "Restart", "RESTART LEVEL", (640, 150), (0, -80), grey, [(menu, "Restart", None)], label_size=52),
        button(ids, "PauseSettings", "SETTINGS", (640, 150), (0, -260), grey, [(menu, "OpenSettings", None)],
               label_size=52),
    ], active=False)
    settings = find_node(hud, "Settings")
    pause = {"id": pause_id, "name": "Pause",
             "components": [rect(stretch=True),
                            comp("PauseMenu", panel=panel["id"], pauseButton=pause_button["id"],
                                 settingsButton=find_node(settings, "SettingsButton")["id"],
                                 settingsPanel=find_node(settings, "SettingsPanel")["id"])],
             "children": [pause_button, panel]}
    hud["children"].insert(hud["children"].index(settings), pause)


def author_finish_screens(objects, ids):
    by_name = {o["name"]: o for o in objects}
    hud, shop = by_name["Canvas"], by_name["ShopAndRewards"]
    green, dark, gold, grey = rgb((60, 190, 90)), rgb((20, 24, 40), 0.88), rgb((250, 190, 40)), rgb((120, 120, 130))
    track = rgb((70, 72, 86))

    # The charge: a big prompt and a bar over the scene, above the runner, that
    # fills with each tap (ChargeGauge follows the player's charge amount). The
    # player shows and hides the whole indicator; the needle it turns stays an
    # empty pivot, the bar tells the charge.
    charge = find_node(hud, "ChargeIndicator")
    needle = find_node(charge, "Needle")
    needle["components"] = [rect((10, 10))]
    # Plain rectangles (no sprite): a small rounded picture stretched this wide blurs.
    fill = {"id": ids.take(), "name": "Fill", "components": [
        rect((760, 76), (0, -40)), image(None, gold, type="Filled", fillMethod="Horizontal", fillAmount=0.0)]}
    charge["components"] = [rect((820, 300), (0, 260)),
                            comp("ChargeGauge", fill={"id": fill["id"], "component": "Image"},
                                 emptyColor=gold, fullColor=rgb((240, 70, 50)))]
    charge["children"] = [
        # The prompt's shadow stands behind it, drawn first and a little larger (so it holds the
        # prompt), its centre 6 units down and right: the two read as one.
        obj(ids, "PromptBox", [rect((1000, 170), (0, 115))], [
            obj(ids, "PromptShadow", [rect((1012, 182), (6, -6)), text("TAP FAST!", 120, rgb((0, 0, 0), 0.6))]),
            obj(ids, "Prompt", [rect((1000, 170), (0, 0)), text("TAP FAST!", 120, gold)])]),
        obj(ids, "Frame", [rect((800, 116), (0, -40)), image(None, WHITE)]),
        obj(ids, "Back", [rect((780, 96), (0, -40)), image(None, rgb((20, 24, 40)))]),
        fill,
        obj(ids, "Label", [rect((760, 76), (0, -40)), text("POWER", 46)]),
        needle,
    ]

    # The victory screen: the level's coins, the multiplier reached and the
    # payout, in a row between the gift box and the reward buttons.
    victory = find_node(shop, "VictoryPanel")
    cells, values = [], {}
    for i, (name, caption, colour) in enumerate((("Coins", "COINS", WHITE), ("Multiplier", "MULTIPLIER", WHITE),
                                                 ("Payout", "PAYOUT", gold))):
        value_id = ids.take()
        values[name] = {"id": value_id, "component": "Text"}
        # 160 tall: the row fits between the box's percentage and the box offer's share line.
        cells.append(obj(ids, name, [rect((320, 160), (-330 + 330 * i, 0)), image(None, rgb((50, 56, 90)))], [
            obj(ids, "Caption", [rect((300, 50), (0, 52)), text(caption, 36, grey)]),
            {"id": value_id, "name": "Value", "components": [rect((300, 100), (0, -28)), text("0", 78, colour)]},
        ]))
    summary = obj(ids, "Summary", [rect((1000, 160), (0, -78)),
                                   comp("VictorySummary", coinsText=values["Coins"],
                                        multiplierText=values["Multiplier"], payoutText=values["Payout"])], cells)
    victory["children"].insert(1, summary)

    # Reward coins clink as they land on the coin counter.
    manager = next(c for c in find_node(shop, "Shop")["components"] if c["type"] == "UIParticleManager")
    manager["fields"]["settings"][0]["arrivalSound"] = True

    # A refused tap's message, over every screen (the shop canvas draws last).
    shop_canvas = find_node(shop, "ShopCanvas")
    label_id, toast_id = ids.take(), ids.take()
    toast = {"id": toast_id, "name": "Toast", "active": False, "components": [
        rect((860, 150), (0, 0)), image(None, rgb((200, 50, 45), 0.95))], "children": [
        {"id": label_id, "name": "Message", "components": [rect(stretch=True), text("", 68)]}]}
    shop_canvas["children"].append(obj(ids, "RefusedTap", [
        rect(stretch=True), comp("RefusedTapToast", toast=toast_id, label={"id": label_id, "component": "Text"})],
        [toast]))

    # The settings button shows a gear rather than a word.
    gear_button = find_node(hud, "SettingsButton")
    component_of(find_node(gear_button, "Label"), "Text")["fields"]["text"] = ""
    gear = obj(ids, "Gear", [rect((96, 96)), image(None, WHITE)])
    component_of(gear, "Image")["fields"]["sprite"] = HUD_SPRITES + "Gear"
    gear_button["children"].append(gear)

    # The switches: a grey track under each on-mark and an ON / OFF label on
    # the switch's button, so an off switch still shows and takes a tap.
    panel = find_node(hud, "SettingsPanel")
    settings = component_of(panel, "SettingsManager")["fields"]
    target = {"id": panel["id"], "component": "SettingsManager"}
    haptics_switch = find_node(panel, "HapticsSwitch")
    haptics_on = find_node(panel, "HapticsOn")
    panel["children"].insert(panel["children"].index(haptics_on),
                             obj(ids, "HapticsTrack", [rect((180, 110), (270, 100)), image("Panel", track)]))
    haptics_on["components"][0] = rect((180, 110), (270, 100))
    haptics_state = find_node(haptics_switch, "Label")
    haptics_state["components"][1] = text("ON", 50)
    settings["hapticsState"] = {"id": haptics_state["id"], "component": "Text"}

    sound_on = obj(ids, "SoundOn", [rect((180, 110), (270, 240)), image("Panel", green)])
    sound_switch = button(ids, "SoundSwitch", "ON", (180, 110), (270, 240), rgb((0, 0, 0), 0.01),
                          [(target, "SetSound", None)], label_size=50)
    sound_state = find_node(sound_switch, "Label")
    panel["children"][panel["children"].index(haptics_switch) + 1:
                      panel["children"].index(haptics_switch) + 1] = [
        obj(ids, "SoundLabel", [rect((500, 100), (-150, 240)), text("SOUND", 60, WHITE, "MiddleLeft")]),
        obj(ids, "SoundTrack", [rect((180, 110), (270, 240)), image("Panel", track)]),
        sound_on, sound_switch]
    settings["soundToggle"] = sound_on["id"]
    settings["soundState"] = {"id": sound_state["id"], "component": "Text"}


# --- the fight's tuning on the gameplay manager ---------------------------------

# Weapon contact events on one robot limb before it breaks off: at one event a
# physics step, about a sixth of a second of the pole pressing on it, so a
# robot sheds a limb or two before its 1.2 s of damage are up.
ROBOT_LIMB_THROW_FRAMES = 8


def add_fight_tuning(manager):
    fields = manager["components"][0]["fields"]
    fields["robotLimbThrowFrames"] = ROBOT_LIMB_THROW_FRAMES
    # What enemies drop while being hit, when the tester switch lets them.
    fields["shoePrefab"] = make_enemies.SHOE
    fields["dropPrefabs"] = list(make_enemies.DROPS)
    fields["dropTimeRange"] = list(make_enemies.DROP_TIME_RANGE)
    fields["enemies"] = list(make_enemies.enemy_variety.ENEMY_TEMPLATES)


# --- the fight's level content: throwers and keys --------------------------------

# Throwers on the last two zone-1 levels, (z, x) each: the box comes at the
# runner as it wakes them, so a run that neither knocks the box away with the
# pole nor kills the thrower in time dies. Where a thrower stands sets how
# dangerous it is. A box thrown at a runner still on the move lands where the
# runner would have been, not where it brakes: level 4's thrower stands first,
# in the place of the level's first enemy, with the level's whole run-up
# before it. Level 5's stands six metres past the first enemy, where the runner
# is only getting going again: the zone's one real danger, early in the level
# (a revive sends the runner back to the first route point). Near the route's
# line: a thrower does not walk, so the runner, which stops in front of it,
# must have it within the pole's sideways reach.
THROWERS = {
    "Levels/Level 4": [(16, -0.4)],
    "Levels/Level 5": [(22, -0.4)],
}


def with_fight_content(path, spec):
    """Every level holds a key: whether it shows is the key's own decision from
    remote tuning (KeyController), not the level's."""
    spec = dict(spec)
    spec["key"] = True
    throwers = [(z, x, "thrower", "Target") for z, x in THROWERS.get(path, [])]
    # A thrower where the level has an enemy stands in its place.
    replaced = {z for z, _x, _kind, _status in throwers}
    spec["enemies"] = sorted([e for e in spec["enemies"] if e[0] not in replaced] + throwers)
    return make_enemies.enemy_variety.with_enemy_variety(path, spec)


# Files the bake passes of tools/game/build_levels.sh finish (track pieces,
# coin rows, collider rings, route lengths): written here only when the bake
# follows at once (--unbaked), so running this script alone never strips them.
BAKED_FOLDERS = ("Levels/", "TutorialLevels/", "CPILevels/")
BAKED_FILES = ("Prefabs/Player.json", "Scenes/Main.json", "Prefabs/Weapons/Circular.json")
write_baked = False
left_to_bake = []


def write(relative, doc):
    if relative.startswith(BAKED_FOLDERS) or relative in BAKED_FILES:
        if not write_baked:
            left_to_bake.append(relative)
            return
    path = os.path.join(ASSETS, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(make_enemies.dumps(doc) + "\n")
    print("wrote", os.path.relpath(path, ROOT))


def main():
    global write_baked
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--unbaked", action="store_true",
                        help="also write the levels, player, main scene and circular weapon, unbaked: only for "
                             "tools/game/build_levels.sh, which bakes them next")
    write_baked = parser.parse_args().unbaked
    for name, colour in MATERIALS.items():
        shading = "Unlit" if name in ("Finish",) else "Lit"
        doc = {"shading": shading, "color": colour}
        if colour.endswith("80"):
            doc["transparent"] = True
        write(f"Materials/Game/{name}.json", doc)
    for name, doc in AIM_MATERIALS.items():
        write(f"Materials/Game/{name}.json", doc)
    weapons_content.write_templates(write, POLE_LENGTH)
    write("Prefabs/Player.json", player_template())
    world_content.write_templates(write)
    for relative, doc in zones_content.materials().items():
        write(relative, doc)
    for path, spec in LEVELS.items():
        write(path + ".json", level(path, with_fight_content(path, spec)))
    other_levels.write_all(level, write)
    scene = main_scene()
    for name, doc in tester_content.sky_materials(scene["settings"]).items():
        write(f"Materials/World/{name}.json", doc)
    write("Scenes/Main.json", scene)
    write("Scenes/scenes.json", {"scenes": ["Assets/Scenes/Main"]})
    if left_to_bake:
        print(f"left {len(left_to_bake)} files to their bake (levels, player, main scene, circular weapon):"
              " tools/game/build_levels.sh writes and bakes them")


if __name__ == "__main__":
    main()
