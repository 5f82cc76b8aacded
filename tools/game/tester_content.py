"""The hidden tester panel of the main scene, and the banner frame that is
kept across scene loads.

The panel lies on a canvas of its own above every other screen, hidden. Five
quick taps on the start screen's "DRAG TO AIM YOUR POLE" line open it: a
player taps that line once at most, a tester on purpose. The panel's
BruskPanelController sits on the canvas, which is always active, so a scene
reload builds it again and its switches return to their defaults at once.

Layout, in the 1080 x 1920 reference (the canvas fits it to any portrait
screen): the switches as a grid of labelled toggles, each with a check mark;
then rows of level buttons (tutorial, zone, other levels), of skins and of
power-ups, and of enemy kinds; reset and close in the title row.
"""

ROW_HEIGHT = 105   # a picker row; rows stand ROW_STEP apart
ROW_STEP = 115  # close enough that every row fits with the seven zones' level lines
LEVELS_PER_LINE = 12  # the level row's buttons wrap onto lines LEVEL_LINE apart
LEVEL_LINE = 72
PANEL_ORDER = 20   # above the HUD (0) and the shop (10)
BANNER_ORDER = 1

SWITCHES = [  # label, method, check mark field
    ("GREEN SCREEN", "OnPressGreenScreen", "greenScreenToggle"),
    ("GREEN WEAPON", "OnPressGreenWeapon", "greenWeaponToggle"),
    ("ENEMY COLOUR", "OnPressEnemyColor", "enemyColorToggle"),
    ("PLAY ADS", "OnPressCanPlayAds", "canPlayAdsToggle"),
    ("AD BUTTONS", "OnPressDisplayAdButtons", "displayAdButtonsToggle"),
    ("GLASS SLOW", "OnPressDestroyGlassSlow", "destroyGlassSlowToggle"),
    ("GLASS ROOF", "OnPressRoofIsGlass", "roofIsGlassToggle"),
    ("BREAK WALLS", "OnPressDestroyWall", "destroyWallToggle"),
    ("DROP THINGS", "OnPressCanDropObjects", "canDropObjectsToggle"),
]
# Rows of numbered pickers bound straight to one panel operation.
ENEMY_ROWS = [("BASIC", "SetBasicEnemyIndex", 4), ("RUNNER", "SetRunnerEnemyIndex", 4),
              ("ENEMY ARMS", "SetEnemyWeapon", 3), ("KINGPIN", "SetKingpinEnemyIndex", 3)]
SKY = "Assets/Materials/World/Sky"
GREEN_SKY = "Assets/Materials/World/GreenScreen"


def sky_materials(scene_settings):
    """The normal sky as the scene draws it, and the plain green one."""
    return {
        "Sky": {"shading": "Unlit", "color": scene_settings["skyTop"],
                "colors": {"_SkyTop": scene_settings["skyTop"], "_SkyBottom": scene_settings["skyBottom"]}},
        "GreenScreen": {"shading": "Unlit", "color": "#00b140ff",
                        "colors": {"_SkyTop": "#00b140ff", "_SkyBottom": "#00b140ff"}},
    }


def _label(g, ids, value, size, pos, width=240, align="MiddleLeft"):
    return g.obj(ids, "Label", [g.rect((width, 90), pos), g.text(value, size, g.WHITE, align)])


