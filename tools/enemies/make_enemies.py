#!/usr/bin/env python3
"""Writes the enemy templates under assets/Prefabs/Enemies/.

Every enemy is the same figure twice over: the animated skeleton of the shared
humanoid rig (docs/rigs.md) under "Hips", driven by the animator on the root,
and an eleven-body ragdoll with the same hierarchy under "Ragdoll/Hips" that
follows it. Writing them from one table keeps the two skeletons, the limb
table (in LimbIndex order) and the joints in step; run it again after the rig
or the limb sizes change:

    python3 tools/enemies/make_enemies.py [--assets DIR]
"""
import argparse
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shared"))
from content_paths import file_for  # noqa: E402
from placement_diff import NotAPlacement, placement_of  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import enemy_variety  # noqa: E402

# The shared rig: name, parent, local rest position (metres, identity rotations).
RIG = [
    ("Hips", None, (0, 1.0, 0)),
    ("LeftUpLeg", "Hips", (-0.1, -0.05, 0)),
    ("LeftLeg", "LeftUpLeg", (0, -0.44, 0)),
    ("LeftFoot", "LeftLeg", (0, -0.44, 0)),
    ("RightUpLeg", "Hips", (0.1, -0.05, 0)),
    ("RightLeg", "RightUpLeg", (0, -0.44, 0)),
    ("RightFoot", "RightLeg", (0, -0.44, 0)),
    ("Spine", "Hips", (0, 0.1, 0)),
    ("Chest", "Spine", (0, 0.22, 0)),
    ("LeftArm", "Chest", (-0.2, 0.2, 0)),
    ("LeftForeArm", "LeftArm", (0, -0.28, 0)),
    ("LeftHand", "LeftForeArm", (0, -0.26, 0)),
    ("Head", "Chest", (0, 0.25, 0)),
    ("RightArm", "Chest", (0.2, 0.2, 0)),
    ("RightForeArm", "RightArm", (0, -0.28, 0)),
    ("RightHand", "RightForeArm", (0, -0.26, 0)),
    ("RightHandGrip", "RightHand", (0, -0.08, 0)),
]

# The ragdoll bodies in LimbIndex order: name, mass, joint parent body,
# collider, joint limits (low twist, high twist, swing 1, swing 2) in degrees.
LIMBS = [
    ("Hips", 8.0, None, {"type": "BoxCollider", "center": [0, -0.02, 0], "size": [0.28, 0.2, 0.18]}, None),
    ("LeftUpLeg", 5.0, "Hips", {"type": "CapsuleCollider", "center": [0, -0.22, 0], "radius": 0.075, "height": 0.44}, (-20, 70, 30, 30)),
    ("LeftLeg", 3.0, "LeftUpLeg", {"type": "CapsuleCollider", "center": [0, -0.22, 0], "radius": 0.06, "height": 0.44}, (-80, 0, 10, 10)),
    ("RightUpLeg", 5.0, "Hips", {"type": "CapsuleCollider", "center": [0, -0.22, 0], "radius": 0.075, "height": 0.44}, (-20, 70, 30, 30)),
    ("RightLeg", 3.0, "RightUpLeg", {"type": "CapsuleCollider", "center": [0, -0.22, 0], "radius": 0.06, "height": 0.44}, (-80, 0, 10, 10)),
    ("Spine", 10.0, "Hips", {"type": "BoxCollider", "center": [0, 0.21, 0], "size": [0.3, 0.42, 0.2]}, (-15, 15, 20, 20)),
    ("LeftArm", 2.0, "Spine", {"type": "CapsuleCollider", "center": [0, -0.14, 0], "radius": 0.055, "height": 0.3}, (-70, 10, 50, 50)),
    ("LeftForeArm", 1.5, "LeftArm", {"type": "CapsuleCollider", "center": [0, -0.17, 0], "radius": 0.05, "height": 0.34}, (-90, 0, 10, 10)),
    ("Head", 4.0, "Spine", {"type": "SphereCollider", "center": [0, 0.11, 0], "radius": 0.12}, (-40, 25, 25, 25)),
    ("RightArm", 2.0, "Spine", {"type": "CapsuleCollider", "center": [0, -0.14, 0], "radius": 0.055, "height": 0.3}, (-70, 10, 50, 50)),
    ("RightForeArm", 1.5, "RightArm", {"type": "CapsuleCollider", "center": [0, -0.17, 0], "radius": 0.05, "height": 0.34}, (-90, 0, 10, 10)),
]
LIMB_NAMES = [l[0] for l in LIMBS]

