#!/usr/bin/env python3
"""Writes the shop's content files: skin meshes and materials, the flying coin
and key icons, the multiplier bar, and the shop canvas (shop panel, victory
panel with the gift box and the three prize groups, box panel, chest panel
with nine gifts, key icons, coin counter). The multiplier row is finished by
the row tool, so its file is written by tools/shop/bake_multiplier_row.sh
from `--unbaked-row`, never by this script alone.

Pictures come from make_shop_pictures.py. The canvas is laid out for a
1080 x 1920 portrait screen; buttons are at least 150 units tall and texts at
least 44 units so they read on a phone. `shop_canvas()` returns the canvas tree
so a scene builder can embed it and point the gameplay manager at its victory
panel, coin text and canvas.

Run from anywhere: python3 tools/shop/make_shop_content.py
"""
import argparse
import itertools
import json
import math
import os
import sys

from make_shop_pictures import SKINS

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shared"))
from content_nodes import comp  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
SPRITES = "Assets/Sprites/Shop/"
WHITE = [1, 1, 1, 1]


def rgb(c, a=1.0):
    return [round(c[0] / 255, 3), round(c[1] / 255, 3), round(c[2] / 255, 3), a]


def write(relative, data):
    path = os.path.join(ASSETS, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(path, ROOT))


# --- meshes --------------------------------------------------------------------

def lance_mesh(tip_sides, tip_length, tip_radius, guard):
    """A lance along +z: a square shaft of 3 units, a guard plate and a pointed tip."""
    verts, norms, uvs, tris = [], [], [], []

    def quad(a, b, c, d):
        n = [0.0, 0.0, 0.0]
        ux, uy, uz = (b[i] - a[i] for i in range(3))
        vx, vy, vz = (d[i] - a[i] for i in range(3))
        n = [uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx]
        length = math.sqrt(sum(x * x for x in n)) or 1.0
        n = [round(x / length, 4) for x in n]
        base = len(verts)
        for p, uv in zip((a, b, c, d), ((0, 0), (1, 0), (1, 1), (0, 1))):
            verts.append([round(x, 4) for x in p])
            norms.append(n)
            uvs.append(list(uv))
        tris.extend([base, base + 2, base + 1, base, base + 3, base + 2])

    def box(x0, y0, z0, x1, y1, z1):
        p = lambda x, y, z: (x, y, z)
        quad(p(x0, y0, z0), p(x0, y1, z0), p(x1, y1, z0), p(x1, y0, z0))  # back
        quad(p(x1, y0, z1), p(x1, y1, z1), p(x0, y1, z1), p(x0, y0, z1))  # front
        quad(p(x0, y0, z1), p(x0, y1, z1), p(x0, y1, z0), p(x0, y0, z0))  # left
        quad(p(x1, y0, z0), p(x1, y1, z0), p(x1, y1, z1), p(x1, y0, z1))  # right
        quad(p(x0, y1, z0), p(x0, y1, z1), p(x1, y1, z1), p(x1, y1, z0))  # top
        quad(p(x0, y0, z1), p(x0, y0, z0), p(x1, y0, z0), p(x1, y0, z1))  # bottom

    r = 0.045
    box(-r, -r, 0.0, r, r, 3.0)
    g = guard
    box(-g, -g, 2.95, g, g, 3.05)
    base = 3.05
    for i in range(tip_sides):
        a0 = 2 * math.pi * i / tip_sides
        a1 = 2 * math.pi * (i + 1) / tip_sides
        p0 = (tip_radius * math.cos(a0), tip_radius * math.sin(a0), base)
        p1 = (tip_radius * math.cos(a1), tip_radius * math.sin(a1), base)
        apex = (0.0, 0.0, base + tip_length)
        # A triangle written as a quad whose last two corners meet at the apex.
        quad(p0, p1, apex, apex)
    return {"vertices": verts, "normals": norms, "uv": uvs, "triangles": tris}


