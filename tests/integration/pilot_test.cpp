// The pilot on the real main scene, in process: it starts the level with a tap
// on the start button and steers the pole with a drag, through the pointer alone.
#include "engine/app/headless_driver.h"
#include "engine/ui/button.h"
#include "game/app/game_app.h"
#include "game/app/pilot.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/player/input_manager.h"
#include "game/player/player_controller.h"
#include "services/scoped_services.h"
#include "services/services.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace integration_test
