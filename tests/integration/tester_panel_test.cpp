// The tester panel as the shipped main scene has it, used through the
// pointer: the hidden control opens it, its pickers jump between levels, its
// switches keep their check marks in line, its reset reloads the scene, and
// the command line's staging script runs the same operations.
#include "engine/app/headless_driver.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/app/game_app.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/monetisation/banner_frame.h"
#include "game/player/player_controller.h"
#include "game/replay/session_recorder.h"
#include "game/shop/weapon_select_manager.h"
#include "game/tester/brusk_panel_controller.h"
#include "game/tester/tester_panel_opener.h"
#include "shipped_scene_test.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace integration_test {
namespace {

using game::BruskPanelController;
using game::GameplayManager;

// Drives the shipped main scene headlessly and reads the results from scene objects, from the
// static switches of BruskPanelController and from GameplayManager. A test calls Load first,
// because lookups by path need the scene in place, and then OpenPanel if it taps panel controls,
// because TapOn insists that its target is on show. Other tests call panel operations directly or
// through RunTesterScript, which needs no open panel. The switches and level counters are statics,
// so they outlive a scene; scene objects do not, and a test that replaces a level or the scene
// must look them up again.
constexpr const char* kPanel = "TesterCanvas/TesterPanel";
constexpr const char* kOpener = "Canvas/StartGroup/Hint/TesterOpener";

class TesterPanel : public ShippedSceneTest {
 protected:
  TesterPanel() : ShippedSceneTest("pellomar-tester") {}