def _picker_row(g, ids, name, title, y, labels, action, width=130, step=145, x0=-220, colour=None, size=40,
                per_line=None, height=ROW_HEIGHT):
    """A titled row; its buttons are the only children of their list, so a
    button's number is its place in the row. With `per_line`, the buttons wrap
    onto lines `height` apart, going down from the row's top line."""
    colour = colour or g.rgb((70, 80, 110))
    per_line = per_line or max(1, len(labels))
    buttons = [g.button(ids, f"{name}{i}", label, (width, height), (x0 + step * (i % per_line), -height * (i // per_line)),
                        colour, action(i), label_size=size) for i, label in enumerate(labels)]
    row = g.obj(ids, name, [g.rect((1060, ROW_HEIGHT), (0, y))], [
        _label(g, ids, title, 34, (-420, 0), width=210),
        g.obj(ids, "List", [g.rect((1060, ROW_HEIGHT))], buttons),
    ])
    return row, buttons


def _replay_row(g, ids, me, y):
    """The "save replay" button, and the label that says where the file went."""
    button = g.button(ids, "SaveReplay", "SAVE REPLAY", (340, ROW_HEIGHT), (-350, 0), g.rgb((40, 120, 170)),
                      [(me, "OnPressSaveReplay", None)], label_size=34)
    note = _label(g, ids, "", 30, (180, 0), width=640)
    row = g.obj(ids, "Replay", [g.rect((1060, ROW_HEIGHT), (0, y))], [button, note])
    return row, note["id"]


def tester_canvas(g, ids, objects):
    by_name = {o["name"]: o for o in objects}
    hud, shop = by_name["Canvas"], by_name["ShopAndRewards"]
    gm = g.component_of(by_name["Gameplay"], "GameplayManager")["fields"]
    canvas_id, panel_id = ids.take(), ids.take()
    me = {"id": canvas_id, "component": "BruskPanelController"}
    dark, green, gold, grey = g.rgb((14, 18, 32)), g.rgb((60, 190, 90)), g.rgb((250, 190, 40)), \
        g.rgb((120, 120, 130))

    # The switches: three columns of toggles, the check mark at each one's left.
    toggles, marks = [], {}
    for i, (label, method, field) in enumerate(SWITCHES):
        col, row = i % 3, i // 3
        node = g.button(ids, "Toggle" + method[len("OnPress"):], label, (340, 110),
                        (-350 + 350 * col, 680 - 130 * row), g.rgb((50, 58, 90)), [(me, method, None)],
                        label_size=34)
        node["children"][0]["components"][0] = g.rect((260, 110), (35, 0))
        mark = g.obj(ids, "Check", [g.rect((44, 44), (-135, 0)), g.image("Panel", green)])
        node["children"].append(mark)
        marks[field] = mark["id"]
        toggles.append(node)

    levels = [r["refName"] for r in gm["tutorialLevels"]]
    zone_levels = [r["refName"] for z in gm["zones"] for r in z["levels"]]
    others = [r["refName"] for r in gm["levelsCPI"]]

    rows = []
    y = 290
    for name, title, records, kind, labels in (
            ("TutorialLevels", "TUTORIAL", levels, "TutorialLevel", [f"T{i + 1}" for i in range(len(levels))]),
            ("Levels", "LEVEL", zone_levels, "Level", [str(i + 1) for i in range(len(zone_levels))]),
            ("OtherLevels", "OTHER", others, "OtherLevel", [n.split()[-1].upper() for n in others])):
        width, step, size = (130, 145, 40) if kind != "OtherLevel" else (220, 235, 36)
        # Seven zones of levels: twelve buttons a line, on lines of their own.
        wrap = dict(per_line=LEVELS_PER_LINE, height=LEVEL_LINE) if len(labels) > 5 else {}
        if wrap:
            width, step, size = 62, 68, 28
        row, buttons = _picker_row(g, ids, name, title, y, labels, lambda i: [], width, step,
                                   -255 if wrap else -220 if kind != "OtherLevel" else -175, size=size, **wrap)
        for b in buttons:
            b["components"].append(g.comp("SetLevelButton", type=kind))
            b["components"][2]["fields"]["onClick"] = [{"target": {"id": b["id"], "component": "SetLevelButton"},
                                                        "method": "SetLevel"}]
        rows.append(row)
        y -= ROW_STEP
        if wrap:
            y -= LEVEL_LINE * ((len(labels) - 1) // LEVELS_PER_LINE)
    skins = len(g.component_of(g.find_node(shop, "Shop"), "WeaponSelectManager")["fields"]["weapons"])
    row, buttons = _picker_row(g, ids, "Skins", "SKIN", y, [str(i + 1) for i in range(skins)], lambda i: [],
                               110, 125, -225)
    for b in buttons:
        b["components"].append(g.comp("SetLevelButton", type="Weapon"))
        b["components"][2]["fields"]["onClick"] = [{"target": {"id": b["id"], "component": "SetLevelButton"},
                                                    "method": "SetLevel"}]
    rows.append(row)
    y -= ROW_STEP
    power_names = [n[:6] for n in g.POWER_UP_NAMES]
    row, _ = _picker_row(g, ids, "PowerUps", "POWER", y, power_names, lambda i: [(me, "SetWeapon", i)],
                         106, 113, -230, size=24)
    rows.append(row)
    y -= ROW_STEP
    for name, method, count in ENEMY_ROWS:
        row, _ = _picker_row(g, ids, name.title().replace(" ", ""), name, y, [str(i) for i in range(count)],
                             lambda i, m=method: [(me, m, i)], 110, 125, -225)
        rows.append(row)
        y -= ROW_STEP

    title_row = [
        g.obj(ids, "Title", [g.rect((500, 120), (0, 820)), g.text("TESTER", 80, gold)]),
        g.button(ids, "Reset", "RESET", (240, 110), (-380, 820), g.rgb((225, 70, 60)), [], label_size=40),
        g.button(ids, "Close", "CLOSE", (240, 110), (380, 820), grey, [(panel_id, "SetActive", False)],
                 label_size=40),
    ]
    reset = title_row[1]
    reset["components"].append(g.comp("ResetButton"))
    reset["components"][2]["fields"]["onClick"] = [{"target": {"id": reset["id"], "component": "ResetButton"},
                                                    "method": "ResetScene"}]

    panel = {"id": panel_id, "name": "TesterPanel", "active": False,
             "components": [g.rect(stretch=True), g.image(None, dark, raycast=True)],
             "children": title_row + [g.obj(ids, "Switches", [g.rect((1080, 420), (0, 0))], toggles)] + rows}
    # The toggles sit in a group of their own: their places are absolute.
    panel["children"][3]["components"] = [g.rect(stretch=True)]

    shop_canvas = g.find_node(shop, "ShopCanvas")
    fields = dict(skybox=SKY, greenBox=GREEN_SKY,
                  boxPanelWatchAdButton=g.find_node(g.find_node(shop_canvas, "BoxPanel"), "Open")["id"],
                  prizeWatchAdButton=g.find_node(g.find_node(shop_canvas, "PrizeButtons"), "ClaimTriple")["id"],
                  deathWatchAdButton=g.find_node(hud, "ReviveButton")["id"], **marks)
    canvas = {"id": canvas_id, "name": "TesterCanvas", "components": [
        g.comp("Canvas", referenceResolution=[1080, 1920], matchWidthOrHeight=0.5, sortingOrder=PANEL_ORDER,
               screenMatchMode="Expand"),
        g.rect(stretch=True), g.comp("BruskPanelController", **fields)], "children": [panel]}
    _slice_pictures(g, canvas)

    # The hidden way in: a clear button over the start screen's hint line.
    hint = g.find_node(hud, "Hint")
    opener_id = ids.take()
    hint.setdefault("children", []).append({
        "id": opener_id, "name": "TesterOpener", "components": [
            g.rect(stretch=True), g.image(None, [0, 0, 0, 0], raycast=True),
            g.comp("Button", onClick=[{"target": {"id": opener_id, "component": "TesterPanelOpener"},
                                       "method": "Tap"}]),
            g.comp("TesterPanelOpener", taps=5, withinSeconds=2.0,
                   onOpen=[{"target": panel_id, "method": "SetActive", "argument": True}])]})

    # Made last, so the scene's other objects keep their ids.
    replay_row, replay_note = _replay_row(g, ids, me, y)
    _slice_pictures(g, replay_row)
    panel["children"].append(replay_row)
    g.component_of(canvas, "BruskPanelController")["fields"]["replayNote"] = replay_note
    return canvas


def _slice_pictures(g, canvas):
    """Rounded pictures keep their round ends however long the button."""
    for node in g.walk(canvas):
        for c in node.get("components", []):
            f = c.get("fields", {})
            if c["type"] == "Image" and f.get("sprite") in g.SLICED and f.get("type", "Simple") == "Simple":
                border, scale = g.SLICED[f["sprite"]]
                f.update(type="Sliced", spriteBorder=[border] * 4, borderScale=scale)


def keep_banner_frame(g, ids, objects):
    """Moves the banner's frame picture and its BannerFrame onto a root canvas
    of their own: only a root object can be kept across scene loads. The HUD
    keeps the banner area itself, which the gameplay manager hides once ads
    are off."""
    hud = next(o for o in objects if o["name"] == "Canvas")
    area = g.find_node(hud, "BannerFrame")
    frame = g.find_node(area, "Frame")
    area["children"].remove(frame)
    banner = g.component_of(area, "BannerFrame")
    area["components"].remove(banner)
    holder = {"id": ids.take(), "name": "Area", "components": [g.component_of(area, "RectTransform")],
              "children": [frame]}
    holder["components"] = [dict(holder["components"][0])]
    return {"id": ids.take(), "name": "BannerFrame", "components": [
        g.comp("Canvas", referenceResolution=[1080, 1920], matchWidthOrHeight=0.5, sortingOrder=BANNER_ORDER,
               screenMatchMode="Expand"),
        g.rect(stretch=True), banner], "children": [holder]}


def author(g, ids, objects):
    """Adds the tester panel and the kept banner frame to the scene's objects."""
    objects.append(keep_banner_frame(g, ids, objects))
    objects.append(tester_canvas(g, ids, objects))