# Tip shape per skin: sides, length, radius, guard half size.
TIPS = [(4, 0.45, 0.09, 0.09), (3, 0.6, 0.12, 0.12), (8, 0.5, 0.08, 0.14), (4, 0.75, 0.06, 0.1),
        (6, 0.4, 0.14, 0.16), (5, 0.55, 0.1, 0.12)]


# --- templates -----------------------------------------------------------------

class Tree:
    """Builds one template file; objects get ids, references are written by key."""

    def __init__(self, first_id=1):
        self.ids = itertools.count(first_id)
        self.keys = {}

    def node(self, key, name, components=(), children=(), **extra):
        n = {"id": next(self.ids), "name": name}
        n.update(extra)
        if components:
            n["components"] = list(components)
        if children:
            n["children"] = list(children)
        if key:
            self.keys[key] = n["id"]
        return n

    def ref(self, key, component=None):
        return ("ref", key, component)

    def resolve(self, value):
        if isinstance(value, tuple) and value and value[0] == "ref":
            _, key, component = value
            if component:
                return {"id": self.keys[key], "component": component}
            return self.keys[key]
        if isinstance(value, dict):
            return {k: self.resolve(v) for k, v in value.items()}
        if isinstance(value, list):
            return [self.resolve(v) for v in value]
        return value


def rect(size, pos=(0, 0), anchor=(0.5, 0.5), pivot=(0.5, 0.5), stretch=False):
    if stretch:
        return comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0], anchoredPosition=[0, 0])
    return comp("RectTransform", anchorMin=list(anchor), anchorMax=list(anchor), pivot=list(pivot),
                sizeDelta=list(size), anchoredPosition=list(pos))


def image(sprite=None, color=WHITE, raycast=False, **more):
    fields = {"color": color, "raycastTarget": raycast}
    if sprite:
        fields["sprite"] = SPRITES + sprite
    fields.update(more)
    return comp("Image", **fields)


def text(value, size=48, color=WHITE, align="MiddleCenter"):
    return comp("Text", text=value, fontSize=size, color=color, alignment=align, wrap=False)


def on_click(*actions):
    return [{"target": t, "method": m, **({"argument": a} if a is not None else {})} for t, m, a in actions]


def button(t, key, name, label, size, pos, color, actions, anchor=(0.5, 0.5), active=True, label_size=56):
    """A rounded button with a centred label."""
    key = key or f"button{next(t.ids)}"
    return t.node(key, name, [
        rect(size, pos, anchor),
        image("Button", color, raycast=True),
        comp("Button", onClick=on_click(*actions), targetGraphic=t.ref(key, "Image")),
    ], [t.node(None, "Label", [rect(None, stretch=True), text(label, label_size)])], **({} if active else {"active": False}))


