// The power-up weapons as the shipped player carries them: each has the
// behaviour its power-up promises, the player's extendable part sits on the
// main pole, and the pinning tip waits under the
// lance tip for a level that asks for it.
#include "engine/animation/animator.h"
#include "engine/physics/box_collider.h"
#include "engine/render/line_renderer.h"
#include "game/player/player_controller.h"
#include "game/weapons/circular_collider_generator.h"
#include "game/weapons/gameplay_tip_controller.h"
#include "game/weapons/throw_tip_controller.h"
#include "game/weapons/tip_controller.h"
#include "game/weapons/weapon_drill_controller.h"
#include "game/weapons/weapon_extendable.h"
#include "game/weapons/whip_controller.h"
#include "shipped_scene_test.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace integration_test {
namespace {

using game::PlayerController;

class ShippedWeapons : public ShippedSceneTest {
 protected:
  ShippedWeapons() : ShippedSceneTest("pellomar-weapons") {}
};

TEST_F(ShippedWeapons, EachPowerUpWeaponCarriesItsOwnBehaviour) {
  Load();
  PlayerController* player = PlayerController::Main();
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(player->stickyWeapon && player->circularWeapon && player->drillWeapon && player->whipWeapon);
  EXPECT_NE(player->stickyWeapon->GetComponentInChildren<game::GameplayTipController>(true), nullptr);
  EXPECT_NE(player->drillWeapon->GetComponent<game::WeaponDrillController>(), nullptr);
  // The ring the editing tool laid: twelve solid boxes round the point.
  auto* ring = player->circularWeapon->GetComponentInChildren<game::CircularColliderGenerator>(true);
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->transform().childCount(), 12u);
  for (size_t i = 0; i < ring->transform().childCount(); ++i)
    EXPECT_NE(ring->transform().GetChild(i)->gameObject().GetComponent<engine::BoxCollider>(), nullptr);
  // The whip: a cord on the line renderer through eight animated pivots.
  auto* whip = player->whipWeapon->GetComponent<game::WhipController>();
  ASSERT_NE(whip, nullptr);
  ASSERT_TRUE(whip->pivots && whip->lineRenderer && whip->startPivot);
  EXPECT_EQ(whip->pivots->childCount(), 8u);
  EXPECT_NE(whip->pivots->gameObject().GetComponent<engine::Animator>(), nullptr);
  EXPECT_EQ(whip->layerMask, 1u << engine::Layers::NameToLayer("Ragdoll"));
}

TEST_F(ShippedWeapons, ThePlayersExtendablePartSitsOnTheMainPoleAndLaysForward) {
  Load();
  PlayerController* player = PlayerController::Main();
  ASSERT_NE(player, nullptr);
  game::WeaponExtendable* extendable = player->weaponExtendable.get();
  ASSERT_NE(extendable, nullptr);
  EXPECT_EQ(extendable->transform().parent(), &player->mainWeapon->transform());
  ASSERT_EQ(extendable->prefabs.size(), 2u);
  EXPECT_TRUE(extendable->prefabs[0].get() && extendable->prefabs[1].get());
  // It lays its segments forward along the pole.
  EXPECT_GT(glm::dot(-extendable->transform().up(), player->mainWeapon->transform().forward()), 0.99f);
}

TEST_F(ShippedWeapons, ThePinningTipWaitsSwitchedOffUnderTheLanceTip) {
  Load();
  PlayerController* player = PlayerController::Main();
  ASSERT_TRUE(player && player->tipController);
  auto* pinning = player->tipController->GetComponentInChildren<game::ThrowTipController>(true);
  ASSERT_NE(pinning, nullptr);
  EXPECT_FALSE(pinning->enabled());
  EXPECT_NE(pinning->GetComponent<engine::Rigidbody>(), nullptr) << "it pins to a body of its own";
  EXPECT_TRUE(pinning->top && pinning->bottom);
}

// The drill level's wall as the editing tool left it: every part laid and
// numbered, and each layer's count within what the drill can break.
TEST(ShippedDrillWall, TheDrillLevelsWallHoldsItsLaidOutGrid) {
  std::ifstream file(PELLOMAR_SOURCE_DIR "/assets/Levels/Level 2.json");
  ASSERT_TRUE(file);
  const nlohmann::json level = nlohmann::json::parse(file);
  const nlohmann::json* wall = nullptr;
  for (const nlohmann::json& child : level["root"]["children"])
    if (child.value("name", "") == "DrillWall") wall = &child;
  ASSERT_NE(wall, nullptr);
  const nlohmann::json* fields = nullptr;
  for (const nlohmann::json& c : (*wall)["components"])
    if (c.value("type", "") == "DrillWallController") fields = &c["fields"];
  ASSERT_NE(fields, nullptr);
  const size_t layers = (*fields)["wallSpawnTargets"].size();
  ASSERT_GE(layers, 1u);
  ASSERT_EQ((*fields)["drillWallParts"].size(), layers);
  const int grid = (*fields)["spawnSize"]["x"].get<int>() * (*fields)["spawnSize"]["y"].get<int>();
  for (size_t a = 0; a < layers; ++a) {
    SCOPED_TRACE(a);
    EXPECT_EQ((*fields)["drillWallParts"][a]["parts"].size(), static_cast<size_t>(grid));
    const int toClear = (*fields)["moveCounters"][a].get<int>();
    EXPECT_GT(toClear, 0);
    EXPECT_LE(toClear, grid / 4) << "no more than the drill's reach through the middle of the wall";
  }
}

}  // namespace
}  // namespace integration_test