# Feet: a flat box on each foot bone of the ragdoll, so a fallen figure rests
# on its soles and a standing one touches the ground with them.
FOOT_COLLIDER = {"type": "BoxCollider", "center": [0, -0.045, 0.05], "size": [0.1, 0.09, 0.22]}

# What the figure is made of on screen: a primitive per bone (mesh, size,
# offset in the bone's space), drawn with material slot 0 (clothes), 1 (skin)
# or 2 (shoes). Slot 3 is the bare-foot colour the shoes take when they drop.
LOOK = [
    ("Hips", "Box", [0.28, 0.2, 0.18], [0, -0.02, 0], 0),
    ("LeftUpLeg", "Capsule", [0.15, 0.44, 0.15], [0, -0.22, 0], 0),
    ("LeftLeg", "Capsule", [0.12, 0.44, 0.12], [0, -0.22, 0], 0),
    ("LeftFoot", "Box", [0.1, 0.06, 0.22], [0, -0.03, 0.05], 2),
    ("RightUpLeg", "Capsule", [0.15, 0.44, 0.15], [0, -0.22, 0], 0),
    ("RightLeg", "Capsule", [0.12, 0.44, 0.12], [0, -0.22, 0], 0),
    ("RightFoot", "Box", [0.1, 0.06, 0.22], [0, -0.03, 0.05], 2),
    ("Spine", "Box", [0.3, 0.42, 0.2], [0, 0.21, 0], 0),
    ("LeftArm", "Capsule", [0.11, 0.3, 0.11], [0, -0.14, 0], 0),
    ("LeftForeArm", "Capsule", [0.1, 0.34, 0.1], [0, -0.17, 0], 1),
    ("Head", "Sphere", [0.24, 0.24, 0.24], [0, 0.11, 0], 1),
    ("RightArm", "Capsule", [0.11, 0.3, 0.11], [0, -0.14, 0], 0),
    ("RightForeArm", "Capsule", [0.1, 0.34, 0.1], [0, -0.17, 0], 1),
]

MESHES = {"Box": "Assets/Meshes/Box", "Sphere": "Assets/Meshes/Sphere", "Capsule": "Assets/Meshes/Capsule"}
# Clothes colour per kind; skin, shoes and bare feet are shared. The runner
# wears warm red and orange, so every enemy keeps to cool colours: blue, teal,
# green and steel, with cool grey skin, and none can be taken for the runner.
CLOTHES = {"basic": "#2f5fb8ff", "runner": "#178f8aff", "thrower": "#4d8a34ff", "robot": "#aab4beff",
           "armed": "#3b3f9eff", "kingpin": "#1f2433ff", "held": "#2f5fb8ff"}
MATERIALS = {
    "Assets/Materials/Enemies/Skin": "#b8c2ccff",
    "Assets/Materials/Enemies/Shoes": "#2a2a2aff",
    "Assets/Materials/Enemies/BareFeet": "#a9b3bdff",
    # Brushed steel, a shade bluer than the robot's clothes colour.
    "Assets/Materials/Enemies/Robot": "#9aa6b4ff",
    "Assets/Materials/Enemies/ThrowObject": "#8b5a2bff",
}
for kind, colour in CLOTHES.items():
    MATERIALS[f"Assets/Materials/Enemies/Clothes{kind.capitalize()}"] = colour

LAYER_ENEMY = "Enemy"
LAYER_ENEMY_WEAPON = "Weapon"
LAYER_RAGDOLL = "Ragdoll"
# Default and Ground: what the ground rays see.
GROUND_MASK = (1 << 0) | (1 << 13)
FREEZE_ROTATION = (1 << 4) | (1 << 5) | (1 << 6)


class Ids:
    def __init__(self):
        self.next = 1
        self.by_path = {}

    def take(self, path):
        i = self.next
        self.next += 1
        self.by_path[path] = i
        return i


def children_of(parent):
    return [b for b in RIG if b[1] == parent]