def shop_canvas(first_id=1):
    """The shop canvas tree; its ids start at first_id, so a scene that embeds
    it can keep them clear of its own."""
    t = Tree(first_id)
    shop = lambda: t.ref("shop", "WeaponSelectManager")
    green, dark, gold, grey = rgb((60, 190, 90)), rgb((20, 24, 40), 0.97), rgb((250, 190, 40)), rgb((120, 120, 130))

    # --- the shop panel: a 3 x 2 grid of skin entries ---
    entries = []
    for i, (name, shaft, tip, grip) in enumerate(SKINS):
        col, row = i % 3, i // 3
        pos = (-320 + 320 * col, 250 - 360 * row)
        e = f"skin{i}"
        entries.append(t.node(e, f"Skin{name}", [
            rect((300, 340), pos),
            comp("WeaponSelectButton", purchaseButtonImage=t.ref(e + "buy", "Image")),
        ], [
            t.node(e + "bg", "Bg", [rect((300, 300), (0, 20)), image("Panel", raycast=True),
                                    comp("Button", onClick=on_click((t.ref(e, "WeaponSelectButton"), "Select", None)),
                                         targetGraphic=t.ref(e + "bg", "Image"))]),
            t.node(e + "outline", "Outline", [rect((300, 300), (0, 20)), image("Outline")]),
            t.node(e + "icon", "Icon", [rect((240, 240), (0, 20)), image("Skin" + name)]),
            t.node(e + "buy", "Buy", [
                rect((260, 110), (0, -150)), image("Button", green, raycast=True),
                comp("Button", onClick=on_click((t.ref(e, "WeaponSelectButton"), "Unlock", None)),
                     targetGraphic=t.ref(e + "buy", "Image")),
            ], [t.node(None, "Price", [rect(None, stretch=True), text("1000", 52)])]),
        ]))
    shop_panel = t.node("shopPanel", "ShopPanel", [rect(None, stretch=True), image(None, dark, raycast=True)], [
        t.node(None, "Title", [rect((900, 120), (0, 760)), text("WEAPONS", 96, gold)]),
        t.node("previewFrame", "PreviewFrame", [rect((720, 440), (0, 470)), image("Panel", rgb((40, 48, 80)))], [
            t.node("previewPicture", "Preview", [rect((400, 400)), image(None)]),
        ]),
        t.node("entries", "Entries", [rect((1000, 800), (0, -150))], entries),
        button(t, "shopClose", "Close", "CLOSE", (420, 150), (0, -760), grey,
               [(t.ref("shopPanel"), "SetActive", False)]),
    ], active=False)

    # --- the victory panel: gift box group and the three prize groups ---
    box_group = t.node("boxGroup", "BoxGroup", [rect((900, 620), (0, 300))], [
        t.node("boxEffect", "Glow", [rect((620, 620), (0, 110)), image("BoxGlow")], active=False),
        t.node("box", "Box", [rect((380, 380), (0, 110)), image("GiftBox")]),
        t.node(None, "BarBack", [rect((760, 70), (0, -160)), image("Bar", rgb((50, 50, 70)))]),
        t.node("boxFill", "BarFill", [rect((740, 54), (0, -160)),
                                       image("Bar", gold, type="Filled", fillMethod="Horizontal", fillAmount=0.0)]),
        t.node("boxPercent", "Percent", [rect((400, 90), (0, -250)), text("0%", 72)]),
    ], active=False)
    prize = t.node("prizeButtons", "PrizeButtons", [rect((900, 520), (0, -420))], [
        button(t, "accept", "ClaimTriple", "CLAIM 150  (AD)", (760, 170), (0, 90), green,
               [(shop(), "AcceptCoin", None)]),
        button(t, "decline", "ClaimPlain", "NO THANKS, 50", (560, 130), (0, -120), grey,
               [(shop(), "DeclineCoin", None)], label_size=48),
    ], active=False)
    prize_box = t.node("prizeButtonsBox", "PrizeButtonsBox", [rect((900, 520), (0, -420))], [
        button(t, "fill", "FillBox", "FILL THE BOX  (AD)", (760, 170), (0, 90), gold,
               [(shop(), "AcceptFillBox", None)]),
        t.node("fillText", "FillShare", [rect((300, 80), (300, 190)), text("+25%", 60, gold)]),
        button(t, None, "ClaimPlain", "CLAIM 50", (560, 130), (0, -120), grey,
               [(shop(), "DeclineCoin", None)], label_size=48),
    ], active=False)
    prize_coin = t.node("prizeButtonsBoxOnlyCoin", "PrizeButtonsCoinOnly", [rect((900, 520), (0, -420))], [
        button(t, None, "ClaimPlain", "CLAIM 50", (660, 170), (0, 0), green, [(shop(), "DeclineCoin", None)]),
    ], active=False)
    victory = t.node("victoryPanel", "VictoryPanel", [rect(None, stretch=True), image(None, dark)], [
        t.node(None, "Title", [rect((1000, 140), (0, 760)), text("LEVEL COMPLETE", 96, gold)]),
        box_group, prize, prize_box, prize_coin,
        t.node("untouchable", "Untouchable", [rect(None, stretch=True), image(None, [0, 0, 0, 0], raycast=True)],
               active=False),
    ], active=False)

    # --- the box panel ---
    # It lies over the gift box group, which shows the box and its glow, so it
    # leaves the box's half of the screen clear and takes the presses there; a
    # sheet over the lower half covers the victory's summary under its text.
    sheet = comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 0.5], pivot=[0.5, 0], sizeDelta=[0, 10],
                 anchoredPosition=[0, 0])
    box_panel = t.node("boxPanel", "BoxPanel", [rect(None, stretch=True), image(None, [0, 0, 0, 0], raycast=True)], [
        t.node(None, "Sheet", [sheet, image(None, rgb((20, 24, 40)))]),
        t.node(None, "Title", [rect((1000, 140), (0, -150)), text("THE BOX IS FULL!", 88, gold)]),
        t.node("rewardImage", "RewardImage", [rect((460, 460), (0, 410)), image("SkinClassic")], active=False),
        t.node("boxAdButtons", "AdButtons", [rect((900, 400), (0, -480))], [
            button(t, None, "Open", "OPEN  (AD)", (700, 170), (0, 80), green, [(shop(), "AcceptBox", None)]),
            button(t, None, "Decline", "NO THANKS", (480, 130), (0, -120), grey, [(shop(), "DeclineBox", None)],
                   label_size=48),
        ], active=False),
        t.node("boxFreeButtons", "FreeButtons", [rect((900, 400), (0, -480))], [
            button(t, None, "Open", "OPEN", (700, 170), (0, 0), green, [(shop(), "AcceptBoxFree", None)]),
        ], active=False),
        button(t, "boxClose", "Continue", "CONTINUE", (600, 170), (0, -480), green,
               [(shop(), "BoxPanelClose", None)], active=False),
    ], active=False)

    # --- the chest panel: nine gifts ---
    gifts = []
    for i in range(9):
        g = f"gift{i}"
        col, row = i % 3, i // 3
        gifts.append(t.node(g, f"Gift{i + 1}", [
            rect((280, 280), (-300 + 300 * col, 300 - 300 * row)),
            image("Panel", rgb((60, 70, 110)), raycast=True),
            comp("Button", onClick=on_click((t.ref(g, "KeyGiftButton"), "OnPress", None)),
                 targetGraphic=t.ref(g, "Image")),
            comp("KeyGiftButton", giftObject=t.ref(g + "closed"), coinObject=t.ref(g + "coins"),
                 coinText=t.ref(g + "amount", "Text"), weaponObject=t.ref(g + "skin"),
                 weaponImage=t.ref(g + "skin", "Image")),
        ], [
            t.node(g + "closed", "Closed", [rect((220, 220)), image("ChestGift")]),
            t.node(g + "coins", "Coins", [rect((220, 220))], [
                t.node(None, "Coin", [rect((130, 130), (0, 30)), image("Coin")]),
                t.node(g + "amount", "Amount", [rect((220, 70), (0, -75)), text("10", 60, gold)]),
            ], active=False),
            t.node(g + "skin", "Skin", [rect((240, 240)), image("SkinClassic")], active=False),
        ]))
    chest = t.node("chestPanel", "ChestPanel", [rect(None, stretch=True), image(None, dark, raycast=True)], [
        t.node(None, "Title", [rect((1000, 120), (0, 780)), text("OPEN THE GIFTS", 88, gold)]),
        t.node("bestPrize", "BestPrize", [rect((600, 200), (0, 560))], [
            t.node(None, "Label", [rect((360, 80), (-120, 0)), text("BEST PRIZE", 52)]),
            t.node("bestPrizeImage", "Picture", [rect((180, 180), (200, 0)), image("SkinClassic")]),
        ]),
        t.node("gifts", "Gifts", [rect((900, 900), (0, 0))], gifts),
        button(t, "moreKeys", "MoreKeys", "+3 KEYS  (AD)", (700, 160), (0, -560), green,
               [(shop(), "WatchKeyAd", None)], active=False),
        button(t, "chestClose", "NoThanks", "NO THANKS", (480, 130), (0, -740), grey,
               [(shop(), "CloseKeyPanel", None)], active=False, label_size=48),
        button(t, "chestContinue", "Continue", "CONTINUE", (600, 170), (0, -620), green,
               [(shop(), "CloseKeyPanel", None)], active=False),
    ], active=False)

    # --- HUD: the three key icons and the coin counter, over the panels ---
    slots = []
    for i in range(3):
        slots.append(t.node(f"slot{i}", f"Slot{i + 1}", [rect((96, 96), (-110 + 110 * i, -90), (0.5, 1)),
                                                          image("KeyEmpty")], [
            t.node(f"filled{i}", "Filled", [rect((96, 96)), image("Key")], active=False),
        ]))
    keys = t.node("keys", "KeyIcons", [rect((360, 120), (0, 0), (0.5, 1), (0.5, 1))], slots)
    coins = t.node("coinCounter", "CoinCounter", [rect((300, 110), (-40, -40), (1, 1), (1, 1))], [
        t.node(None, "Coin", [rect((96, 96), (-100, 0)), image("Coin")]),
        t.node("coinText", "Amount", [rect((190, 96), (50, 0)), text("0", 64, gold, "MiddleLeft")]),
    ])
    shop_button = button(t, "shopButton", "ShopButton", "SHOP", (260, 140), (160, 140), gold,
                         [(t.ref("shopPanel"), "SetActive", True), (shop(), "EnablePanel", None)],
                         anchor=(0, 0))
    icons = t.node("iconLayer", "IconLayer", [rect(None, stretch=True)])

    # --- the shop component and the reward icons ---
    weapons = []
    for i, (name, *_rest) in enumerate(SKINS):
        e = f"skin{i}"
        weapons.append({
            "mesh": f"Assets/Meshes/Weapons/{name}",
            "materials": [f"Assets/Materials/Weapons/{name}Shaft", f"Assets/Materials/Weapons/{name}Tip"],
            "button": t.ref(e + "bg", "Button"), "buttonPurchase": t.ref(e + "buy"),
            "weaponSelectButton": t.ref(e, "WeaponSelectButton"), "image": t.ref(e + "icon", "Image"),
            "outline": t.ref(e + "outline", "Image"), "bg": t.ref(e + "bg", "Image"),
            "sprite": SPRITES + "Skin" + name,
        })
    shop_object = t.node("shop", "Shop", [
        comp("WeaponSelectManager",
             weaponTarget=t.ref("weaponTarget"), weaponSelectVisualizer=t.ref("preview", "WeaponSelectVisualizer"),
             weapons=weapons, unlockInterval=4,
             selectedOutlineColor=rgb((255, 200, 30)), selectedBgColor=rgb((255, 240, 170)),
             unlockedOutlineColor=rgb((70, 80, 110)), unlockedBGColor=rgb((200, 205, 225)),
             purchaseButtonColor=green, purchaseButtonColorDisabled=grey,
             weaponIconDisabledColor=rgb((25, 25, 35)), greenMaterial="Assets/Materials/Weapons/Green",
             untouchablePanel=t.ref("untouchable"), boxGroup=t.ref("boxGroup"), box=t.ref("box"),
             boxPercentText=t.ref("boxPercent", "Text"), boxImage=t.ref("boxFill", "Image"),
             boxEffect=t.ref("boxEffect"), rewardImage=t.ref("rewardImage", "Image"), boxPanel=t.ref("boxPanel"),
             boxPanelAdButtons=t.ref("boxAdButtons"), boxPanelFreeButtons=t.ref("boxFreeButtons"),
             boxPanelCloseButton=t.ref("boxClose"), prizeButtons=t.ref("prizeButtons"),
             prizeButtonsBox=t.ref("prizeButtonsBox"), boxFillText=t.ref("fillText", "Text"),
             prizeButtonsBoxOnlyCoin=t.ref("prizeButtonsBoxOnlyCoin"), coinProgrees=t.ref("coinCounter"),
             acceptSpawnPivot=t.ref("accept"), declineSpawnPivot=t.ref("decline"),
             keyProgressPanel=t.ref("keys"), keyGiftPanel=t.ref("chestPanel"), keyGiftAdButton=t.ref("moreKeys"),
             KeyGiftCloseButton=t.ref("chestClose"), keyGiftContinueButton=t.ref("chestContinue"),
             bestPrizeIndicators=t.ref("bestPrize"), bestPrizeImage=t.ref("bestPrizeImage", "Image"),
             keyParticle="Assets/Prefabs/UI/KeyIcon", keyAnimationTime=0.8,
             keySize=[[0, 1.0, 0, 2], [0.5, 1.6, 0, 0], [1, 1.0, -2, 0]]),
        comp("UIParticleManager", spawnTarget=t.ref("iconLayer"), settings=[{
            "prefab": "Assets/Prefabs/UI/CoinIcon", "startDelayRange": [0.0, 0.25],
            "growTime": 0.2, "growCurve": [[0, 0, 2, 2], [0.7, 1.2, 0, 0], [1, 1, 0, 0]],
            "afterGrowDelay": 0.15, "moveTime": 0.6,
            # Slow start, fast arrival.
            "moveCurve": [[0, 0, 0, 0], [1, 1, 2, 2]],
            "beforeShrinkDelay": 0.0, "shrinkTime": 0.15,
            "shrinkCurve": [[0, 0, 1, 1], [1, 1, 1, 1]]}]),
    ])
    preview = t.node("preview", "ShopPreview", [
        comp("WeaponSelectVisualizer", meshFilter=t.ref("preview", "MeshRenderer"),
             meshRenderer=t.ref("preview", "MeshRenderer"), cam=t.ref("previewCamera", "Camera"),
             previewImage=t.ref("previewPicture", "Image"), textureSize=400),
        comp("MeshRenderer", mesh="Assets/Meshes/Weapons/Classic",
             materials=["Assets/Materials/Weapons/ClassicShaft"]),
    ], [t.node("previewCamera", "PreviewCamera", [dict(comp("Camera", fieldOfView=30, clearFlags="SolidColor",
                                                             backgroundColor=rgb((40, 48, 80))), enabled=False)],
               position=[5.5, 1.2, 1.75], rotation=[12, -90, -35])],
        position=[0, -100, 0], rotation=[0, 0, 0])
    weapon_target = t.node("weaponTarget", "WeaponModel", [
        comp("MeshRenderer", mesh="Assets/Meshes/Weapons/Classic",
             materials=["Assets/Materials/Weapons/ClassicShaft", "Assets/Materials/Weapons/ClassicTip"]),
    ])
    canvas = t.node("canvas", "ShopCanvas", [
        comp("Canvas", referenceResolution=[1080, 1920], matchWidthOrHeight=0.5, sortingOrder=10),
        rect(None, stretch=True),
    ], [shop_button, shop_panel, victory, box_panel, chest, coins, keys, icons])
    root = t.node("root", "ShopAndRewards", [], [shop_object, preview, weapon_target, canvas])
    return t.resolve(root)


