#!/usr/bin/env python3
"""Writes the game's animation clips and controllers into assets/Animations/.

Every clip is keyframed from a few lines of motion below: cycles are sampled
from sines, one-shots are listed pose by pose. Rotations are Euler degrees
(x, y, z) in the engine's convention: on the humanoid rig, +x swings a hanging
limb backwards and pitches an upright bone forwards, +z on the right arm lifts
it out to the side (-z on the left). docs/rigs.md describes the rigs.

Run again after tuning a motion; the output is plain JSON that the engine
reads directly.
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "Animations")

H = "Hips"
SPINE = "Hips/Spine"
CHEST = "Hips/Spine/Chest"
HEAD = "Hips/Spine/Chest/Head"
L_ARM = "Hips/Spine/Chest/LeftArm"
L_FORE = L_ARM + "/LeftForeArm"
L_HAND = L_FORE + "/LeftHand"
R_ARM = "Hips/Spine/Chest/RightArm"
R_FORE = R_ARM + "/RightForeArm"
R_HAND = R_FORE + "/RightHand"
L_UP = "Hips/LeftUpLeg"
L_LEG = L_UP + "/LeftLeg"
L_FOOT = L_LEG + "/LeftFoot"
R_UP = "Hips/RightUpLeg"
R_LEG = R_UP + "/RightLeg"
R_FOOT = R_LEG + "/RightFoot"
HIPS_REST = (0.0, 1.0, 0.0)


def r(v):
    return round(v, 4) + 0.0


class Clip:
    def __init__(self, length, loop):
        self.length = length
        self.loop = loop
        self.curves = {}  # path -> {"position": [...], "rotation": [...]}
        self.events = []

    def _curve(self, path):
        return self.curves.setdefault(path, {"position": [], "rotation": []})

    def rot(self, path, t, x=0.0, y=0.0, z=0.0):
        self._curve(path)["rotation"].append([r(t), r(x), r(y), r(z)])

    def pos(self, path, t, x, y, z):
        self._curve(path)["position"].append([r(t), r(x), r(y), r(z)])

    def cycle(self, keys, fn):
        """Samples fn(phase) -> {path: rotation or ("pos", x, y, z)} over one loop."""
        for i in range(keys + 1):
            p = i / keys
            t = p * self.length
            for path, v in fn(p).items():
                if v[0] == "pos":
                    self.pos(path, t, *v[1:])
                else:
                    self.rot(path, t, *v)

    def poses(self, frames):
        """frames: [(time, {path: rotation or ("pos", x, y, z)})]."""
        for t, pose in frames:
            for path, v in pose.items():
                if v[0] == "pos":
                    self.pos(path, t, *v[1:])
                else:
                    self.rot(path, t, *v)

    def event(self, t, function, argument=None):
        e = {"time": r(t), "function": function}
        if argument is not None:
            e["argument"] = argument
        self.events.append(e)

    def write(self, name):
        lines = ["{", '  "type": "AnimationClip",', f'  "loop": {"true" if self.loop else "false"},',
                 f'  "length": {r(self.length)},', '  "curves": [']
        curves = []
        for path, c in self.curves.items():
            parts = [f'"path": {json.dumps(path)}']
            for kind in ("position", "rotation"):
                if c[kind]:
                    keys = ", ".join(json.dumps(k) for k in c[kind])
                    parts.append(f'"{kind}": [{keys}]')
            curves.append("    {" + ",\n     ".join(parts) + "}")
        lines.append(",\n".join(curves))
        lines.append("  ]" + ("," if self.events else ""))
        if self.events:
            lines.append('  "events": [' + ", ".join(json.dumps(e) for e in self.events) + "]")
        lines.append("}")
        path = os.path.join(ROOT, name + ".json")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")


def S(p, shift=0.0):
    return math.sin(2 * math.pi * (p + shift))


def C(p, shift=0.0):
    return math.cos(2 * math.pi * (p + shift))


def hips(y=1.0, x=0.0, z=0.0):
    return ("pos", x, y, z)


# --- humanoid ----------------------------------------------------------------

def legs(p, swing, knee, lift=15.0):
    """A stride: thighs swing opposite, each knee folds while its leg comes forward."""
    return {
        L_UP: (-swing * S(p), 0, 0),
        R_UP: (swing * S(p), 0, 0),
        L_LEG: (5 + knee * max(0.0, C(p)), 0, 0),
        R_LEG: (5 + knee * max(0.0, -C(p)), 0, 0),
        L_FOOT: (-lift * max(0.0, C(p)) + 5 * S(p), 0, 0),
        R_FOOT: (-lift * max(0.0, -C(p)) - 5 * S(p), 0, 0),
    }


def idle(p, breathe=2.0):
    return {
        H: hips(1.0 - 0.006 * S(p)),
        SPINE: (1, 0, 0),
        CHEST: (2 + breathe * S(p), 0, 0),
        HEAD: (-2 * S(p, 0.2), 4 * S(p, 0.1), 0),
        L_ARM: (2 * S(p), 0, -6 - 2 * S(p)),
        R_ARM: (2 * S(p), 0, 6 + 2 * S(p)),
        L_FORE: (-12, 0, 0),
        R_FORE: (-12, 0, 0),
    }


def run(p):
    pose = legs(p, 38, 70, 25)
    pose.update({
        H: hips(0.93 + 0.035 * abs(C(p)), 0, 0),
        SPINE: (14, 8 * S(p), 0),
        CHEST: (2, -14 * S(p), 0),
        HEAD: (-12, 6 * S(p), 0),
        L_ARM: (40 * S(p), 0, -10),
        R_ARM: (-40 * S(p), 0, 10),
        L_FORE: (-85, 0, 0),
        R_FORE: (-85, 0, 0),
    })
    return pose


def walk(p):
    pose = legs(p, 24, 38, 12)
    pose.update({
        H: hips(0.985 + 0.02 * abs(C(p))),
        SPINE: (4, 5 * S(p), 0),
        CHEST: (0, -6 * S(p), 0),
        HEAD: (-3, 3 * S(p), 0),
        L_ARM: (22 * S(p), 0, -6),
        R_ARM: (-22 * S(p), 0, 6),
        L_FORE: (-20 - 10 * max(0.0, -S(p)), 0, 0),
        R_FORE: (-20 - 10 * max(0.0, S(p)), 0, 0),
    })
    return pose


def cheer(p):
    """The alternative idle: jumping on the spot with both arms waving overhead."""
    bounce = abs(S(p))
    return {
        H: hips(0.96 + 0.08 * bounce),
        SPINE: (-4, 0, 3 * S(p)),
        CHEST: (-4, 0, 0),
        HEAD: (-14, 0, 6 * S(p)),
        L_ARM: (0, 0, -150 - 18 * S(p)),
        R_ARM: (0, 0, 150 + 18 * S(p)),
        L_FORE: (0, 0, -25 - 20 * S(p)),
        R_FORE: (0, 0, 25 + 20 * S(p)),
        L_UP: (-18 * (1 - bounce), 0, -4),
        R_UP: (-18 * (1 - bounce), 0, 4),
        L_LEG: (30 * (1 - bounce), 0, 0),
        R_LEG: (30 * (1 - bounce), 0, 0),
        L_FOOT: (-12 * (1 - bounce), 0, 0),
        R_FOOT: (-12 * (1 - bounce), 0, 0),
    }


def carry_arms(p):
    """Both arms straight up over the head, holding something heavy."""
    return {
        L_ARM: (-165 + 3 * S(p), 0, -12),
        R_ARM: (-165 + 3 * S(p), 0, 12),
        L_FORE: (-25, 0, 0),
        R_FORE: (-25, 0, 0),
        L_HAND: (-20, 0, 0),
        R_HAND: (-20, 0, 0),
        CHEST: (-6 + 2 * S(p), 0, 0),
        HEAD: (-10, 0, 0),
    }


def carry_idle(p):
    pose = idle(p)
    pose.update(carry_arms(p))
    pose[H] = hips(0.98 - 0.01 * S(p))
    pose[L_UP] = (-8, 0, -4)
    pose[R_UP] = (-8, 0, 4)
    pose[L_LEG] = (16, 0, 0)
    pose[R_LEG] = (16, 0, 0)
    pose[L_FOOT] = (-8, 0, 0)
    pose[R_FOOT] = (-8, 0, 0)
    return pose


def carry_walk(p):
    pose = legs(p, 20, 36, 10)
    pose.update(carry_arms(p))
    pose[H] = hips(0.975 + 0.02 * abs(C(p)), 0, 0)
    pose[SPINE] = (-4, 4 * S(p), 0)
    return pose


def aim_walk(p):
    """Walking with a pistol levelled forward in the right hand, the left hand steadying it."""
    pose = legs(p * 2 % 1.0, 20, 34, 10)  # two strides per clip
    recoil = max(0.0, 1 - abs(p - 0.27) / 0.06) if 0.21 < p < 0.33 else 0.0
    recoil += max(0.0, 1 - abs(p - 0.77) / 0.06) if 0.71 < p < 0.83 else 0.0
    pose.update({
        H: hips(0.98 + 0.02 * abs(C(p * 2 % 1.0))),
        SPINE: (6, -10, 0),
        CHEST: (0, -6, 0),
        HEAD: (0, 14, 0),
        R_ARM: (-86 - 14 * recoil, 10, 0),
        R_FORE: (-4 - 20 * recoil, 0, 0),
        R_HAND: (-10 * recoil, 0, 0),
        L_ARM: (-70, -25, 0),
        L_FORE: (-50, 0, 0),
    })
    return pose


def write_humanoid():
    c = Clip(2.4, True)
    c.cycle(12, idle)
    c.write("Humanoid/Idle")

    c = Clip(0.6, True)
    c.cycle(16, run)
    c.write("Humanoid/Run")

    c = Clip(1.0, True)
    c.cycle(16, walk)
    c.write("Humanoid/Walk")

    c = Clip(0.8, True)
    c.cycle(16, cheer)
    c.write("Humanoid/Cheer")

    c = Clip(2.0, True)
    c.cycle(8, carry_idle)
    c.write("Humanoid/CarryIdle")

    c = Clip(1.1, True)
    c.cycle(16, carry_walk)
    c.write("Humanoid/CarryWalk")

    # Two shots per loop, as the gun kicks up.
    c = Clip(2.2, True)
    c.cycle(32, aim_walk)
    c.event(0.27 * 2.2, "Shoot")
    c.event(0.77 * 2.2, "Shoot")
    c.write("Humanoid/AimWalk")

    # Hurling what is held overhead: wind back, heave forward over the top, recover.
    c = Clip(0.9, False)
    overhead = {L_ARM: (-165, 0, -12), R_ARM: (-165, 0, 12), L_FORE: (-25, 0, 0), R_FORE: (-25, 0, 0),
                SPINE: (-4, 0, 0), CHEST: (-6, 0, 0), H: hips(0.98), L_UP: (-8, 0, -4), R_UP: (-8, 0, 4),
                L_LEG: (16, 0, 0), R_LEG: (16, 0, 0)}
    wound = {L_ARM: (-195, 0, -12), R_ARM: (-195, 0, 12), L_FORE: (-60, 0, 0), R_FORE: (-60, 0, 0),
             SPINE: (-16, 0, 0), CHEST: (-12, 0, 0), H: hips(0.96), L_UP: (-20, 0, -4), R_UP: (10, 0, 4),
             L_LEG: (24, 0, 0), R_LEG: (20, 0, 0)}
    over = {L_ARM: (-130, 0, -10), R_ARM: (-130, 0, 10), L_FORE: (-10, 0, 0), R_FORE: (-10, 0, 0),
            SPINE: (10, 0, 0), CHEST: (8, 0, 0), H: hips(0.97), L_UP: (-30, 0, -4), R_UP: (16, 0, 4),
            L_LEG: (18, 0, 0), R_LEG: (10, 0, 0)}
    release = {L_ARM: (-60, 0, -10), R_ARM: (-60, 0, 10), L_FORE: (-5, 0, 0), R_FORE: (-5, 0, 0),
               SPINE: (28, 0, 0), CHEST: (12, 0, 0), H: hips(0.94), L_UP: (-36, 0, -4), R_UP: (20, 0, 4),
               L_LEG: (20, 0, 0), R_LEG: (8, 0, 0)}
    rest = {L_ARM: (0, 0, -6), R_ARM: (0, 0, 6), L_FORE: (-12, 0, 0), R_FORE: (-12, 0, 0),
            SPINE: (1, 0, 0), CHEST: (2, 0, 0), H: hips(1.0), L_UP: (0, 0, 0), R_UP: (0, 0, 0),
            L_LEG: (5, 0, 0), R_LEG: (5, 0, 0)}
    c.poses([(0.0, overhead), (0.28, wound), (0.4, over), (0.5, release), (0.9, rest)])
    c.write("Humanoid/Throw")

    # The grip layer's pose: both forearms raised in front, ready for the hands to be placed.
    c = Clip(1.0, True)
    c.poses([(0.0, {L_ARM: (-45, 0, -8), R_ARM: (-45, 0, 8), L_FORE: (-50, 0, 0), R_FORE: (-50, 0, 0)})])
    c.write("Humanoid/Hold")


# --- robot gaits (humanoid rig) ---------------------------------------------------

def robot_idle(p):
    step = 1.0 if p < 0.5 else -1.0  # the head snaps between two looks
    return {H: hips(1.0), SPINE: (0, 0, 0), CHEST: (0, 0, 0), HEAD: (0, 18 * step, 0),
            L_ARM: (0, 0, -10), R_ARM: (0, 0, 10), L_FORE: (-30, 0, 0), R_FORE: (-30, 0, 0),
            L_UP: (0, 0, 0), R_UP: (0, 0, 0), L_LEG: (0, 0, 0), R_LEG: (0, 0, 0)}


def robot_walk(p):
    pose = legs(p, 26, 30, 0)
    pose.update({H: hips(0.99 + 0.015 * abs(C(p))), SPINE: (2, 0, 0), CHEST: (0, 0, 0),
                 HEAD: (0, 0, 0), L_ARM: (18 * S(p), 0, -10), R_ARM: (-18 * S(p), 0, 10),
                 L_FORE: (-35, 0, 0), R_FORE: (-35, 0, 0)})
    return pose


def robot_hop(p, standing_left):
    """One leg left: hop on it, the stump tucked up, arms out for balance."""
    up = max(0.0, S(p))
    stand_up, stand_leg, stand_foot = (L_UP, L_LEG, L_FOOT) if standing_left else (R_UP, R_LEG, R_FOOT)
    stump_up, stump_leg = (R_UP, R_LEG) if standing_left else (L_UP, L_LEG)
    lean = 10 if standing_left else -10  # +z on the hips tips the body towards +x
    side = -1 if standing_left else 1
    return {
        H: hips(0.93 + 0.16 * up, 0, 0),
        SPINE: (6, 0, -lean * 0.5),
        CHEST: (0, 0, 0),
        HEAD: (-6 * up, 0, 0),
        stand_up: (-22 * (1 - up), 0, side * 4),
        stand_leg: (5 + 40 * (1 - up), 0, 0),
        stand_foot: (-20 * (1 - up) + 10 * up, 0, 0),
        stump_up: (-65, 0, 0),
        stump_leg: (105, 0, 0),
        L_ARM: (0, 0, -45 - 15 * up),
        R_ARM: (0, 0, 45 + 15 * up),
        L_FORE: (0, 0, -20),
        R_FORE: (0, 0, 20),
    }


def robot_crawl(p):
    """No legs: face down, dragging itself forward one arm after the other."""
    return {
        H: ("pos", 0.0, 0.28, 0.05 * S(p)),
        SPINE: (-8 + 4 * S(p), 0, 0),
        CHEST: (-6, 0, 6 * S(p)),
        HEAD: (-30, 0, 0),
        L_ARM: (-95 - 30 * S(p), 0, -15),
        R_ARM: (-95 + 30 * S(p), 0, 15),
        L_FORE: (-20 - 40 * max(0.0, -S(p)), 0, 0),
        R_FORE: (-20 - 40 * max(0.0, S(p)), 0, 0),
        L_UP: (10, 0, -6),
        R_UP: (10, 0, 6),
        L_LEG: (5, 0, 0),
        R_LEG: (5, 0, 0),
    }


def robot_stuck(p):
    """Nothing left to move with: lying on its front, writhing."""
    return {
        H: ("pos", 0.0, 0.28, 0.0),
        SPINE: (-10 - 8 * max(0.0, S(p)), 0, 10 * S(p)),
        CHEST: (-4, 0, -6 * S(p)),
        HEAD: (-35 + 12 * S(p), 14 * S(p, 0.25), 0),
        L_ARM: (-100, 0, -30), R_ARM: (-100, 0, 30),
        L_FORE: (-10, 0, 0), R_FORE: (-10, 0, 0),
        L_UP: (10, 0, -6), R_UP: (10, 0, 6),
        L_LEG: (5, 0, 0), R_LEG: (5, 0, 0),
    }


def write_robot():
    c = Clip(1.6, True)
    c.poses([(0.0, robot_idle(0.0)), (0.7, robot_idle(0.0)), (0.8, robot_idle(0.6)),
              (1.5, robot_idle(0.6)), (1.6, robot_idle(0.0))])
    c.write("Robot/Idle")

    c = Clip(1.1, True)
    c.cycle(16, robot_walk)
    c.write("Robot/Walk")

    c = Clip(0.7, True)
    c.cycle(12, lambda p: robot_hop(p, standing_left=False))
    c.write("Robot/HopRight")

    c = Clip(0.7, True)
    c.cycle(12, lambda p: robot_hop(p, standing_left=True))
    c.write("Robot/HopLeft")

    # The prone gaits pitch the whole body face down through the hips.
    for name, fn in (("Robot/Crawl", robot_crawl), ("Robot/Stuck", robot_stuck)):
        c = Clip(1.4, True)
        c.cycle(12, fn)
        c.rot(H, 0.0, 80, 0, 0)
        c.write(name)


# --- props ---------------------------------------------------------------------------

def write_props():
    # The player's pole: rests, or winds back and thrusts for the finish throw;
    # the thrust's peak releases what is skewered on the tip.
    c = Clip(1.0, True)
    c.poses([(0.0, {"Pole": ("pos", 0, 0, 0)}), (0.0, {"Pole": (0, 0, 0)})])
    c.write("Weapon/Idle")

    c = Clip(1.1, False)
    c.poses([
        (0.0, {"Pole": ("pos", 0, 0, 0)}), (0.0, {"Pole": (0, 0, 0)}),
        (0.35, {"Pole": ("pos", 0, 0.15, -0.5)}), (0.35, {"Pole": (-28, 0, 0)}),
        (0.5, {"Pole": ("pos", 0, 0.05, 0.2)}), (0.5, {"Pole": (-8, 0, 0)}),
        (0.58, {"Pole": ("pos", 0, -0.05, 0.6)}), (0.58, {"Pole": (12, 0, 0)}),
        (0.8, {"Pole": ("pos", 0, -0.02, 0.35)}), (0.8, {"Pole": (16, 0, 0)}),
        (1.1, {"Pole": ("pos", 0, 0, 0)}), (1.1, {"Pole": (0, 0, 0)}),
    ])
    c.event(0.58, "InvokeEvent")
    c.write("Weapon/Throw")

    # The whip: eight pivots as siblings under the animated object, handle at the
    # origin, lashing out along +z.
    n = 8

    def whip(shape):
        return {f"Pivot{i}": ("pos", *shape(i)) for i in range(n)}

    coiled = lambda i: (0.0, -0.07 * i, 0.04 * i)
    pulled = lambda i: (0.0, 0.12 * i, -0.06 * i)
    wave = lambda i: (0.0, 0.25 * math.sin(i * 0.8), 0.3 * i)
    straight = lambda i: (0.0, 0.02 * i, 0.42 * i)
    c = Clip(2.0, True)
    c.poses([(0.0, whip(coiled)),
             (1.0, whip(lambda i: (0.012 * i, -0.07 * i, 0.045 * i))),
             (2.0, whip(coiled))])
    c.write("Whip/Idle")
    c = Clip(0.35, False)
    c.poses([(0.0, whip(coiled)), (0.1, whip(pulled)), (0.22, whip(wave)), (0.35, whip(straight))])
    c.write("Whip/Lash")
    c = Clip(0.45, False)
    c.poses([(0.0, whip(straight)), (0.15, whip(lambda i: (0.0, 0.3 * math.sin(i * 0.6), 0.25 * i))),
             (0.3, whip(pulled)), (0.45, whip(coiled))])
    c.write("Whip/Return")

    # Springs: the plate sits flush, or punches out along +z and settles back.
    c = Clip(1.0, True)
    c.poses([(0.0, {"Plate": ("pos", 0, 0, 0)})])
    c.write("Spring/Retracted")
    c = Clip(0.6, False)
    c.poses([(0.0, {"Plate": ("pos", 0, 0, 0)}), (0.07, {"Plate": ("pos", 0, 0, 1.3)}),
             (0.15, {"Plate": ("pos", 0, 0, 1.1)}), (0.22, {"Plate": ("pos", 0, 0, 1.2)}),
             (0.6, {"Plate": ("pos", 0, 0, 0)})])
    c.write("Spring/Launch")

    # Walls and interactive objects: the panel stands, or shudders and sinks away.
    c = Clip(1.0, True)
    c.poses([(0.0, {"Panel": ("pos", 0, 0, 0)}), (0.0, {"Panel": (0, 0, 0)})])
    c.write("Interactive/Idle")
    c = Clip(1.2, False)
    c.poses([(0.0, {"Panel": ("pos", 0, 0, 0)}), (0.0, {"Panel": (0, 0, 0)}),
             (0.06, {"Panel": ("pos", 0.04, 0, 0)}), (0.06, {"Panel": (0, 0, 2)}),
             (0.12, {"Panel": ("pos", -0.04, 0, 0)}), (0.12, {"Panel": (0, 0, -2)}),
             (0.18, {"Panel": ("pos", 0, 0, 0)}), (0.18, {"Panel": (0, 0, 0)}),
             (1.2, {"Panel": ("pos", 0, -2.4, 0)}), (1.2, {"Panel": (0, 0, 0)})])
    c.write("Interactive/Activate")

    # Traffic: the car drives itself 60 m along its lane's +z in 6 s at speed 1,
    # its body bobbing on the suspension.
    c = Clip(6.0, False)
    c.poses([(0.0, {"": ("pos", 0, 0, 0)}), (6.0, {"": ("pos", 0, 0, 60)})])
    for i in range(25):
        t = i * 0.25
        c.pos("Body", t, 0, 0.02 * math.sin(i * 1.7), 0)
    c.write("Traffic/Drive")


# --- controllers ---------------------------------------------------------------------

def controller(name, parameters, layers):
    data = {"type": "AnimatorController", "parameters": parameters, "layers": layers}
    path = os.path.join(ROOT, "Controllers", name + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=2)
        f.write("\n")


def clip(name):
    return "Assets/Animations/" + name


def state(name, clip_name, **extra):
    s = {"name": name, "clip": clip(clip_name)}
    s.update(extra)
    return s


def when(to, frm, *conds, duration=0.2, exit_time=None, **extra):
    """The transition into `to` from `frm` ("*" for any state)."""
    t = {"from": frm, "to": to}
    if conds:
        t["conditions"] = [dict(parameter=c[0], mode=c[1], **({"value": c[2]} if len(c) > 2 else {}))
                           for c in conds]
    if exit_time is not None:
        t["exitTime"] = exit_time
    t["duration"] = duration
    t.update(extra)
    return t


ENEMY_PARAMS = [{"name": "Move", "type": "bool"}, {"name": "Carry", "type": "trigger"},
                {"name": "Alternative", "type": "bool"}, {"name": "RobotBlend", "type": "float"}]


def write_controllers():
    controller("Player", [{"name": "Moving", "type": "bool"}], [{
        "name": "Base", "ikPass": True, "defaultState": "Idle",
        "states": [state("Idle", "Humanoid/Idle"), state("Run", "Humanoid/Run")],
        "transitions": [when("Run", "Idle", ("Moving", "if"), duration=0.15),
                        when("Idle", "Run", ("Moving", "ifNot"), duration=0.25)]}])

    controller("Weapon", [{"name": "Throw", "type": "trigger"}], [{
        "name": "Base", "defaultState": "Idle",
        "states": [state("Idle", "Weapon/Idle"), state("Throw", "Weapon/Throw")],
        "transitions": [when("Throw", "Idle", ("Throw", "if"), duration=0.05),
                        when("Idle", "Throw", exit_time=1.0, duration=0.15)]}])

    # Enemies: "Alternative" overrides walking and standing until it is cleared.
    enemy_transitions = [
        when("Alternative", "Idle", ("Alternative", "if")),
        when("Alternative", "Walk", ("Alternative", "if")),
        when("Walk", "Alternative", ("Alternative", "ifNot"), ("Move", "if"), duration=0.3),
        when("Idle", "Alternative", ("Alternative", "ifNot"), ("Move", "ifNot"), duration=0.3),
        when("Walk", "Idle", ("Move", "if")),
        when("Idle", "Walk", ("Move", "ifNot"), duration=0.3),
        when("CarryIdle", "Idle", ("Carry", "if")),
        when("CarryIdle", "Alternative", ("Carry", "if")),
        when("CarryWalk", "CarryIdle", ("Move", "if")),
        when("CarryIdle", "CarryWalk", ("Move", "ifNot"), duration=0.3),
        # A thrower lets go as it sets off: after one stride the arms come down.
        when("Walk", "CarryWalk", exit_time=1.0, duration=0.4),
    ]
    controller("Enemy", ENEMY_PARAMS, [{
        "name": "Base", "ikPass": True, "defaultState": "Idle",
        "states": [state("Idle", "Humanoid/Idle"), state("Walk", "Humanoid/Walk"),
                   state("Alternative", "Humanoid/Cheer"), state("CarryIdle", "Humanoid/CarryIdle"),
                   state("CarryWalk", "Humanoid/CarryWalk")],
        "transitions": enemy_transitions}])

    controller("EnemyArmed", ENEMY_PARAMS, [{
        "name": "Base", "ikPass": True, "defaultState": "Idle",
        "states": [state("Idle", "Humanoid/Idle"), state("Walk", "Humanoid/AimWalk"),
                   state("Alternative", "Humanoid/Cheer")],
        "transitions": enemy_transitions[:6]}])

    gaits = [{"clip": clip(c), "threshold": t} for c, t in
             (("Robot/Walk", 0), ("Robot/HopRight", 1), ("Robot/HopLeft", 2), ("Robot/Crawl", 3), ("Robot/Stuck", 4))]
    rests = [{"clip": clip(c), "threshold": t} for c, t in
             (("Robot/Idle", 0), ("Robot/Idle", 2), ("Robot/Crawl", 3), ("Robot/Stuck", 4))]
    controller("Robot", ENEMY_PARAMS, [{
        "name": "Base", "ikPass": True, "defaultState": "Idle",
        "states": [{"name": "Idle", "blendParameter": "RobotBlend", "blend": rests},
                   {"name": "Walk", "blendParameter": "RobotBlend", "blend": gaits},
                   state("Alternative", "Humanoid/Cheer")],
        "transitions": enemy_transitions[:6]}])

    kingpin_params = ENEMY_PARAMS + [{"name": "Throw", "type": "trigger"}]
    controller("Kingpin", kingpin_params, [{
        "name": "Base", "ikPass": True, "defaultState": "Idle",
        "states": [state("Idle", "Humanoid/Idle"), state("Carry", "Humanoid/CarryIdle"),
                   state("Throw", "Humanoid/Throw"), state("Walk", "Humanoid/Walk")],
        "transitions": [
            when("Carry", "Idle", ("Carry", "if")),
            when("Throw", "Carry", ("Throw", "if"), duration=0.1),
            # The last throw also sets "Carry": the kingpin then lowers its arms.
            when("Idle", "Throw", ("Carry", "if"), exit_time=0.95, duration=0.3),
            when("Carry", "Throw", exit_time=0.95, duration=0.3),
            when("Walk", "Idle", ("Move", "if")),
            when("Walk", "Carry", ("Move", "if")),
            when("Idle", "Walk", ("Move", "ifNot"), duration=0.3)]}])

    # Figures that grip handles: the grip layer raises the arms; IK places the hands.
    controller("Figure", [], [
        {"name": "Base", "ikPass": True, "states": [state("Idle", "Humanoid/Idle")]},
        {"name": "Grip", "weight": 0, "ikPass": True,
         "mask": [L_ARM, R_ARM],
         "states": [state("Hold", "Humanoid/Hold")]}])

    controller("Whip", [{"name": "Whip", "type": "trigger"}, {"name": "Return", "type": "trigger"}], [{
        "name": "Base", "defaultState": "Idle",
        "states": [state("Idle", "Whip/Idle"), state("Lash", "Whip/Lash"), state("Return", "Whip/Return")],
        "transitions": [
            when("Lash", "Idle", ("Whip", "if"), duration=0.05),
            # "Return" while already coiled is used up here, so it cannot cut the next lash short.
            when("Idle", "Idle", ("Return", "if"), duration=0.1),
            when("Return", "Lash", ("Return", "if"), duration=0.05),
            when("Idle", "Return", exit_time=1.0, duration=0.1)]}])

    controller("Spring", [{"name": "Reset", "type": "trigger"}, {"name": "Extend", "type": "trigger"}], [{
        "name": "Base", "defaultState": "Retracted",
        "states": [state("Retracted", "Spring/Retracted"), state("Launch", "Spring/Launch")],
        "transitions": [
            when("Retracted", "*", ("Reset", "if"), duration=0.0, canTransitionToSelf=True),
            when("Launch", "Retracted", ("Extend", "if"), duration=0.0),
            when("Retracted", "Launch", exit_time=1.0, duration=0.05)]}])

    controller("Interactive", [{"name": "Activation", "type": "trigger"}], [{
        "name": "Base", "defaultState": "Idle",
        "states": [state("Idle", "Interactive/Idle"), state("Activated", "Interactive/Activate")],
        "transitions": [when("Activated", "Idle", ("Activation", "if"), duration=0.0)]}])

    # For objects whose animator is off until they are pressed: switching it on plays the move.
    controller("InteractiveOnPress", [{"name": "Activation", "type": "trigger"}], [{
        "name": "Base", "defaultState": "Activated",
        "states": [state("Activated", "Interactive/Activate")]}])

    controller("Traffic", [{"name": "Speed", "type": "float", "default": 1}], [{
        "name": "Base", "states": [state("Drive", "Traffic/Drive", speedParameter="Speed")]}])


if __name__ == "__main__":
    write_humanoid()
    write_robot()
    write_props()
    write_controllers()