def skeleton(ids, prefix, bone, ragdoll, active=True):
    """One bone object with its children; ragdoll bones carry the limb parts."""
    name, _, rest = bone
    path = f"{prefix}/{name}"
    node = {"id": ids.take(path), "name": name, "position": list(rest)}
    if not active:
        node["active"] = False
    if ragdoll:
        node["layer"] = LAYER_RAGDOLL
        if name in LIMB_NAMES:
            node["tag"] = "EnemyLimb"
    kids = [skeleton(ids, path, b, ragdoll) for b in children_of(name)]
    if kids:
        node["children"] = kids
    return node


def find(node, name):
    if node["name"] == name:
        return node
    for c in node.get("children", []):
        f = find(c, name)
        if f:
            return f
    return None


def limb_components(ids, rag_prefix, limb, robot):
    name, mass, parent, collider, limits = limb
    comps = [{"type": "Rigidbody", "fields": {"mass": mass, "angularDrag": 0.05}}]
    col = with_enemy_material(collider)
    ctype = col.pop("type")
    comps.append({"type": ctype, "fields": col})
    if parent:
        lo, hi, s1, s2 = limits
        comps.append({"type": "CharacterJoint", "fields": {
            "connectedBody": ids.by_path[f"{rag_prefix}/{path_of(parent)}"],
            "axis": [1, 0, 0], "swingAxis": [0, 0, 1],
            "lowTwistLimit": {"limit": lo}, "highTwistLimit": {"limit": hi},
            "swing1Limit": {"limit": s1}, "swing2Limit": {"limit": s2}}})
    comps.append({"type": "RagdollCollision", "fields": {"enemyController": 1}})
    return comps


def path_of(name):
    parts = [name]
    parent = next(b for b in RIG if b[0] == name)[1]
    while parent:
        parts.insert(0, parent)
        parent = next(b for b in RIG if b[0] == parent)[1]
    return "/".join(parts)


def part_scale(mesh, size):
    """Primitive scale for a size: boxes are 1 x 1 x 1, spheres 1 across,
    capsules 1 across and 2 tall."""
    if mesh == "Capsule":
        return [size[0], size[1] / 2.0, size[2]]
    return list(size)


def skin(name, bone_ids, kind, active):
    """A skinned renderer drawing the figure on the given skeleton's bones."""
    bones = [name_ for name_, *_ in LOOK]
    parts = []
    for i, (bone, mesh, size, offset, slot) in enumerate(LOOK):
        parts.append({"mesh": MESHES[mesh], "bone": i, "position": offset, "scale": part_scale(mesh, size),
                      "materialIndex": slot})
    clothes = f"Assets/Materials/Enemies/Clothes{kind.capitalize()}"
    node = {"name": name,
            "components": [{"type": "SkinnedMeshRenderer", "fields": {
                "bones": [bone_ids[b] for b in bones],
                "parts": parts,
                "materials": [clothes, "Assets/Materials/Enemies/Skin", "Assets/Materials/Enemies/Shoes",
                              "Assets/Materials/Enemies/BareFeet"]}}]}
    if not active:
        node["active"] = False
    return node


def robot_look(node, limb):
    """A robot's ragdoll shows each limb on the limb itself, so a part that
    breaks off is seen to fly away."""
    for bone, mesh, size, offset, slot in LOOK:
        if bone == limb:
            return {"name": "Look", "position": offset,
                    "scale": part_scale(mesh, size),
                    "components": [{"type": "MeshRenderer", "fields": {
                        "mesh": MESHES[mesh], "materials": ["Assets/Materials/Enemies/Robot"]}}]}
    return None


