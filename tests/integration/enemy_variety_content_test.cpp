// The enemy variety as the shipped content plays it: the main scene's enemy
// kinds for the spawners, the zone-1 levels' spawners and kingpin, and the
// pilot meeting a bullet or a throw with the pole as a player would.
#include "engine/app/headless_driver.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/app/game_app.h"
#include "game/app/pilot.h"
#include "game/enemies/bullet_controller.h"
#include "game/enemies/enemy_accessory_controller.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_spawner.h"
#include "game/enemies/incoming_danger_marker.h"
#include "game/enemies/kingpin_controller.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/player/player_controller.h"
#include "game/report/play_counter.h"
#include "game/weapons/tip_controller.h"
#include "game/world/map_controller.h"
#include "shipped_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>

namespace integration_test {
namespace {

class ShippedVariety : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = OpenShippedSession("pellomar-variety");
    std::ostringstream err;
    ASSERT_TRUE(game::GameApp::LoadMainScene(driver_.world(), err)) << err.str();
    driver_.Step();
  }
  void TearDown() override { CloseShippedSession(driver_, folder_); }
  game::GameplayManager& manager() { return *game::GameplayManager::Main(); }
  // A shipped level placed under the map pivot, as the gameplay manager places one.
  engine::GameObject* PlaceLevel(const std::string& name) {
    auto level = engine::Resources::Load<engine::Template>("Assets/" + name);
    if (!level) return nullptr;
    engine::GameObject* placed = level->Instantiate(driver_.world(), manager().mapPivot.get());
    driver_.Step();
    return placed;
  }
  // Plays frames with the pilot until `done` holds.
  void Play(game::Pilot& pilot, int frames, const std::function<bool()>& done) {
    for (int i = 0; i < frames && !done(); ++i) {
      pilot.Update(driver_.world(), engine::HeadlessDriver::kDefaultFrame);
      driver_.Step();
    }
  }
  // The pilot's run started, then the runner held still, as the kingpin holds
  // it, so each threat is aimed where it stays.
  game::PlayerController* StartAndHoldTheRunner(game::Pilot& pilot) {
    game::PlayerController* player = game::PlayerController::Main();
    if (!player) return nullptr;
    Play(pilot, 600, [&] { return player->running; });
    if (!player->running) return nullptr;
    player->canMove = false;
    Play(pilot, 90, [] { return false; });
    return player;
  }
  // Steps the pilot while `body` flies and counts the frames it dragged and,
  // of those, the ones its aim was on the body.
  std::pair<int, int> AimWhileFlying(game::Pilot& pilot, const engine::Rigidbody& body,
                                     const std::function<bool()>& flying) {
    game::PlayerController* player = game::PlayerController::Main();
    engine::Camera* camera = engine::Camera::main(driver_.world());
    int dragged = 0, aimed = 0;
    for (int i = 0; i < 150 && flying() && !game::PlayerController::isDead; ++i) {
      pilot.Update(driver_.world(), engine::HeadlessDriver::kDefaultFrame);
      if (camera && player->tipController && pilot.lastAction() == "drag") {
        const engine::Vec2 expected = engine::Vec2(camera->WorldToScreenPoint(body.position())) -
                                      engine::Vec2(camera->WorldToScreenPoint(player->tipController->transform().position()));
        ++dragged;
        aimed += glm::length(expected - pilot.lastAimError()) < 2.0f;
      }
      driver_.Step();
    }
    return {dragged, aimed};
  }
  std::filesystem::path folder_;
  engine::HeadlessDriver driver_{1, 540, 960};
};

TEST_F(ShippedVariety, TheMainSceneListsTheEnemyKindsTheSpawnersPick) {
  const auto& kinds = manager().enemies;
  ASSERT_GT(kinds.size(), 1u);
  EXPECT_EQ(kinds[static_cast<size_t>(game::EnemySpawner::TemplateIndexFor(game::EnemySpawner::Type::Basic))].path,
            "Assets/Prefabs/Enemies/Enemy");
  EXPECT_EQ(kinds[static_cast<size_t>(game::EnemySpawner::TemplateIndexFor(game::EnemySpawner::Type::Runner))].path,
            "Assets/Prefabs/Enemies/EnemyRunner");
  for (const auto& kind : kinds) {
    ASSERT_TRUE(kind.asset) << kind.path;
    ASSERT_EQ(kind.asset->roots().size(), 1u);
    EXPECT_TRUE(kind.asset->roots().front()->GetComponent<game::EnemyController>()) << kind.path;
  }
}

