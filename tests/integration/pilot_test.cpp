// The pilot on the real main scene, in process: it starts the level with a tap
// on the start button and steers the pole with a drag, through the pointer alone.
#include "engine/app/headless_driver.h"
#include "engine/ui/button.h"
#include "game/app/game_app.h"
#include "game/app/level_watcher.h"
#include "game/app/pilot.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/player/input_manager.h"
#include "game/player/player_controller.h"
#include "services/scoped_services.h"
#include "services/services.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

namespace integration_test {
namespace {

class PilotTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = services::MakeTempFolder("pellomar-pilot");
    game::GameOptions options;
    options.saveFile = (folder_ / "save.db").string();
    game::GameplayManager::ResetSharedState();
    game::PlayerController::isDead = false;
    game::GameApp::OpenServices(options, true);
    std::ostringstream err;
    ASSERT_TRUE(game::GameApp::LoadMainScene(driver_.world(), err)) << err.str();
  }
  void TearDown() override {
    driver_.ResetWorld();
    services::Services::Close();
    std::filesystem::remove_all(folder_);
  }
  void Run(game::Pilot& pilot, float seconds) {
    for (float t = 0; t < seconds; t += engine::HeadlessDriver::kDefaultFrame) {
      pilot.Update(driver_.world(), engine::HeadlessDriver::kDefaultFrame);
      driver_.Step();
    }
  }
  std::filesystem::path folder_;
  engine::HeadlessDriver driver_{1, 540, 960};
};

TEST_F(PilotTest, TapsTheStartButtonThenDragsTowardsTheFirstEnemy) {
  driver_.Step();
  game::PlayerController* player = game::PlayerController::Main();
  ASSERT_NE(player, nullptr);
  EXPECT_FALSE(player->running);
  game::Pilot pilot(1);
  Run(pilot, 1.0f);
  EXPECT_TRUE(player->running) << "last action: " << pilot.lastAction();
  EXPECT_FALSE(game::GameplayManager::Main()->startButton->activeSelf());
  // Within a few seconds the first enemy is in range and the finger drags.
  bool dragged = false;
  for (int i = 0; i < 300 && !dragged; ++i) {
    Run(pilot, engine::HeadlessDriver::kDefaultFrame);
    dragged = game::InputManager::delta != engine::Vec2(0.0f);
  }
  EXPECT_TRUE(dragged) << "last action: " << pilot.lastAction();
}

TEST_F(PilotTest, LeavesButtonsItDoesNotKnowAlone) {
  // Only its own list of buttons is ever tapped: the shop and settings stay shut.
  driver_.Step();
  game::Pilot pilot(3);
  Run(pilot, 3.0f);
  for (const char* name : {"ShopPanel", "SettingsPanel"})
    if (engine::GameObject* panel = driver_.world().Find(name)) {
      EXPECT_FALSE(panel->activeInHierarchy()) << name;
    }
  for (const auto& group : game::Pilot::ButtonGroups())
    for (const std::string& name : group) {
      EXPECT_NE(name, "ShopButton");
      EXPECT_NE(name, "SettingsButton");
    }
}

TEST_F(PilotTest, OnDefeatItRevivesOrStartsAgainAndTheWatcherCountsALossOnlyForARestart) {
  // Seeds differ in the choice; each must end up playing again.
  for (uint64_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    TearDown();
    SetUp();
    game::LevelWatcher watcher;
    driver_.Step();
    ASSERT_FALSE(watcher.Update(driver_.world()));
    game::Pilot pilot(seed);
    Run(pilot, 1.0f);
    game::PlayerController* player = game::PlayerController::Main();
    ASSERT_TRUE(player->running);
    // What an enemy weapon would do (the test, not the pilot, calls it).
    player->Death();
    bool answered = false;
    std::optional<game::LevelResult> result;
    for (int i = 0; i < 60 * 6 && !answered; ++i) {
      Run(pilot, engine::HeadlessDriver::kDefaultFrame);
      if (!result) result = watcher.Update(driver_.world());
      answered = pilot.lastAction() == "tap ReviveButton" || pilot.lastAction() == "tap ContinueButton";
    }
    ASSERT_TRUE(answered) << pilot.lastAction();
    const bool revived = pilot.lastAction() == "tap ReviveButton";
    for (int i = 0; i < 90 && !result; ++i) {
      Run(pilot, engine::HeadlessDriver::kDefaultFrame);
      result = watcher.Update(driver_.world());
    }
    // Either way the runner is soon running again.
    Run(pilot, 1.0f);
    EXPECT_TRUE(game::PlayerController::Main()->running) << pilot.lastAction();
    if (revived) {
      EXPECT_FALSE(result.has_value());  // the same level goes on
    } else {
      ASSERT_TRUE(result.has_value());
      EXPECT_FALSE(result->won);
      EXPECT_TRUE(result->tutorial);
    }
  }
}

}  // namespace
}  // namespace integration_test