def enemy(kind):
    """kind: basic, runner, thrower, robot, armed (a pistol), kingpin (the boss),
    held (what the kingpin throws), or figure: the humanoid they all share,
    dressed as the basic one, with nothing in its hands."""
    ids = Ids()
    root_name = {"basic": "Enemy", "runner": "EnemyRunner", "thrower": "EnemyThrower", "robot": "EnemyRobot",
                 "armed": "EnemyArmed", "kingpin": "Kingpin", "held": "EnemyHeld", "figure": "EnemyFigure"}[kind]
    dress = "basic" if kind == "figure" else kind  # clothes, speeds and timings
    robot = kind == "robot"
    root_id = ids.take(root_name)
    anim = skeleton(ids, root_name, RIG[0], ragdoll=False)
    rag_prefix = f"{root_name}/Ragdoll"
    ragdoll_holder = {"id": ids.take(rag_prefix), "name": "Ragdoll", "layer": LAYER_RAGDOLL,
                      "children": [skeleton(ids, rag_prefix, RIG[0], ragdoll=True, active=False)]}
    rag_hips = ragdoll_holder["children"][0]
    for limb in LIMBS:
        node = find(rag_hips, limb[0])
        node["components"] = limb_components(ids, rag_prefix, limb, robot)
    for foot in ("LeftFoot", "RightFoot"):
        node = find(rag_hips, foot)
        col = with_enemy_material(FOOT_COLLIDER)
        ctype = col.pop("type")
        node["components"] = [{"type": ctype, "fields": col}]

    anim_ids = {b[0]: ids.by_path[f"{root_name}/{path_of(b[0])}"] for b in RIG}
    rag_ids = {b[0]: ids.by_path[f"{rag_prefix}/{path_of(b[0])}"] for b in RIG}
    skins = [skin("AnimatedSkin", anim_ids, dress, True)]
    skins[0]["id"] = ids.take(f"{root_name}/AnimatedSkin")
    if robot:
        # The same extra child on both skeletons keeps them pairable by position.
        for limb in LIMB_NAMES:
            look = robot_look(find(rag_hips, limb), limb)
            find(rag_hips, limb).setdefault("children", []).append(look)
            find(anim, limb).setdefault("children", []).append({"name": "Look"})
    else:
        skins.append(skin("RagdollSkin", rag_ids, dress, False))
        skins[1]["id"] = ids.take(f"{root_name}/RagdollSkin")

    limbs = []
    for name in LIMB_NAMES:
        limbs.append({"name": name,
                      "animation": ids.by_path[f"{root_name}/{path_of(name)}"],
                      "ragdoll": ids.by_path[f"{rag_prefix}/{path_of(name)}"]})

    # The player-detecting sphere sits on its own object and layer: the Enemy
    # layer the walking body is on ignores the player, and the sphere itself
    # ignores other enemies (see ApplyEnemyLayerRules).
    trigger_id = ids.take(f"{root_name}/Trigger")
    trigger = {"id": trigger_id, "name": "Trigger", "layer": "EnemyTrigger",
               "components": [{"type": "SphereCollider", "fields": {"isTrigger": True, "center": [0, 1.0, 0], "radius": 8.0}}]}
    controller = "Assets/Animations/Controllers/Robot" if robot else enemy_variety.CONTROLLERS.get(
        dress, enemy_variety.DEFAULT_CONTROLLER)
    fields = {
        "animationRenderer": {"id": ids.by_path[f"{root_name}/AnimatedSkin"], "component": "SkinnedMeshRenderer"},
        "animationTarget": ids.by_path[f"{root_name}/Hips"],
        "ragdollTarget": ids.by_path[f"{rag_prefix}/Hips"],
        "deathCollider": {"id": root_id, "component": "CapsuleCollider"},
        "triggerCollider": {"id": trigger_id, "component": "SphereCollider"},
        "isRobot": robot,
        "limbs": limbs,
        "canMove": True,
        "moveSpeed": {"basic": 1.5, "runner": 3.5, "thrower": 1.2, "robot": 1.2, "armed": 1.5, "kingpin": 1.4,
                      "held": 4.0}[dress],
        "gorundLayerMask": GROUND_MASK,
        "useGroundRay": True,
        # Pose following places the limbs every step while gravity keeps adding
        # speed; this much drag holds that speed to about 2.5 m/s until the
        # enemy dies (Kill lowers it) and keeps a stunned fall weighty enough.
        "drag": 4.0,
        "angularDrag": 4.0,
        "positionalMul": 1.0,
        "positionalPower": 1.0,
        "rotationalMul": 1.0,
        "rotationalPower": 1.0,
        "deathTime": {"basic": 0.6, "runner": 0.4, "thrower": 0.6, "robot": 1.2, "armed": 0.5, "kingpin": 1.4,
                      "held": 0.4}[dress],
        "translationReturnDelay": 1.0,
        "translationReturnTime": 1.0,
        "canRecover": True,
        "destroyTime": 4.0,
    }
    if not robot:
        fields["ragdollRenderer"] = {"id": ids.by_path[f"{root_name}/RagdollSkin"], "component": "SkinnedMeshRenderer"}
    children = [anim, ragdoll_holder, trigger] + skins
    if kind == "runner":
        fields["translationReturnDelay"] = 0.6
    if kind == "held":
        # Thrown by the kingpin: its own trigger barely reaches past its body,
        # so it flies when thrown, not when the player walks up.
        trigger["components"][0]["fields"]["radius"] = 0.6
        fields["throwAtPlayerAtStart"] = True
    look_components = []
    if not robot:
        head = path_of("Head")
        look_components.append(enemy_variety.add_zone_look(
            ids, root_name, dress, find(anim, "Head"), f"{root_name}/{head}", find(rag_hips, "Head"),
            f"{rag_prefix}/{head}", MESHES, part_scale))
    # What a kind adds to the shared figure comes last in ids and children, so
    # each is written as a placed figure with additions. The figure leaves out
    # the zone look's controller (its accessories stay): each kind adds it
    # after its own components, in the order they have always run in.
    added_components = []
    hand_rig = add_hand_and_drops(ids, root_name, kind, fields, children)
    if hand_rig:
        added_components.append(hand_rig)
    if kind == "thrower":
        throw_id = ids.take(f"{root_name}/ThrowObject")
        # Held overhead in both hands until Throw releases it.
        # On the "Weapon" layer: it meets the player (and the pole, which can
        # knock it away), and the player finds its owner on the parent.
        children.append({"id": throw_id, "name": "ThrowObject", "tag": "EnemyWeapon", "layer": LAYER_ENEMY_WEAPON,
                         "position": [0, 2.0, 0.15],
                         "components": [
                             {"type": "Rigidbody", "fields": {"mass": 2.0, "isKinematic": True}},
                             {"type": "BoxCollider", "fields": {"size": [0.4, 0.4, 0.4]}}],
                         "children": [{"name": "Look", "scale": [0.4, 0.4, 0.4], "components": [
                             {"type": "MeshRenderer", "fields": {"mesh": MESHES["Box"],
                                                                 "materials": ["Assets/Materials/Enemies/ThrowObject"]}}]}]})
        fields["throwObject"] = throw_id
        add_danger_halo(ids, root_name, children[-1])
        fields["reachTime"] = 1.45
        fields["upSpeed"] = 7.0
        fields["canMove"] = False
    if kind == "armed":
        enemy_variety.add_pistol(ids, root_name, children, fields, MESHES, part_scale)
    if kind == "kingpin":
        enemy_variety.add_kingpin(ids, root_name, children, added_components)
    animator = {"controller": controller}
    if kind == "runner":
        animator["speed"] = 2.2  # the walk cycle played fast enough for the runner's pace
    root = {
        "id": root_id, "name": root_name, "layer": LAYER_ENEMY,
        "components": [
            {"type": "Rigidbody", "fields": {"mass": 50.0, "constraints": FREEZE_ROTATION, "angularDrag": 0.05}},
            {"type": "CapsuleCollider", "fields": with_enemy_material(
                {"center": [0, 0.9, 0], "radius": 0.25, "height": 1.8})},
            {"type": "Animator", "fields": animator},
            {"type": "EnemyController", "fields": fields},
        ] + added_components + (look_components if kind != "figure" else []),
        "children": children,
    }
    return {"format": 1, "root": root}