TEST_F(ShippedVariety, ZoneOneLevelsSpawnTheirMarkedEnemiesAndTheLastEndsWithTheKingpin) {
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE("Level " + std::to_string(n));
    engine::GameObject* level = PlaceLevel("Levels/Level " + std::to_string(n));
    ASSERT_TRUE(level);
    auto* map = level->GetComponent<game::MapController>();
    ASSERT_TRUE(map);
    const auto spawners = level->GetComponentsInChildren<game::EnemySpawner>();
    EXPECT_FALSE(spawners.empty()) << "every zone-1 level uses spawners";
    for (game::EnemySpawner* spawner : spawners) {
      game::EnemyController* made = spawner->spawned();
      ASSERT_TRUE(made);
      EXPECT_TRUE(std::find(map->enemies.begin(), map->enemies.end(), engine::Ref<game::EnemyController>(made)) !=
                  map->enemies.end())
          << "the runner meets it like a placed enemy";
    }
    // Zone 1's look: every humanoid wears its cap.
    for (auto* holder : level->GetComponentsInChildren<game::EnemyAccessoryController>()) {
      engine::GameObject* cap = holder->accesories.at(static_cast<size_t>(game::AccessoryType::Cap)).slot.get();
      ASSERT_TRUE(cap);
      EXPECT_TRUE(cap->activeSelf());
    }
    const auto kingpins = level->GetComponentsInChildren<game::KingpinController>();
    if (n == 5) {
      ASSERT_EQ(kingpins.size(), 1u);
      ASSERT_TRUE(kingpins[0]->spawnedEnemy) << "holding its first throw";
      // The last enemy met before the "Victory" gate.
      float furthest = 0.0f;
      game::EnemyController* last = nullptr;
      for (const auto& ref : map->enemies)
        if (ref && ref->transform().position().z > furthest && ref->transform().position().z < map->movementPositions.back().z) {
          furthest = ref->transform().position().z;
          last = ref.get();
        }
      ASSERT_TRUE(last);
      EXPECT_TRUE(last->GetComponent<game::KingpinController>() || last == kingpins[0]->spawnedEnemy.get());
    } else {
      EXPECT_TRUE(kingpins.empty());
    }
    driver_.world().Destroy(level);
    driver_.Step();
  }
}

TEST_F(ShippedVariety, ThePilotMeetsBulletsFlyingAtTheRunnerWithThePole) {
  game::Pilot pilot(1);
  game::PlayerController* player = StartAndHoldTheRunner(pilot);
  ASSERT_TRUE(player);
  auto bulletTemplate = engine::Resources::Load<engine::Template>("Assets/Prefabs/Enemies/Bullet");
  ASSERT_TRUE(bulletTemplate);
  // From ahead and to either side.
  for (const float side : {3.0f, -3.0f, 4.0f}) {
    SCOPED_TRACE("from " + std::to_string(side) + " m aside");
    const engine::Vec3 at = player->transform().position();
    const engine::Vec3 from = at + engine::Vec3(side, 1.1f, 8.0f);
    engine::Vec3 heading = at - from;
    heading.y = 0.0f;
    heading = glm::normalize(heading);
    engine::GameObject* shot = bulletTemplate->Instantiate(driver_.world(), from, engine::LookRotation(heading),
                                                            &game::MapController::Main()->transform());
    auto* bullet = shot->GetComponent<game::BulletController>();
    bullet->body()->SetVelocity(heading * 7.0f);
    // While it flies, the pilot's aim is on the bullet, not on the enemy ahead.
    const auto [flying, aimedAtBullet] = AimWhileFlying(pilot, *bullet->body(), [&] { return bullet->inFlight(); });
    EXPECT_GT(flying, 0);
    EXPECT_GT(aimedAtBullet, flying / 2) << aimedAtBullet << " of " << flying;
    EXPECT_FALSE(bullet->inFlight()) << "knocked away";
    ASSERT_FALSE(game::PlayerController::isDead);
    Play(pilot, 30, [] { return false; });
  }
}

TEST_F(ShippedVariety, ThePilotPutsThePoleOnAThrowComingAtTheRunner) {
  auto throwerTemplate = engine::Resources::Load<engine::Template>("Assets/Prefabs/Enemies/EnemyThrower");
  ASSERT_TRUE(throwerTemplate);
  game::Pilot pilot(1);
  game::PlayerController* player = game::PlayerController::Main();
  ASSERT_TRUE(player);
  Play(pilot, 600, [&] { return player->running; });
  ASSERT_TRUE(player->running);
  // A thrower on the runner's way, as the levels place one, throws when the
  // runner comes into its reach.
  const engine::Vec3 from = player->transform().position() + engine::Vec3(0.4f, 0.0f, 14.0f);
  engine::GameObject* object = throwerTemplate->Instantiate(driver_.world(), from, engine::LookRotation({0, 0, -1}),
                                                            &game::MapController::Main()->transform());
  auto* thrower = object->GetComponent<game::EnemyController>();
  ASSERT_TRUE(thrower && thrower->IsThrower());
  engine::Rigidbody& thrown = *thrower->throwObject;
  auto* halo = thrown.gameObject().GetComponent<game::IncomingDangerMarker>();
  ASSERT_TRUE(halo);
  Play(pilot, 300, [&] { return halo->warning(); });
  ASSERT_TRUE(halo->warning()) << "thrown at the runner";
  // While its halo warns, the pilot's aim is on the throw rather than on the
  // thrower ahead. (Whether the pole gets there in time is the pilot's skill and
  // the throw's arc: the seeds' play reports count the falls.)
  const auto [dragged, aimed] = AimWhileFlying(pilot, thrown, [&] { return halo->warning(); });
  EXPECT_GT(dragged, 10);
  EXPECT_GT(aimed, dragged * 3 / 4) << aimed << " of " << dragged;
}

}  // namespace
}  // namespace integration_test
