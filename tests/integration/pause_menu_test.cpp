// The pause button and menu on the shipped main scene: the button takes the
// gear's place while a level is run, the menu holds the game still (physics,
// game and real-time waits), its three controls do what they say, and leaving
// the foreground during a run opens it.
#include "engine/ui/button.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/gameplay/pause_menu.h"
#include "game/player/player_controller.h"
#include "shipped_scene_test.h"

#include <gtest/gtest.h>

namespace integration_test {
namespace {

class PauseMenuTest : public ShippedSceneTest {
 protected:
  PauseMenuTest() : ShippedSceneTest("pellomar-pause") {}
  void Click(const std::string& path) {
    auto* button = On<engine::Button>(path);
    ASSERT_NE(button, nullptr) << path;
    ASSERT_TRUE(button->gameObject().activeInHierarchy()) << path << " is not shown";
    button->Click();
  }
  // Into a level: the start button, then until the runner runs.
  void StartRunning() {
    game::GameplayManager::Main()->BeginGameplay();
    ASSERT_TRUE(driver_.StepUntil([] { return game::PauseMenu::InPlay(); }, 3.0f));
    driver_.Step();
  }
};

TEST_F(PauseMenuTest, TheButtonShowsDuringARunAndTheMenuHoldsTheGameStill) {
  Load();
  engine::GameObject* gear = At("Canvas/Settings/SettingsButton");
  engine::GameObject* pauseButton = At("Canvas/Pause/PauseButton");
  ASSERT_NE(gear, nullptr);
  ASSERT_NE(pauseButton, nullptr);
  EXPECT_TRUE(gear->activeInHierarchy()) << "the start screen has the gear";
  EXPECT_FALSE(pauseButton->activeInHierarchy());
  StartRunning();
  EXPECT_FALSE(gear->activeInHierarchy());
  EXPECT_TRUE(pauseButton->activeInHierarchy());

  Click("Canvas/Pause/PauseButton");
  EXPECT_TRUE(At("Canvas/Pause/PausePanel")->activeInHierarchy());
  EXPECT_TRUE(driver_.time().paused());
  game::PlayerController* player = game::PlayerController::Main();
  const engine::Vec3 before = player->transform().position();
  driver_.StepSeconds(2.0f);
  EXPECT_EQ(player->transform().position(), before) << "nothing moves behind the menu";

  Click("Canvas/Pause/PausePanel/PauseSettings");
  EXPECT_TRUE(At("Canvas/Settings/SettingsPanel")->activeInHierarchy());
  Click("Canvas/Pause/PausePanel/Resume");
  EXPECT_FALSE(At("Canvas/Pause/PausePanel")->activeInHierarchy());
  EXPECT_FALSE(At("Canvas/Settings/SettingsPanel")->activeInHierarchy());
  EXPECT_FALSE(driver_.time().paused());
  driver_.StepSeconds(0.5f);
  EXPECT_GT(player->transform().position().z, before.z) << "the run goes on";
}

TEST_F(PauseMenuTest, LeavingTheForegroundOpensTheMenuAndRestartGoesBackToTheLevelsStart) {
  Load();
  // On the start screen there is nothing to pause.
  driver_.world().NotifyApplicationPause(true);
  EXPECT_FALSE(At("Canvas/Pause/PausePanel")->activeInHierarchy());
  driver_.world().NotifyApplicationPause(false);
  StartRunning();
  driver_.world().NotifyApplicationPause(true);
  driver_.world().NotifyApplicationPause(false);
  EXPECT_TRUE(At("Canvas/Pause/PausePanel")->activeInHierarchy()) << "still open when the player comes back";
  EXPECT_TRUE(driver_.time().paused());
  const int level = game::GameplayManager::level;
  Click("Canvas/Pause/PausePanel/Restart");
  driver_.Step();
  EXPECT_FALSE(driver_.time().paused());
  EXPECT_FALSE(At("Canvas/Pause/PausePanel")->activeInHierarchy());
  EXPECT_TRUE(game::GameplayManager::Main()->startButton->activeInHierarchy()) << "the level's start screen";
  EXPECT_EQ(game::GameplayManager::level, level) << "the same level, not the next";
}

}  // namespace
}  // namespace integration_test