def health_bar():
    return {"format": 1, "root": {
        "id": 1, "name": "EnemyHealthBar",
        # Never wider than a sixth of the view, however near the enemy comes.
        "components": [{"type": "HealthBarController", "fields": {
            "fillRenderer": {"id": 3, "component": "SpriteRenderer"}, "barWidth": 0.64, "maxScreenWidth": 0.16}}],
        "children": [
            {"id": 2, "name": "Background", "position": [0, 0.35, 0.001],
             "components": [{"type": "SpriteRenderer", "fields": {"color": "#202020ff", "size": [0.64, 0.1]}}]},
            {"id": 3, "name": "Fill", "position": [0, 0.35, 0],
             "components": [{"type": "SpriteRenderer", "fields": {"color": "#e03030ff", "size": [0.6, 0.07]}}]},
        ]}}


# --- the warning on a thrown weapon --------------------------------------------

DANGER_HALO_MATERIAL = "Assets/Materials/Enemies/DangerHalo"
DANGER_HALO_FIELDS = {"shading": "Unlit", "color": "#ff1a1a90", "transparent": True}


def add_danger_halo(ids, root_name, thrown):
    """A red see-through halo round the thrown box, shown (throbbing) only
    while the box flies at the runner (IncomingDangerMarker)."""
    halo_id = ids.take(f"{root_name}/ThrowObject/DangerHalo")
    thrown["children"].append({"id": halo_id, "name": "DangerHalo", "active": False, "scale": [0.9, 0.9, 0.9],
                               "components": [{"type": "MeshRenderer", "fields": {
                                   "mesh": MESHES["Sphere"], "materials": [DANGER_HALO_MATERIAL]}}]})
    thrown["components"].append({"type": "IncomingDangerMarker", "fields": {
        "body": {"id": thrown["id"], "component": "Rigidbody"}, "marker": halo_id,
        "warnDistance": 14.0, "closingSpeed": 0.5, "pulseRate": 14.0}})