def icon(name, sprite, size):
    t = Tree()
    return t.resolve(t.node(None, name, [rect((size, size)), image(sprite)]))


def multiplier_bar():
    t = Tree()
    # Read from the throw view, far down the track: the label stands up on the
    # slab's far half facing the camera (a label lying flat shrinks to a smear
    # at that angle), big, in dark ink that reads on every colour of the row.
    # Its shadow is a pale copy a little larger just behind it, so the letters
    # get a heavy light rim (bold, and readable over dark ground too); it is
    # the label's child, so it shares the label's depth correction (the row
    # tool stretches the bar and corrects the label alone), and drawn first,
    # being the farther of the two.
    label_size = 0.23  # 0.92 m tall letters: big, yet clear of the next bar's label from the throw view
    shadow = t.node("shadow", "Shadow", [comp("TextMesh", text="1X", fontSize=40, characterSize=label_size,
                                              anchor="LowerCenter", color=[1, 1, 1, 0.85])],
                    position=[0.03, -0.04, 0.02], scale=[1.08, 1.08, 1])
    return t.resolve(t.node("bar", "MultiplierBar", [
        comp("BoxCollider", size=[4, 0.4, 1]),
        comp("CoinCollider", textMesh=t.ref("label", "TextMesh"), textMeshShadow=t.ref("shadow", "TextMesh"),
             matPrefab="Assets/Materials/World/MultiplierBar", multiplierAmount=1.0, color=WHITE),
    ], [
        t.node(None, "Slab", [comp("MeshRenderer", mesh="Assets/Meshes/World/Slab",
                                   materials=["Assets/Materials/World/MultiplierBar"])], scale=[4, 0.4, 1]),
        t.node("label", "Label", [comp("TextMesh", text="1X", fontSize=40, characterSize=label_size,
                                       anchor="LowerCenter", color=rgb((20, 24, 40)))],
               [shadow], position=[0, 0.2, 0.25]),
    ]))


