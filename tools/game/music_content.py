"""The music of the main scene: the MusicController with its loops and stings
(composed by tools/audio/make_music.py), and the MUSIC switch of the settings
screen, the top row above SOUND and VIBRATION."""

MUSIC = "Assets/Audio/Music/"
ZONE_TRACKS = 7       # one loop per planned zone; zones past the last wrap round
FADE_SECONDS = 1.2    # each way, across a change of track
STING_SECONDS = 2.2   # the stings' length: the music dips for as long
MUSIC_VOLUME = 0.6    # under the sound effects, which are the game's feedback
SWITCH_ROW = 380      # canvas units: SOUND's row is 240, the rows stand 140 apart
TITLE_ROW = 540


def author(m, ids, objects):
    """`m` is the scene generator's module, for its node helpers."""
    hud = {o["name"]: o for o in objects}["Canvas"]
    objects.append(m.obj(ids, "Music", [m.comp(
        "MusicController", menuTrack=MUSIC + "Menu",
        zoneTracks=[MUSIC + f"Zone{i + 1}" for i in range(ZONE_TRACKS)],
        victorySting=MUSIC + "Victory", defeatSting=MUSIC + "Defeat",
        fadeSeconds=FADE_SECONDS, stingSeconds=STING_SECONDS, musicVolume=MUSIC_VOLUME)]))

    panel = m.find_node(hud, "SettingsPanel")
    settings = m.component_of(panel, "SettingsManager")["fields"]
    target = {"id": panel["id"], "component": "SettingsManager"}
    green, track = m.rgb((60, 190, 90)), m.rgb((70, 72, 86))
    m.set_rect(m.find_node(panel, "Title"), pos=(0, TITLE_ROW))
    # Opaque: opened from the pause menu, the menu's title would show through the new top row.
    m.component_of(panel, "Image")["fields"]["color"] = m.rgb((20, 24, 40))
    music_on = m.obj(ids, "MusicOn", [m.rect((180, 110), (270, SWITCH_ROW)), m.image("Panel", green)])
    music_switch = m.button(ids, "MusicSwitch", "ON", (180, 110), (270, SWITCH_ROW), m.rgb((0, 0, 0), 0.01),
                            [(target, "SetMusic", None)], label_size=50)
    at = panel["children"].index(m.find_node(panel, "SoundLabel"))
    panel["children"][at:at] = [
        m.obj(ids, "MusicLabel", [m.rect((500, 100), (-150, SWITCH_ROW)), m.text("MUSIC", 60, m.WHITE, "MiddleLeft")]),
        m.obj(ids, "MusicTrack", [m.rect((180, 110), (270, SWITCH_ROW)), m.image("Panel", track)]),
        music_on, music_switch]
    settings["musicToggle"] = music_on["id"]
    settings["musicState"] = {"id": m.find_node(music_switch, "Label")["id"], "component": "Text"}
