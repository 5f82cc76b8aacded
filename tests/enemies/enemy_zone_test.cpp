// Zone looks on the authored templates, accessories falling at death, the
// weapon holder's choice and the killing surface.
#include "engine/render/material.h"
#include "game/enemies/enemy_accessory_controller.h"
#include "game/enemies/enemy_killer.h"
#include "game/enemies/enemy_weapon_controller.h"
#include "game/enemies/enemy_zone_controller.h"
#include "game/gameplay/save_load.h"
#include "game/report/play_counter.h"
#include "engine/log/log.h"
#include "tests/enemies/enemy_scene.h"

namespace enemy_test {
namespace {

using game::AccessoryType;
using game::EnemyAccessoryController;
using game::EnemyZoneController;

// The holder on the figure the player sees once the enemy is awake.
EnemyAccessoryController* RagdollHolder(EnemyController& e) {
  // Several holders can sit on one enemy, so this takes the first whose transform lies under
  // ragdollTarget. The result is null when none does, which is why callers assert on it. The enemy
  // must have an EnemyZoneController, since the pointer is used unchecked.
  auto* zone = e.GetComponent<EnemyZoneController>();
  for (const auto& holder : zone->accessoryControllers)
    if (holder && holder->transform().IsChildOf(&e.ragdollTarget->transform())) return holder.get();
  return nullptr;
}

// The enum value is the index into accesories, so the order of that list must match AccessoryType;
// at() throws on an index beyond its end. The slot comes back whether or not it is shown, so
// callers test activeSelf themselves.
engine::GameObject* Worn(EnemyAccessoryController& holder, AccessoryType type) {
  return holder.accesories.at(static_cast<size_t>(type)).slot.get();
}

// The seven zones are applied one after another to the same enemy, so each look must also replace
// the one before it.
TEST(EnemyZoneLook, EachZoneGivesItsMaterialsControllerAndAccessory) {
  EnemyScene scene;
  for (const char* kind : {"Enemy", "EnemyRunner", "EnemyArmed", "Kingpin"}) {
    EnemyController* e = scene.Spawn(kind, Vec3(0, 0, 0));
    ASSERT_TRUE(e);
    auto* zone = e->GetComponent<EnemyZoneController>();
    ASSERT_TRUE(zone) << kind;
    // Seven settings are required up front because the loop below indexes them without a check.
    ASSERT_EQ(zone->zoneSettings.size(), 7u) << kind;
    for (int z = 0; z < 7; ++z) {
      SCOPED_TRACE(std::string(kind) + " zone " + std::to_string(z));
      zone->ApplyZone(z);
      const auto& setting = zone->zoneSettings[static_cast<size_t>(z)];
      // The animated figure and the ragdoll have separate renderers, and both must change or the
      // enemy would switch clothes on waking.
      for (engine::SkinnedMeshRenderer* skin : {e->animationRenderer.get(), e->ragdollRenderer.get()}) {
        ASSERT_TRUE(skin);
        ASSERT_EQ(skin->sharedMaterials().size(), setting.materials.size());
        EXPECT_EQ(skin->sharedMaterials()[0], setting.materials[0].asset);
      }
      EXPECT_EQ(e->animator->controller.path, setting.animatorController.path);
      for (const auto& holder : zone->accessoryControllers) {
        engine::GameObject* slot = Worn(*holder, setting.accesoryType);
        ASSERT_TRUE(slot);
        EXPECT_TRUE(slot->activeSelf());
      }
    }
    // Destroy only takes effect when the frame ends, so the step clears this enemy away before the
    // next kind is spawned on the same spot.
    scene.world().Destroy(&e->gameObject());
    scene.Step();
  }
}

// Zones and saved level are set before the spawn, because the look is picked in the enemy's first
// frame.
TEST(EnemyZoneLook, ItFollowsTheZoneOfTheSavedLevelAtFirstRun) {
  EnemyScene scene;
  scene.manager->zones.resize(7);
  // Two full zones' worth of levels is saved, so the fish is expected rather than the cap that an
  // enemy wears in the first zone.
  game::SaveLoad::SetInt(scene.manager->levelSaveName, 2 * game::GameplayManager::zonesLevelCount);
  EnemyController* e = scene.Spawn("Enemy", Vec3(0, 0, 0));
  scene.Step();
  EnemyAccessoryController* holder = RagdollHolder(*e);
  ASSERT_TRUE(holder);
  EXPECT_TRUE(Worn(*holder, AccessoryType::Fish)->activeSelf());
  EXPECT_FALSE(Worn(*holder, AccessoryType::Cap)->activeSelf());
}

TEST(EnemyZoneLook, AZoneWithoutASettingKeepsTheAuthoredLookAndSaysSo) {
  EnemyScene scene;
  EnemyController* e = scene.Spawn("Enemy", Vec3(0, 0, 0));
  auto* zone = e->GetComponent<EnemyZoneController>();
  const auto before = e->animationRenderer->sharedMaterials();
  // With seven settings the valid indices are 0 to 6: 7 is one past the end, -1 lies below the
  // start and 1000 far outside. Each round has its own log capture, so one message cannot satisfy
  // all three.
  for (int z : {7, -1, 1000}) {
    engine::log::Capture log;
    zone->ApplyZone(z);
    EXPECT_TRUE(log.Contains("has no zone setting")) << z;
    EXPECT_EQ(e->animationRenderer->sharedMaterials(), before) << z;
  }
}

TEST(EnemyAccessories, TheWornAccessoryRidesOnTheHeadAndFallsAtDeathTheOthersStay) {
  EnemyScene scene;
  EnemyController* e = scene.Spawn("Enemy", Vec3(0, 0, 0));
  scene.Step();  // zone 1: the cap
  EnemyAccessoryController* holder = RagdollHolder(*e);
  ASSERT_TRUE(holder);
  engine::GameObject* cap = Worn(*holder, AccessoryType::Cap);
  engine::GameObject* fish = Worn(*holder, AccessoryType::Fish);
  auto* capBody = cap->GetComponent<engine::Rigidbody>();
  auto* fishBody = fish->GetComponent<engine::Rigidbody>();
  engine::Rigidbody* head = e->GetRagdollLimb(LimbIndex::Head);

  // Bringing the player near wakes the enemy, so the cap is checked on a moving ragdoll and not on
  // a dormant figure.
  scene.WalkPlayerTo(Vec3(0, 0, -6));
  scene.StepSeconds(1.0f);
  // While worn, the cap is kinematic: it is carried along with the head and not moved by gravity.
  EXPECT_TRUE(capBody->isKinematic());
  EXPECT_LT(glm::distance(capBody->position(), head->position()), 0.4f) << "worn on the walking head";

  // The counter is a running total that may already hold earlier drops, so only the difference is
  // checked.
  const int64_t dropped = game::PlayCounter::ValueOf("accessory.dropped");
  e->Kill(false);
  // No step lies between Kill and these checks, so the cap must be released inside the call
  // itself.
  EXPECT_FALSE(capBody->isKinematic());
  EXPECT_TRUE(fishBody->isKinematic()) << "never worn, so it stays";
  EXPECT_EQ(game::PlayCounter::ValueOf("accessory.dropped"), dropped + 1);
  // The local position is compared, because the fish's world position may change as the body it
  // hangs on collapses.
  const Vec3 fishAt = fish->transform().localPosition();
  scene.StepSeconds(1.5f);
  EXPECT_LT(capBody->position().y, 0.4f) << "fallen to the ground";
  EXPECT_FALSE(fish->activeSelf());
  EXPECT_TRUE(engine::ApproxEqual(fish->transform().localPosition(), fishAt));
}

TEST(EnemyWeaponHolder, TheTesterSwitchShowsOneWeaponOrLeavesThemAsAuthored) {
  EnemyScene scene;
  struct Case {
    int choice;
    std::vector<bool> shown;
    bool logs;
  };
  // Choice n switches on child n - 1 and leaves the first child as authored: 2 adds the second
  // weapon, 3 the third. 0 changes nothing and is silent, while 4 and -1 match none of the three
  // children and are logged.
  const Case cases[] = {
      {0, {true, false, false}, false},
      {2, {true, true, false}, false},
      {3, {true, false, true}, false},
      {4, {true, false, false}, true},
      {-1, {true, false, false}, true},
  };
  for (const Case& c : cases) {
    game::BruskPanelController::enemyWeaponType = c.choice;
    engine::GameObject* holder = nullptr;
    {
      // The construction scope holds back waking until the component and all three children exist,
      // so the controller never starts on a half-built holder.
      engine::World::Construction build(scene.world());
      holder = scene.world().CreateObject("Weapons", &scene.level->transform());
      holder->AddComponent<game::EnemyWeaponController>();
      for (int i = 0; i < 3; ++i) scene.world().CreateObject("Weapon", &holder->transform())->SetActive(i == 0);
    }
    // The capture opens after the holder is built and before its first frame, which is where the
    // choice is applied.
    engine::log::Capture log;
    scene.Step();
    for (size_t i = 0; i < 3; ++i)
      EXPECT_EQ(holder->transform().GetChild(i)->gameObject().activeSelf(), c.shown[i]) << c.choice << " child " << i;
    EXPECT_EQ(log.Contains("weapons stay as authored"), c.logs) << c.choice;
  }
}

TEST(EnemyKiller, ALimbTouchingTheSurfaceKillsItsEnemyAndNothingElseCares) {
  EnemyScene scene;
  engine::GameObject* plate = nullptr;
  engine::Rigidbody* crate = nullptr;
  {
    engine::World::Construction build(scene.world());
    plate = scene.world().CreateObject("LiveFloor");
    // The plate is 0.1 thick and centred at -0.04, so its top is at 0.01, just above the ground.
    // The 0.3 crate then rests with its centre near 0.16, well under the 0.3 checked below.
    plate->transform().SetPosition(Vec3(0, -0.04f, 0));
    plate->AddComponent<engine::BoxCollider>()->SetSize(Vec3(3, 0.1f, 3));
    plate->AddComponent<game::EnemyKiller>();
    engine::GameObject* box = scene.world().CreateObject("Crate");
    box->transform().SetPosition(Vec3(1, 0.5f, 1));
    box->AddComponent<engine::BoxCollider>()->SetSize(Vec3(0.3f));
    crate = box->AddComponent<engine::Rigidbody>();
  }
  EnemyController* e = scene.Spawn("Enemy", Vec3(0, 0, 0));
  scene.StepSeconds(0.5f);
  EXPECT_FALSE(e->isDead) << "dormant: its walking body stands on the plate, no limb touches it";
  EXPECT_LT(crate->position().y, 0.3f) << "the crate rests on it";

  const int64_t before = game::PlayCounter::ValueOf("enemy.killedBySurface");
  // Waking the enemy brings its limbs into play, and their contact with the plate is what kills
  // it.
  scene.WalkPlayerTo(Vec3(0, 0, -6));
  scene.StepSeconds(0.5f);
  EXPECT_TRUE(e->isDead);
  EXPECT_EQ(game::PlayCounter::ValueOf("enemy.killedBySurface"), before + 1);
  // The dead body has another half second on the plate, so further contacts must not raise the
  // counter.
  scene.StepSeconds(0.5f);
  EXPECT_EQ(game::PlayCounter::ValueOf("enemy.killedBySurface"), before + 1) << "the dead are not counted again";
}

}  // namespace
}  // namespace enemy_test