# --- the enemies' physic material, hand grip and drops ------------------------

# One physic material for every collider of every enemy: the player switches
# its friction off for the push power-up and back on (PlayerController).
ENEMY_PHYSIC_MATERIAL = "Assets/PhysicMaterials/Enemy"
ENEMY_PHYSIC_MATERIAL_FIELDS = {"staticFriction": 1, "dynamicFriction": 1, "bounciness": 0,
                                "frictionCombine": "Average", "bounceCombine": "Average"}


def with_enemy_material(collider):
    col = dict(collider)
    col["material"] = ENEMY_PHYSIC_MATERIAL
    return col


# Where the right hand of the animated figure holds on, in the root's space: in
# front of the hip; the elbow hint sits out to the side and behind the grip
# (world space). The thrower has none: its carry and throw clips move both
# hands with the box, and a grip would hold the right one against them.
HAND_GRIP = {"basic": [0.22, 1.05, 0.25], "runner": [0.22, 1.05, 0.25], "robot": [0.22, 1.05, 0.25],
             "armed": [0.22, 1.05, 0.25], "held": [0.22, 1.05, 0.25]}
ELBOW_OFFSET = [0.3, -0.15, -0.2]
SHOE = "Assets/Prefabs/Enemies/Shoe"
DROPS = ["Assets/Prefabs/Enemies/Drops/Phone", "Assets/Prefabs/Enemies/Drops/Cap",
         "Assets/Prefabs/Enemies/Drops/Wallet"]
DROP_TIME_RANGE = [0.4, 0.9]  # seconds between drops while an enemy keeps being hit
MATERIALS["Assets/Materials/Enemies/Phone"] = "#1c1f26ff"
MATERIALS["Assets/Materials/Enemies/Cap"] = "#e8b923ff"
MATERIALS["Assets/Materials/Enemies/Wallet"] = "#6b4226ff"


def add_hand_and_drops(ids, root_name, kind, fields, children):
    """The animated figure's hand reach rig, and the humanoids' shoes coming off."""
    # The shoes come off the feet of a figure in clothes; a robot has none.
    fields["canDropShoes"] = kind != "robot"
    if kind not in HAND_GRIP:
        return None
    grip_id = ids.take(f"{root_name}/HandGrip")
    children.append({"id": grip_id, "name": "HandGrip", "position": HAND_GRIP[kind]})
    return {"type": "EnemyIKController", "fields": {"pivot": grip_id, "offset": ELBOW_OFFSET}}


def drop(name, mesh, size, material, mass):
    """A small loose object with its own body: the Enemy layer keeps it off the
    player, its weapon and the ragdolls, and it rests on the ground."""
    return {"format": 1, "root": {
        "id": 1, "name": name, "layer": LAYER_ENEMY,
        "components": [{"type": "Rigidbody", "fields": {"mass": mass, "drag": 0.1, "angularDrag": 0.2}},
                       {"type": "BoxCollider", "fields": {"size": list(size)}}],
        "children": [{"id": 2, "name": "Look", "scale": part_scale(mesh, size), "components": [
            {"type": "MeshRenderer", "fields": {"mesh": MESHES[mesh], "materials": [material]}}]}]}}