  // Corners 0 and 2 are diagonal, so their average is the middle: (100, 200) and (300, 260) give
  // (200, 230). The object must have a RectTransform, since the pointer is used unchecked.
  engine::Vec2 Centre(engine::GameObject& go) const {
    engine::Vec3 corners[4];
    go.GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    return engine::Vec2((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f);
  }
  // A tap through the pointer on the middle of the object at `path`.
  void TapOn(const std::string& path) {
    engine::GameObject* go = At(path);
    ASSERT_NE(go, nullptr) << path;
    // Checks the whole parent chain, because a control under a hidden panel can still have its own
    // flag set. A failed assertion leaves only this helper; the calling test carries on.
    ASSERT_TRUE(go->activeInHierarchy()) << path << " is not on show";
    driver_.Tap(Centre(*go));
    // Runs a further frame after the tap. Tests that place a level or reload the scene step once
    // more themselves before looking at the result.
    driver_.Step();
  }
  void OpenPanel() {
    // Each tap goes through TapOn and so costs frames; the five must still fall close enough
    // together for the opener to count them as one series.
    for (int i = 0; i < 5; ++i) TapOn(kOpener);
    ASSERT_TRUE(At(kPanel)->activeSelf()) << "five quick taps on the hint open the panel";
  }
  std::string PanelAt(const std::string& part) { return std::string(kPanel) + "/" + part; }
  // The placeholder for a missing manager or level makes a name comparison fail with readable text
  // instead of a null dereference.
  std::string CurrentLevelName() {
    GameplayManager* manager = GameplayManager::Main();
    engine::GameObject* level = manager ? manager->CurrentLevel() : nullptr;
    return level ? level->name() : "<none>";
  }
  // False also means no manager, no level or no child named "Buildings", so the jump test checks
  // the level's name as well before expecting the buildings to be hidden.
  bool BuildingsShown() {
    GameplayManager* manager = GameplayManager::Main();
    engine::GameObject* level = manager ? manager->CurrentLevel() : nullptr;
    engine::Transform* buildings = level ? level->transform().Find("Buildings") : nullptr;
    return buildings && buildings->gameObject().activeSelf();
  }
};

TEST_F(TesterPanel, TheHiddenControlOpensThePanelThatJumpsToAnOtherLevelFlipsGreenScreenAndResetsTheScene) {
  Load();
  ASSERT_FALSE(At(kPanel)->activeSelf());
  // Taken before the reset so the end of the test can tell that the same frame was kept. A
  // reloaded scene that brought its own would show up as a different Kept() or as a count of two.
  const engine::Ref<game::BannerFrame> frame(game::BannerFrame::Kept());
  OpenPanel();

  TapOn(PanelAt("OtherLevels/List/OtherLevels0"));
  driver_.Step();
  EXPECT_EQ(CurrentLevelName(), "Long Straight");
  EXPECT_EQ(GameplayManager::Main()->lastLevelType, GameplayManager::LevelType::Other);
  EXPECT_TRUE(BuildingsShown());

  TapOn(PanelAt("Switches/ToggleGreenScreen"));
  driver_.Step();
  engine::World& w = driver_.world();
  EXPECT_TRUE(BruskPanelController::IsGreenScreen);
  EXPECT_TRUE(At(PanelAt("Switches/ToggleGreenScreen/Check"))->activeSelf());
  EXPECT_EQ(w.settings().skyMaterial, "Assets/Materials/World/GreenScreen");
  EXPECT_FALSE(w.settings().fog);
  EXPECT_EQ(CurrentLevelName(), "Long Straight") << "the other level is placed again";
  EXPECT_FALSE(BuildingsShown());

  // A Ref turns false once its object is destroyed, which is how the test sees that the old scene
  // went; a raw pointer could not show it.
  const engine::Ref<GameplayManager> oldManager(GameplayManager::Main());
  TapOn(PanelAt("Reset"));
  driver_.Step();
  EXPECT_FALSE(oldManager) << "the old scene is gone";
  EXPECT_FALSE(BruskPanelController::IsGreenScreen);
  EXPECT_FALSE(At(kPanel)->activeSelf());
  EXPECT_FALSE(At(PanelAt("Switches/ToggleGreenScreen/Check"))->activeSelf());
  EXPECT_TRUE(w.settings().fog);
  EXPECT_EQ(w.settings().skyMaterial, "");
  // The jump to "Long Straight" must not have touched the saved progress, which in this new save
  // is still at the first tutorial level.
  EXPECT_EQ(CurrentLevelName(), "Tutorial 1") << "the saved progress is played again";
  EXPECT_TRUE(BuildingsShown());
  EXPECT_EQ(game::BannerFrame::Kept(), frame.get());
  EXPECT_EQ(w.FindObjectsOfType<game::BannerFrame>(true).size(), 1u);
}

TEST_F(TesterPanel, GreenScreenPressedTwiceBringsBackTheSkyTheFogAndTheBuildingsAndReloadsTheLevelEachTime) {
  Load();
  OpenPanel();
  engine::World& w = driver_.world();
  for (int press = 1; press <= 2; ++press) {
    // The level has the same name before and after a press, so only a Ref to the old object,
    // turned false, proves that it was placed again.
    const engine::Ref<engine::GameObject> before(GameplayManager::Main()->CurrentLevel());
    TapOn(PanelAt("Switches/ToggleGreenScreen"));
    driver_.Step();
    EXPECT_FALSE(before) << "press " << press << " placed the level again";
    EXPECT_EQ(CurrentLevelName(), "Tutorial 1");
  }
  EXPECT_FALSE(BruskPanelController::IsGreenScreen);
  // The zone's own sky again: its colours, drawn without the green material.
  EXPECT_EQ(w.settings().skyMaterial, "");
  // Compared exactly, channel by channel: 0x3f is 63, so red is 63/255, about 0.247; green is
  // 134/255 and blue 232/255.
  EXPECT_EQ(w.settings().skyTop, engine::Vec4(0x3f / 255.0f, 0x86 / 255.0f, 0xe8 / 255.0f, 1.0f));
  EXPECT_TRUE(w.settings().fog);
  EXPECT_TRUE(BuildingsShown());
  EXPECT_FALSE(At(PanelAt("Switches/ToggleGreenScreen/Check"))->activeSelf());
}

TEST_F(TesterPanel, FourTapsOrSlowTapsDoNotOpenIt) {
  Load();
  for (int i = 0; i < 4; ++i) TapOn(kOpener);
  EXPECT_FALSE(At(kPanel)->activeSelf());
  // If the four earlier taps still counted after this wait, the next one would be the fifth and
  // open the panel. Instead the opener must report a count of 1.
  driver_.StepSeconds(2.5f);
  TapOn(kOpener);
  EXPECT_FALSE(At(kPanel)->activeSelf()) << "the count starts again after a pause";
  EXPECT_EQ(On<game::TesterPanelOpener>(kOpener)->tapsCounted(), 1);
}

// Pairs a switch's object name with the address of its static flag, so the loop reads the live
// value after each press.
struct SwitchCase {
  const char* toggle;
  bool* value;
};

TEST_F(TesterPanel, EverySwitchFlipsAndItsCheckMarkFollowsAfterEachPress) {
  Load();
  OpenPanel();
  const SwitchCase cases[] = {
      {"ToggleGreenScreen", &BruskPanelController::IsGreenScreen},
      {"ToggleGreenWeapon", &BruskPanelController::IsGreenWeapon},
      {"ToggleEnemyColor", &BruskPanelController::CanEnemiesChangeColor},
      {"ToggleCanPlayAds", &BruskPanelController::CanPlayAds},
      {"ToggleDisplayAdButtons", &BruskPanelController::displayAdButtons},
      {"ToggleDestroyGlassSlow", &BruskPanelController::destroyGlassSlow},
      {"ToggleRoofIsGlass", &BruskPanelController::roofIsGlass},
      {"ToggleDestroyWall", &BruskPanelController::canDestroyWall},
      {"ToggleCanDropObjects", &BruskPanelController::CanDropObjects},
  };
  for (const SwitchCase& c : cases) {
    const std::string toggle = PanelAt(std::string("Switches/") + c.toggle);
    // The starting value is read, not assumed, because the defaults differ: advertisements start
    // on, the green screen off.
    const bool before = *c.value;
    // Two presses per switch: one that starts true must go false, then true. That also leaves each
    // flag as it was found before the next case begins.
    for (bool expected : {!before, before}) {
      TapOn(toggle);
      EXPECT_EQ(*c.value, expected) << c.toggle;
      EXPECT_EQ(At(toggle + "/Check")->activeSelf(), expected) << c.toggle;
    }
  }
}

TEST_F(TesterPanel, TurningAdButtonsOffHidesTheThreeAdvertisementButtonsAndOnShowsThem) {
  Load();
  // The controller sits on the canvas, not on the panel that gets switched off, so it can be used
  // here without opening the panel.
  auto* panel = On<BruskPanelController>("TesterCanvas");
  ASSERT_NE(panel, nullptr);
  const engine::GameObject* buttons[] = {panel->boxPanelWatchAdButton.get(), panel->prizeWatchAdButton.get(),
                                         panel->deathWatchAdButton.get()};
  for (const engine::GameObject* b : buttons) ASSERT_NE(b, nullptr);
  panel->OnPressDisplayAdButtons();
  // Reads each button's own flag, so the answer does not depend on whether the screen that holds
  // the button is on show.
  for (const engine::GameObject* b : buttons) EXPECT_FALSE(b->activeSelf()) << b->name();
  panel->OnPressDisplayAdButtons();
  for (const engine::GameObject* b : buttons) EXPECT_TRUE(b->activeSelf()) << b->name();
}

TEST_F(TesterPanel, TheFourthLevelButtonOpensLevelIndexThreeAndTheListsCoverEveryLevelSkinAndPowerUp) {
  Load();
  GameplayManager* manager = GameplayManager::Main();
  // Counts the buttons laid out under a list, to be compared with the data each list stands for; a
  // level or skin added without its button makes the numbers differ.
  auto count = [&](const std::string& list) { return At(PanelAt(list + "/List"))->transform().childCount(); };
  EXPECT_EQ(count("TutorialLevels"), manager->tutorialLevels.size());
  EXPECT_EQ(count("Levels"), manager->zones.size() * GameplayManager::zonesLevelCount);
  EXPECT_EQ(count("OtherLevels"), manager->levelsCPI.size());
  EXPECT_EQ(count("Skins"), game::WeaponSelectManager::Main()->weapons.size());
  EXPECT_EQ(count("PowerUps"), static_cast<size_t>(BruskPanelController::kPowerUpCount));

  OpenPanel();
  // Button names count from zero while level names count from one: Levels3 sets level index 3,
  // which is the level named "Level 4".
  TapOn(PanelAt("Levels/List/Levels3"));
  driver_.Step();
  EXPECT_EQ(GameplayManager::level, 3);
  // Jumping to a normal level also moves the tutorial counter to its end.
  EXPECT_EQ(GameplayManager::tutorialLevel, manager->tutorialLevelCount);
  EXPECT_EQ(CurrentLevelName(), "Level 4");

  TapOn(PanelAt("Skins/List/Skins2"));
  EXPECT_EQ(game::WeaponSelectManager::Main()->selectedWeapon, 2);
  TapOn(PanelAt("PowerUps/List/PowerUps6"));
  EXPECT_EQ(game::PlayerController::Main()->powerUpType, game::PlayerController::PowerUpType::Whip);
}

TEST_F(TesterPanel, NumbersThatNameNothingAreRefusedWithAReasonAndChangeNothing) {
  Load();
  auto* panel = On<BruskPanelController>("TesterCanvas");
  const int level = GameplayManager::level;
  const int skin = game::WeaponSelectManager::Main()->selectedWeapon;
  struct Case {
    void (BruskPanelController::*operation)(int);
    int number;
    const char* reason;
  };
  // Most of the numbers sit one past the last valid index, such as 35 where 0 to 34 exist; the
  // negative ones test the lower end.
  const Case cases[] = {
      {&BruskPanelController::SetLevel, 35, "SetLevel 35: no such level (0 to 34 exist)"},
      {&BruskPanelController::SetLevel, -1, "SetLevel -1: no such level"},
      {&BruskPanelController::SetTutorialLevel, 2, "SetTutorialLevel 2: no such tutorial level (0 to 1 exist)"},
      {&BruskPanelController::SetOtherLevel, 3, "SetOtherLevel 3: no such other level (0 to 2 exist)"},
      {&BruskPanelController::OnPressSetWeapon, 6, "OnPressSetWeapon 6: no such weapon skin (0 to 5 exist)"},
      {&BruskPanelController::SetWeapon, 7, "SetWeapon 7: no such power-up weapon (0 to 6 exist)"},
      {&BruskPanelController::SetBasicEnemyIndex, -2, "SetBasicEnemyIndex -2: no such enemy kind"},
  };
  for (const Case& c : cases) {
    (panel->*c.operation)(c.number);
    // Matches part of the message, so a case may leave out the range, as the one for -1 does.
    EXPECT_NE(panel->lastRefusal().find(c.reason), std::string::npos) << panel->lastRefusal();
  }
  // A wrongly accepted level would be placed by the next frame, so the scene is stepped before
  // checking that nothing changed.
  driver_.Step();
  EXPECT_EQ(GameplayManager::level, level);
  EXPECT_EQ(game::WeaponSelectManager::Main()->selectedWeapon, skin);
  EXPECT_EQ(BruskPanelController::basicEnemyIndex, 0);
  EXPECT_EQ(CurrentLevelName(), "Tutorial 1");
}

TEST_F(TesterPanel, TheStagingScriptRunsThePanelOperationsAndStopsAtTheFirstBadOne) {
  Load();
  std::ostringstream err;
  // A level reload drops a power-up, so the weapon comes after the switch that reloads.
  ASSERT_TRUE(game::GameApp::RunTesterScript(driver_.world(), "SetLevel 3; OnPressRoofIsGlass; SetWeapon 6", err))
      << err.str();
  driver_.Step();
  EXPECT_EQ(GameplayManager::level, 3);
  EXPECT_EQ(game::PlayerController::Main()->powerUpType, game::PlayerController::PowerUpType::Whip);
  EXPECT_TRUE(BruskPanelController::roofIsGlass);
  EXPECT_EQ(CurrentLevelName(), "Level 4");

  const struct {
    const char* script;
    const char* message;
  } bad[] = {
      {"SetLevel 1; Fly", "\"Fly\": the tester panel has no operation of that name"},
      {"SetLevel", "\"SetLevel\": expected a number after it"},
      {"OnPressRoofIsGlass 2", "\"OnPressRoofIsGlass\" takes no number"},
      {"SetLevel 40", "SetLevel 40: no such level (0 to 34 exist)"},
      {"SetWeapon 9", "SetWeapon 9: no such power-up weapon (0 to 6 exist)"},
      {"SetLevel three", "\"SetLevel three\": expected an operation and at most one whole number"},
  };
  // Malformed scripts are answered with the offending text in quotes, while numbers out of range
  // get the same wording as the panel's own refusals.
  for (const auto& b : bad) {
    std::ostringstream message;
    EXPECT_FALSE(game::GameApp::RunTesterScript(driver_.world(), b.script, message)) << b.script;
    EXPECT_NE(message.str().find(b.message), std::string::npos) << message.str();
  }
  // The first bad script starts with a valid SetLevel 1, so a level still at 3 shows that the
  // whole script is checked before any of it runs.
  EXPECT_EQ(GameplayManager::level, 3) << "\"SetLevel 1; Fly\" ran nothing";
}

TEST_F(TesterPanel, AResetReturnsEverySwitchButTheKingpinsToItsDefault) {
  Load();
  auto* panel = On<BruskPanelController>("TesterCanvas");
  panel->SetKingpinEnemyIndex(2);
  panel->SetRunnerEnemyIndex(3);
  panel->OnPressCanPlayAds();
  panel->OnPressDestroyWall();
  OpenPanel();
  // The reset replaces the scene that `panel` belongs to, so the pointer must not be used below
  // this point; the checks read statics and look the check mark up by path.
  TapOn(PanelAt("Reset"));
  driver_.Step();
  EXPECT_EQ(BruskPanelController::kingpinEnemyIndex, 2);
  EXPECT_EQ(BruskPanelController::runnerEnemyIndex, 1);
  // One press turned advertisements off, so true here is the default brought back.
  EXPECT_TRUE(BruskPanelController::CanPlayAds);
  EXPECT_FALSE(BruskPanelController::canDestroyWall);
  EXPECT_TRUE(At("TesterCanvas/TesterPanel/Switches/ToggleCanPlayAds/Check")->activeSelf());
  // This static survives the reset by design of the test above, so it is put back by hand to keep
  // the 2 from reaching later tests in the same process.
  BruskPanelController::kingpinEnemyIndex = 0;
}

TEST_F(TesterPanel, SaveReplayWritesTheSessionSoFarNextToTheSaveAndSaysWhere) {
  game::Replay start;
  start.version = "test";
  game::SessionRecorder recorder(start);
  // Attached before Load so that the recording covers the session from the scene's first frame.
  recorder.Attach(driver_.world());
  Load();
  OpenPanel();
  TapOn(PanelAt("Replay/SaveReplay"));
  recorder.Detach();

  const std::filesystem::path replays = folder_ / "replays";
  ASSERT_TRUE(std::filesystem::is_directory(replays));
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(replays)) files.push_back(entry.path());
  // The file's name is not known beforehand, so the folder is listed; exactly one entry means one
  // press wrote one replay.
  ASSERT_EQ(files.size(), 1u);
  game::Replay saved;
  std::string error;
  ASSERT_TRUE(game::ReadReplayFile(files[0], &saved, &error)) << error;
  EXPECT_EQ(saved.version, "test");
  // The five taps that opened the panel and the press on the button, each a press and a release.
  const auto presses = std::count_if(saved.events.begin(), saved.events.end(), [](const engine::InputEvent& e) {
    return e.type == engine::InputEventType::PointerDown;
  });
  // Six rather than five means that the press which triggers the save is already recorded when the
  // file is written.
  EXPECT_EQ(presses, 6);
  engine::GameObject* note = At(PanelAt("Replay/Label"));
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->GetComponent<engine::Text>()->text, "SAVED " + files[0].filename().string());
}

}  // namespace
}  // namespace integration_test