def gradient_keys():
    # Cool to hot along the row: the far bars are the valuable ones. The row
    # tool samples at (i + 1) / amount, so the first bar already sits at 1/8 of
    # a row of eight: the blue holds until then, and every bar gets a hue of
    # its own.
    stops = [(0.0, (70, 140, 255)), (0.125, (70, 140, 255)), (0.4, (80, 215, 120)), (0.7, (255, 210, 50)),
             (1.0, (255, 64, 50))]
    return {"colors": [[tt] + rgb(c)[:3] for tt, c in stops], "alphas": [[0, 1], [1, 1]]}


def multiplier_row_fields(amount=6, size=2.0, step=0.5):
    """The row's authored fields: its bar template, bar depth, bar count, the
    multiplier step from bar to bar and the colour gradient. Levels copy them."""
    return {"prefab": "Assets/Prefabs/World/MultiplierBar", "size": size, "amount": amount,
            "multiplierIncrease": step, "colors": gradient_keys()}


def multiplier_row():
    t = Tree()
    # The bars themselves are made by the row tool (pellomar-edit, see
    # docs/shop.md), which is why main() leaves this file out.
    return t.resolve(t.node(None, "MultiplierRow", [comp("CoinController", **multiplier_row_fields())]))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--unbaked-row", metavar="FILE",
                        help="write only the multiplier row, before the row tool bakes it, to FILE")
    args = parser.parse_args()
    if args.unbaked_row:
        # The bake step's input: tools/shop/bake_multiplier_row.sh writes the
        # finished row to assets/, so running this script alone never strips it.
        with open(args.unbaked_row, "w") as f:
            json.dump({"format": 1, "root": multiplier_row()}, f, indent=1)
            f.write("\n")
        return
    for i, (name, shaft, tip, grip) in enumerate(SKINS):
        write(f"Materials/Weapons/{name}Shaft.json", {"shading": "Lit", "color": rgb(shaft)})
        write(f"Materials/Weapons/{name}Tip.json", {"shading": "Lit", "color": rgb(tip)})
        write(f"Meshes/Weapons/{name}.json", lance_mesh(*TIPS[i % len(TIPS)]))
    write("Materials/Weapons/Green.json", {"shading": "Unlit", "color": [0, 1, 0, 1]})
    write("Materials/World/MultiplierBar.json", {"shading": "Lit", "color": WHITE})
    write("Meshes/World/Slab.json", {"primitive": "Box"})
    write("Prefabs/UI/CoinIcon.json", {"format": 1, "root": icon("CoinIcon", "Coin", 80)})
    write("Prefabs/UI/KeyIcon.json", {"format": 1, "root": icon("KeyIcon", "Key", 110)})
    write("Prefabs/World/MultiplierBar.json", {"format": 1, "root": multiplier_bar()})
    write("Prefabs/UI/ShopAndRewards.json", {"format": 1, "root": shop_canvas()})
    print("the multiplier row (Prefabs/World/MultiplierRow.json) is written by its bake:"
          " tools/shop/bake_multiplier_row.sh (tools/make_content.sh runs it)")


if __name__ == "__main__":
    main()