def drop_templates():
    return {
        "Shoe.json": drop("Shoe", "Box", [0.1, 0.06, 0.22], "Assets/Materials/Enemies/Shoes", 0.4),
        "Drops/Phone.json": drop("Phone", "Box", [0.08, 0.015, 0.15], "Assets/Materials/Enemies/Phone", 0.2),
        "Drops/Cap.json": drop("Cap", "Box", [0.2, 0.08, 0.22], "Assets/Materials/Enemies/Cap", 0.1),
        "Drops/Wallet.json": drop("Wallet", "Box", [0.1, 0.03, 0.08], "Assets/Materials/Enemies/Wallet", 0.15),
    }


def dumps(value, indent=0):
    """Two-space indented JSON with short lists of numbers kept on one line."""
    pad = "  " * indent
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = [f'{pad}  {json.dumps(k)}: {dumps(v, indent + 1)}' for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in value):
            return "[" + ", ".join(json.dumps(v) for v in value) + "]"
        if not value:
            return "[]"
        items = [pad + "  " + dumps(v, indent + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(value)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", default=os.path.join(here, "..", "..", "assets"))
    args = parser.parse_args()
    out = os.path.join(args.assets, "Prefabs", "Enemies")
    os.makedirs(out, exist_ok=True)
    files = {
        "EnemyFigure.json": enemy("figure"),
        "Enemy.json": enemy("basic"),
        "EnemyRunner.json": enemy("runner"),
        "EnemyThrower.json": enemy("thrower"),
        "EnemyRobot.json": enemy("robot"),
        "EnemyArmed.json": enemy("armed"),
        "Kingpin.json": enemy("kingpin"),
        "EnemyHeld.json": enemy("held"),
        "EnemyHealthBar.json": health_bar(),
    }
    # The humanoids are written as placed copies of another, with only what
    # they change and add: the runner and the held enemy change field values
    # of the basic one, the armed one adds its pistol; the basic one adds the
    # hand grip and the zone look's controller to the bare figure, the thrower
    # its box, the kingpin its controller. Loaded, each is a copy of the
    # figure, read once, rather than a file as large parsed again.
    full = dict(files)
    for name, base in (("EnemyRunner.json", "Enemy"), ("EnemyHeld.json", "Enemy"), ("EnemyArmed.json", "Enemy"),
                       ("Enemy.json", "EnemyFigure"), ("EnemyThrower.json", "EnemyFigure"),
                       ("Kingpin.json", "EnemyFigure")):
        try:
            files[name] = placement_of(full[f"{base}.json"], full[name], f"Assets/Prefabs/Enemies/{base}")
        except NotAPlacement as why:
            print(f"{name}: written in full ({why})")
    files.update(drop_templates())
    files.update(enemy_variety.effect_templates())
    for path, doc in enemy_variety.EFFECT_MATERIALS.items():
        files[file_for(os.path.abspath(args.assets), path)] = doc
    for path, colour in enemy_variety.zone_materials_files().items():
        doc = (enemy_variety.accessory_material_fields(path) if path.startswith(enemy_variety.ACCESSORY_MATERIALS)
               else {"shading": "Lit", "color": colour})
        files[file_for(os.path.abspath(args.assets), path)] = doc
    files[file_for(os.path.abspath(args.assets), ENEMY_PHYSIC_MATERIAL)] = ENEMY_PHYSIC_MATERIAL_FIELDS
    files[file_for(os.path.abspath(args.assets), DANGER_HALO_MATERIAL)] = DANGER_HALO_FIELDS
    for path, colour in MATERIALS.items():
        files[file_for(os.path.abspath(args.assets), path)] = {"shading": "Lit", "color": colour}
    for primitive, path in MESHES.items():
        files[file_for(os.path.abspath(args.assets), path)] = {"primitive": primitive}
    for name, doc in files.items():
        target = os.path.normpath(os.path.join(out, name))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "w") as f:
            f.write(dumps(doc) + "\n")
        print("wrote", target)


if __name__ == "__main__":
    main()
