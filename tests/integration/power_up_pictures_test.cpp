// The whip and the drill on the shipped content, played by the pilot: the
// whip's cord is drawn from the handle to the enemy it holds, and the drill
// bores into the drill wall it stopped the runner at. PELLOMAR_POWER_UP_PICTURES=dir
// also writes both moments there as PNGs, for looking at them as a player would.
#include "engine/render/png_writer.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "game/app/game_app.h"
#include "game/app/pilot.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/ragdoll_collision.h"
#include "game/gameplay/save_load.h"
#include "game/player/player_controller.h"
#include "game/weapons/drill_wall_controller.h"
#include "game/weapons/whip_controller.h"
#include "shipped_session.h"
#include "tests/render/gl_test_context.h"
#include "tests/support/normal_level_save.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace integration_test {
namespace {

constexpr int kWidth = 540, kHeight = 960;
constexpr float kFrame = 1.0f / 60.0f;
using game::PlayerController;

// The shipped game from the start of zone level `levelSave` (tutorials done),
// played by the pilot until `reached` holds (at most `seconds`), then drawn.
struct PilotedLevel {
  explicit PilotedLevel(int levelSave) : folder(OpenShippedSession("pellomar-powerups")), driver(1, kWidth, kHeight) {
    test_support::SeedNormalLevel(levelSave);
    std::ostringstream err;
    loaded = game::GameApp::LoadMainScene(driver.world(), err);
    EXPECT_TRUE(loaded) << err.str();
  }
  ~PilotedLevel() { CloseShippedSession(driver, folder); }

  bool PlayUntil(const std::function<bool()>& reached, float seconds, const std::function<void()>& each = {}) {
    for (float t = 0.0f; t < seconds; t += kFrame) {
      pilot.Update(driver.world(), kFrame);
      driver.Step(kFrame);
      if (each) each();
      if (reached()) return true;
    }
    return false;
  }
  // This frame drawn, and written when pictures are asked for.
  std::vector<uint8_t> Draw(const char* name) {
    auto target = std::make_shared<engine::RenderTexture>(kWidth, kHeight);
    driver.world().GetSystem<engine::RenderSystem>().SetScreenTarget(target);
    driver.Step(kFrame);
    std::vector<uint8_t> pixels = target->ReadPixels();
    if (const char* dir = std::getenv("PELLOMAR_POWER_UP_PICTURES"))
      engine::WritePng(std::string(dir) + "/" + name + ".png", kWidth, kHeight, pixels, nullptr);
    driver.world().GetSystem<engine::RenderSystem>().SetScreenTarget(nullptr);
    return pixels;
  }

  std::filesystem::path folder;
  engine::HeadlessDriver driver;
  game::Pilot pilot{1};
  bool loaded = false;
};

TEST(PowerUpPictures, TheWhipsCordRunsFromTheHandleToTheEnemyItHolds) {
  ASSERT_NE(testgl::Context(), nullptr);
  PilotedLevel level(0);
  ASSERT_TRUE(level.loaded);
  PlayerController* player = PlayerController::Main();
  ASSERT_NE(player, nullptr);
  // The whip handed over as the run starts, as the offer's reward does.
  ASSERT_TRUE(level.PlayUntil([&] { return player->running; }, 10.0f));
  player->SetPowerUp(PlayerController::PowerUpType::Whip);
  auto* whip = player->whipWeapon->GetComponent<game::WhipController>();
  ASSERT_NE(whip, nullptr);
  int held = 0;
  ASSERT_TRUE(level.PlayUntil([&] { return held >= 12; }, 20.0f,
                              [&] { held = whip->state() == game::WhipController::State::Holding ? held + 1 : 0; }))
      << "the pilot's tap never got the whip to hold anyone";
  const std::vector<engine::Vec3>& cord = whip->lineRenderer->positions();
  ASSERT_GE(cord.size(), 8u);
  const engine::Vec3 grip = whip->targetLimb()->transform().position();
  EXPECT_LT(glm::length(cord.back() - grip), 0.3f) << "the cord ends at the limb it holds";
  EXPECT_GT(glm::length(cord.back() - cord.front()), 1.0f) << "reaching out from the handle";
  level.Draw("whip_holding");
  // The swipe flings it, and it dies.
  game::EnemyController* enemy = whip->targetEnemy();
  ASSERT_TRUE(level.PlayUntil([&] { return enemy->isDead; }, 3.0f));
}

TEST(PowerUpPictures, TheDrillBoresIntoTheWallThatStoppedTheRunner) {
  ASSERT_NE(testgl::Context(), nullptr);
  PilotedLevel level(1);  // zone level 2: the drill is handed out before its wall
  ASSERT_TRUE(level.loaded);
  PlayerController* player = PlayerController::Main();
  ASSERT_NE(player, nullptr);
  game::DrillWallController* wall = nullptr;
  ASSERT_TRUE(level.PlayUntil([&] {
    if (!wall) wall = level.driver.world().FindObjectOfType<game::DrillWallController>();
    return wall && !player->canMove && player->powerUpType == PlayerController::PowerUpType::Drill;
  }, 40.0f)) << "the runner never stood at the wall with the drill";
  level.PlayUntil([&] { return wall->partsCounter() < 2; }, 1.5f);  // a moment of boring
  level.Draw("drill_in_wall");
  ASSERT_TRUE(level.PlayUntil([&] { return player->canMove; }, 10.0f)) << "the drill never got through";
}

}  // namespace
}  // namespace integration_test
