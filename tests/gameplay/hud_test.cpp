// The zone display, the haptics switch, the sound player, the power-up
// tutorial and the developer fall key, on the gameplay test scene.
#include "engine/audio/audio_source.h"
#include "engine/log/log.h"
#include "game/gameplay/audio_manager.h"
#include "game/gameplay/fall_controller.h"
#include "game/gameplay/hud_components.h"
#include "game/gameplay/power_up_tutorial.h"
#include "game/gameplay/settings_manager.h"
#include "gameplay_scene.h"

#include <gtest/gtest.h>

#include <array>

namespace gameplay_test {
namespace {

// Runs the smaller parts around a level on the GameplayScene and reads back colours, sprites,
// saved values, log lines, clip counts and the time scale. ZoneDisplay, Sounds and Tutorial are
// fixtures that create the objects the scene does not have and wire them up. They hold plain
// pointers to objects owned by the scene's world, so they must not be used after it. The order
// matters: ZoneDisplay goes between Build() and the first Step(), and Tutorial needs a scene that
// has been started.
const engine::Vec4 kDone{0, 1, 0, 1}, kCurrent{1, 1, 0, 1}, kToCome{0.3f, 0.3f, 0.3f, 1};

// No picture is loaded; the name is all the tests compare to tell which sprite was chosen.
std::shared_ptr<engine::Sprite> NamedSprite(std::string name) {
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = std::move(name);
  return sprite;
}

// Markers and pictures authored on the scene's zone display before it wakes.
struct ZoneDisplay {
  // Needs Build() to have created the information display, and must run before the first Step(),
  // because that frame already reads the lists and colours set here.
  explicit ZoneDisplay(GameplayScene& s) {
    game::InformationController& info = *s.info;
    engine::World& w = s.world();
    for (int z = 0; z < 7; ++z) {
      info.zoneSprites.emplace_back(std::string(), NamedSprite(fmt::format("zone{}", z)));
      info.bossSprites.emplace_back(std::string(), NamedSprite(fmt::format("boss{}", z)));
    }
    info.zoneImage = w.CreateObject("ZoneImage")->AddComponent<game::UiImage>();
    info.nextZoneImage = w.CreateObject("BossImage")->AddComponent<game::UiImage>();
    // The loop takes a reference, so the array itself is filled and the tests can look at the same
    // markers that the display paints.
    for (auto& marker : markers) {
      marker = w.CreateObject("Marker")->AddComponent<game::UiImage>();
      info.images.emplace_back(marker);
    }
    info.activeColor = kDone;
    info.currentColor = kCurrent;
    info.inactiveColor = kToCome;
  }
  std::array<game::UiImage*, 5> markers{};
};

TEST(ZoneDisplay, MarkersShowLevelsDoneTheCurrentOneAndThoseToCome) {
  struct Case {
    int savedLevel;
    int zone;
    std::array<engine::Vec4, 5> colours;
  };
  // With five levels to a zone, the zone is the saved level divided by 5 and the current marker is
  // the remainder. Level 7 gives zone 1 and marker 2, so markers 0 and 1 are done and 3 and 4 are
  // to come.
  const Case cases[] = {
      {0, 0, {kCurrent, kToCome, kToCome, kToCome, kToCome}},
      {4, 0, {kDone, kDone, kDone, kDone, kCurrent}},
      {7, 1, {kDone, kDone, kCurrent, kToCome, kToCome}},
      // A damaged save: a negative level reads as the first one.
      {-3, 0, {kCurrent, kToCome, kToCome, kToCome, kToCome}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.savedLevel);
    GameplayScene s;
    SeedNormalLevel(c.savedLevel);
    // Start() would run the first frame at once, before the markers exist, so building and
    // stepping are kept apart here.
    s.Build();
    ZoneDisplay display(s);
    s.Step();  // the first run refreshes the display
    EXPECT_EQ(s.info->refreshCount, 1);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(display.markers[i]->color, c.colours[i]) << "marker " << i;
    EXPECT_EQ(s.info->zoneImage->sprite()->name, fmt::format("zone{}", c.zone));
    EXPECT_EQ(s.info->nextZoneImage->sprite()->name, fmt::format("boss{}", c.zone));
  }
}

TEST(ZoneDisplay, AVictoryMovesTheCurrentMarkerOn) {
  GameplayScene s;
  SeedNormalLevel(4);
  s.Build();
  ZoneDisplay display(s);
  s.Step();
  s.manager->Victory();  // level 5 of zone 1 won: the first of zone 2 is next
  EXPECT_EQ(display.markers[0]->color, kCurrent);
  // Marker 4 was the current one before the victory. In the new zone it has to go back to the
  // colour for levels to come, which shows that the whole row is repainted.
  EXPECT_EQ(display.markers[4]->color, kToCome);
  EXPECT_EQ(s.info->zoneImage->sprite()->name, "zone1");
}

TEST(ZoneDisplay, ShortPictureListsCostOnlyThePicture) {
  GameplayScene s;
  SeedNormalLevel(12);  // zone 3
  s.Build();
  ZoneDisplay display(s);
  // Level 12 is in zone index 2 (12 / 5), but now only index 0 has a picture. The lookup has to
  // check the list's length, then carry on with the boss picture and the markers.
  s.info->zoneSprites.resize(1);
  // The capture has to exist before the step, since the warning is logged during that frame.
  engine::log::Capture log;
  s.Step();
  EXPECT_TRUE(log.Contains("no zoneSprites for zone 2"));
  EXPECT_EQ(s.info->zoneImage->sprite(), nullptr);
  EXPECT_EQ(s.info->nextZoneImage->sprite()->name, "boss2");
  EXPECT_EQ(display.markers[2]->color, kCurrent);
}

// --- the haptics switch -------------------------------------------------------

TEST(HapticsSwitch, ASavedOffOpensOffAndEachTapFlipsSavesAndLogs) {
  GameplayScene s;
  game::SaveLoad::SetInt("HapticSave", 1);
  s.Start();
  ASSERT_FALSE(GameplayManager::HapticsEnabled);

  engine::GameObject* screen = s.world().CreateObject("Settings");
  // The screen stays inactive while it is put together, so that the component first wakes with its
  // toggle already set.
  screen->SetActive(false);
  auto* settings = screen->AddComponent<game::SettingsManager>();
  engine::GameObject* mark = s.world().CreateObject("ToggleOn", &screen->transform());
  settings->toggle = mark;
  screen->SetActive(true);
  // The mark was created active, so it can only be off because the opening screen read the haptics
  // state.
  EXPECT_FALSE(mark->activeSelf()) << "the screen opens showing haptics off";

  struct Tap {
    bool on;
    int saved;
    const char* line;
  };
  // Haptics begin switched off, so the first tap turns them on and the second off again. The saved
  // value is the reverse of the state: on is 0 and off is 1.
  for (const Tap& t : {Tap{true, 0, "Haptics True"}, Tap{false, 1, "Haptics False"}}) {
    // A capture for each tap keeps the line of the first from satisfying the check of the second.
    engine::log::Capture log;
    settings->SetHaptics();
    EXPECT_EQ(GameplayManager::HapticsEnabled, t.on);
    EXPECT_EQ(mark->activeSelf(), t.on);
    EXPECT_EQ(game::SaveLoad::GetInt("HapticSave"), t.saved);
    EXPECT_TRUE(log.Contains(t.line));
  }
}

TEST(HapticsSwitch, IsBoundByNameForTheSwitchsButton) {
  // The registry is filled by this call, so the lookup works without a scene or a settings screen.
  game::RegisterHudComponents();
  EXPECT_NE(engine::MethodRegistry::Find("SettingsManager", "SetHaptics"), nullptr);
}

// --- sounds -------------------------------------------------------------------

struct Sounds {
  explicit Sounds(GameplayScene& s) {
    engine::GameObject* object = s.world().CreateObject("Audio");
    // The source is not handed to the manager; they share one object, and the counts in the tests
    // show that the manager plays through this source.
    source = object->AddComponent<engine::AudioSource>();
    audio = object->AddComponent<game::AudioManager>();
    auto load = [](const char* name) {
      std::string why;
      // The clips are the game's real files, read from the source tree. A clip that does not load
      // fails the test with the reader's own reason.
      auto clip = engine::AudioClip::LoadWav(std::string(PELLOMAR_SOURCE_DIR "/assets/Audio/") + name + ".wav", &why);
      EXPECT_TRUE(clip) << why;
      return engine::AssetRef<engine::AudioClip>(std::string("Assets/Audio/") + name, clip);
    };
    audio->glass = load("glass");
    audio->pike = load("pike");
    audio->coin = load("coin");
    audio->_throw = load("throw");
    audio->hit = load("hit");
  }
  void PlayAll() const {
    audio->PlayOnceGlass();
    audio->PlayOncePike();
    audio->PlayOnceCoin();
    audio->PlayOnceThrow();
    audio->PlayOnceHit();
  }
  engine::AudioSource* source = nullptr;
  game::AudioManager* audio = nullptr;
};

TEST(Sounds, EachEffectPlaysItsOwnClipOnceOverlappingTheRest) {
  GameplayScene s;
  Sounds sounds(s);
  ASSERT_EQ(game::AudioManager::Main(), sounds.audio);
  struct Case {
    // Pairs of member pointers tie each play method to the clip field it should use, so one loop
    // can check all five and two swapped clips would be noticed.
    void (game::AudioManager::*play)();
    engine::AssetRef<engine::AudioClip> game::AudioManager::*clip;
  };
  const Case cases[] = {{&game::AudioManager::PlayOnceGlass, &game::AudioManager::glass},
                        {&game::AudioManager::PlayOncePike, &game::AudioManager::pike},
                        {&game::AudioManager::PlayOnceCoin, &game::AudioManager::coin},
                        {&game::AudioManager::PlayOnceThrow, &game::AudioManager::_throw},
                        {&game::AudioManager::PlayOnceHit, &game::AudioManager::hit}};
  int played = 0;
  for (const Case& c : cases) {
    (sounds.audio->*c.play)();
    // The count goes up by exactly one for each call, so an effect neither stays silent nor plays
    // twice.
    EXPECT_EQ(sounds.source->oneShotCount(), ++played);
    EXPECT_EQ(sounds.source->lastOneShot(), (sounds.audio->*c.clip).asset);
  }
}

TEST(Sounds, NothingPlaysWhileSoundIsOffOrForAMissingClip) {
  GameplayScene s;
  Sounds sounds(s);
  sounds.audio->audioEnabled = false;
  sounds.PlayAll();
  EXPECT_EQ(sounds.source->oneShotCount(), 0);

  // Sound is switched on again so that the missing clip is now the one reason for silence; the
  // count is still 0 from the first half.
  sounds.audio->audioEnabled = true;
  sounds.audio->glass = {};
  sounds.audio->PlayOnceGlass();
  EXPECT_EQ(sounds.source->oneShotCount(), 0);
}

TEST(Sounds, ContentNamesClipsByResourcePath) {
  game::RegisterHudComponents();
  // This replaces the asset root for the whole process. A GameplayScene sets its own root when it
  // is constructed, so later scene tests are not affected.
  engine::Resources::SetRoot(PELLOMAR_SOURCE_DIR "/assets");
  for (const char* name : {"glass", "pike", "coin", "throw", "hit"}) {
    SCOPED_TRACE(name);
    engine::LoadErrors errors;
    auto clip = engine::Resources::Load<engine::AudioClip>(std::string("Assets/Audio/") + name, errors);
    ASSERT_TRUE(clip) << (errors.empty() ? "" : errors.Lines().front());
    // The bounds are loose on purpose: they catch an empty clip or a badly read length without
    // tying the test to the exact recordings.
    EXPECT_GT(clip->length(), 0.05f);
    EXPECT_LT(clip->length(), 2.0f);
  }
  engine::LoadErrors errors;
  // A missing clip gives a null result and an error that names it, so broken content can be traced
  // from the message.
  EXPECT_FALSE(engine::Resources::Load<engine::AudioClip>("Assets/Audio/missing", errors));
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.Lines().front().find("missing"), std::string::npos);
}

// --- the power-up tutorial ------------------------------------------------------

struct Tutorial {
  explicit Tutorial(GameplayScene& s, std::vector<game::PowerUpTutorial::Setting> stops) {
    engine::World& w = s.world();
    popup = s.manager->tutorialPowerUpController.get();
    // The scene authors the popup active. It is hidden first, because Paused() looks at it and
    // must begin as false.
    popup->gameObject().SetActive(false);
    engine::Transform& layout = popup->transform();
    // The backdrop is created before the buttons and so starts as the first child. Pointing at a
    // button therefore has to move both of them to the end.
    panel = w.CreateObject("Backdrop", &layout)->AddComponent<game::UiImage>();
    popup->panel = panel;
    for (int i = 0; i < 7; ++i) {
      buttons.push_back(w.CreateObject(fmt::format("PowerUp{}", i).c_str(), &layout)->AddComponent<game::UiImage>());
      popup->powerups.emplace_back(buttons.back());
      hands.push_back(w.CreateObject(fmt::format("Hand{}", i).c_str(), &layout));
      hands.back()->SetActive(false);
      popup->handAnimations.emplace_back(hands.back());
    }
    // New components do not wake while this object lives, so the stops are in place before the
    // tutorial's first run.
    engine::World::Construction construction(w);
    tutorial = w.CreateObject("PowerUpTutorial")->AddComponent<game::PowerUpTutorial>();
    tutorial->settings = std::move(stops);
  }
  // Both signs are required: a stopped clock without the popup would leave the player stuck, and a
  // popup without a stopped clock would not be a pause.
  bool Paused(GameplayScene& s) const { return s.world().time().timeScale() == 0.0f && popup->gameObject().activeSelf(); }
  // The popup points at `type`: its hand alone shows, and its button is drawn last, over the backdrop.
  void ExpectPointsAt(int type) const {
    for (size_t i = 0; i < hands.size(); ++i) EXPECT_EQ(hands[i]->activeSelf(), static_cast<int>(i) == type) << "hand " << i;
    const engine::Transform& layout = popup->transform();
    // Later children are drawn over earlier ones. With the backdrop second to last it covers the
    // other buttons, and the chosen one stays clear on top.
    EXPECT_EQ(layout.GetChild(layout.childCount() - 1), &buttons[static_cast<size_t>(type)]->transform());
    EXPECT_EQ(layout.GetChild(layout.childCount() - 2), &panel->transform());
  }
  game::TutorialPowerUpController* popup = nullptr;
  game::UiImage* panel = nullptr;
  std::vector<game::UiImage*> buttons;
  std::vector<engine::GameObject*> hands;
  game::PowerUpTutorial* tutorial = nullptr;
};

TEST(PowerUpTutorial, PausesOnceAtEachStopThenStopsChecking) {
  GameplayScene s;
  s.Start();
  Tutorial t(s, {{20.0f, 1}, {60.0f, 2}});
  engine::Transform& player = s.player->transform();
  player.SetPosition(engine::Vec3(0, 0, 19.9f));
  s.Step();
  EXPECT_FALSE(t.Paused(s));

  // A stop fires at its exact distance, not only beyond it: 19.9 did nothing and 20.0 pauses.
  player.SetPosition(engine::Vec3(0, 0, 20.0f));
  s.Step();
  ASSERT_TRUE(t.Paused(s));
  t.ExpectPointsAt(1);
  s.manager->SetPowerUp(1);  // the popup's button
  EXPECT_FALSE(t.Paused(s));
  EXPECT_EQ(s.world().time().timeScale(), 1.0f);
  EXPECT_FALSE(t.popup->gameObject().activeSelf());
  // The player still stands at the first stop during these frames, so this would pause again if
  // the tutorial had not moved on to the next setting.
  s.driver().StepFrames(3);
  EXPECT_FALSE(t.Paused(s)) << "the first stop fires once";

  player.SetPosition(engine::Vec3(0, 0, 61.0f));
  s.Step();
  ASSERT_TRUE(t.Paused(s));
  t.ExpectPointsAt(2);
  s.manager->SetPowerUp(2);
  EXPECT_FALSE(t.tutorial->enabled()) << "past the last stop it switches itself off";
  // The player is far beyond both stops here, which would pause the game again if either were
  // still compared with the distance.
  player.SetPosition(engine::Vec3(0, 0, 200.0f));
  s.driver().StepFrames(3);
  EXPECT_FALSE(t.Paused(s));
}

// Both stops passed at once: one fires per frame, the second on the next
// frame while the game is still paused, and the popup then points at it.
TEST(PowerUpTutorial, TwoStopsPassedAtOnceFireOnConsecutivePausedFrames) {
  GameplayScene s;
  s.Start();
  Tutorial t(s, {{20.0f, 1}, {60.0f, 3}});
  s.player->transform().SetPosition(engine::Vec3(0, 0, 70.0f));
  s.Step();
  ASSERT_TRUE(t.Paused(s));
  t.ExpectPointsAt(1);
  // One frame handles one stop even though 70 is past both 20 and 60, so the index stands at 1 and
  // not 2.
  EXPECT_EQ(t.tutorial->settingIndex, 1);
  // The time scale is 0 during this step. The tutorial's check still runs, since it depends on the
  // player's position and not on game time passing.
  s.Step();
  ASSERT_TRUE(t.Paused(s));
  t.ExpectPointsAt(3);
  // The index now equals the number of stops, which is the condition under which the tutorial
  // switches itself off.
  EXPECT_EQ(t.tutorial->settingIndex, 2);
  EXPECT_FALSE(t.tutorial->enabled());
}

TEST(PowerUpTutorial, RealTimeGoesOnWhileTheGamePauses) {
  GameplayScene s;
  s.Start();
  // A stop at distance 0 is reached where the player begins, so the first frame pauses without
  // moving anyone.
  Tutorial t(s, {{0.0f, 1}});
  s.Step();
  ASSERT_TRUE(t.Paused(s));
  const float gameTime = s.world().time().time();
  const float realTime = s.world().time().unscaledTime();
  s.driver().StepFrames(30);
  // Exact equality is right here: at a time scale of 0 a frame adds nothing to game time, while
  // the unscaled clock must gain more than 0.4 seconds over the thirty frames.
  EXPECT_EQ(s.world().time().time(), gameTime);
  EXPECT_GT(s.world().time().unscaledTime(), realTime + 0.4f);
}

TEST(PowerUpTutorial, AStopNamingNoButtonStillPausesForAChoice) {
  GameplayScene s;
  s.Start();
  // The buttons run from 0 to 6, so 42 has none. The tutorial must check the range before it uses
  // the number as an index.
  Tutorial t(s, {{0.0f, 42}});
  engine::log::Capture log;
  s.Step();
  EXPECT_TRUE(t.Paused(s));
  EXPECT_TRUE(log.Contains("no power-up button 42"));
  // With no button to point at, the hands all stay hidden, but the popup is open and the player
  // can still choose.
  for (engine::GameObject* hand : t.hands) EXPECT_FALSE(hand->activeSelf());
}

// --- the developer key -----------------------------------------------------------

TEST(FallKey, PressingDWakesTheJointTarget) {
  GameplayScene s;
  s.Start();
  engine::GameObject* target = s.world().CreateObject("Joint");
  target->SetActive(false);
  auto* fall = s.world().CreateObject("Fall")->AddComponent<game::FallController>();
  fall->jointTarget = target;
  // Another key is tried first to show that the target reacts to D and not to just any key press.
  s.driver().Key(engine::Key::A, true);
  s.Step();
  EXPECT_FALSE(target->activeSelf());
  s.driver().Key(engine::Key::D, true);
  s.Step();
  EXPECT_TRUE(target->activeSelf());
}

}  // namespace
}  // namespace gameplay_test
