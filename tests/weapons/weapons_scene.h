#pragma once
// A small scene for the weapon tests, built in code on the headless driver: a
// gameplay manager that never places a level (its victory panel shows once a
// finish has gone through the shop), a bare shop, the sound player with the
// game's five clips, and the lance tip with its two markers. Enemies are bare
// EnemyControllers with a single hips body (no gravity, no drag) carrying
// their RagdollCollision, which is all the tip needs of them. Stepped at 0.02 s.
#include "engine/app/headless_driver.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/ragdoll_collision.h"
#include "game/gameplay/audio_manager.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/gameplay/save_load.h"
#include "game/player/player_controller.h"
#include "game/shared/content_types.h"
#include "game/shop/weapon_select_manager.h"
#include "game/tester/brusk_panel_controller.h"
#include "game/weapons/tip_controller.h"
#include "services/scoped_services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace weapons_test {

using engine::Vec3;
using game::EnemyController;
using game::TipController;

inline constexpr float kStep = 0.02f;

inline std::shared_ptr<engine::AudioClip> LoadClip(const std::string& name) {
  std::string why;
  auto clip = engine::AudioClip::LoadWav(std::string(PELLOMAR_SOURCE_DIR "/assets/Audio/") + name + ".wav", &why);
  EXPECT_TRUE(clip) << why;
  return clip;
}

class WeaponsScene {
 public:
  WeaponsScene() : driver_(1) {
    static const bool registered = [] {
      game::RegisterContentTypes();
      return true;
    }();
    (void)registered;
    game::GameplayManager::ResetSharedState();
    game::BruskPanelController::ResetSwitches();
    game::BruskPanelController::CanPlayAds = false;
    game::PlayerController::chargeAmount = 0.0f;
    game::WeaponSelectManager::addKey = false;
    TipController::thrownBodies.clear();
    world().MakeCurrent();
    world().time().SetFixedDeltaTime(kStep);

    engine::World::Construction construction(world());
    engine::GameObject* managerObject = world().CreateObject("Gameplay");
    manager = managerObject->AddComponent<game::GameplayManager>();
    manager->dontSpawnAtStart = true;
    victoryPanel = world().CreateObject("VictoryPanel");
    victoryPanel->SetActive(false);
    manager->victoryPanel = victoryPanel;
    shop = world().CreateObject("Shop")->AddComponent<game::WeaponSelectManager>();

    engine::GameObject* audioObject = world().CreateObject("Audio");
    source = audioObject->AddComponent<engine::AudioSource>();
    audio = audioObject->AddComponent<game::AudioManager>();
    audio->glass = {"Assets/Audio/glass", LoadClip("glass")};
    audio->pike = {"Assets/Audio/pike", LoadClip("pike")};
    audio->coin = {"Assets/Audio/coin", LoadClip("coin")};
    audio->_throw = {"Assets/Audio/throw", LoadClip("throw")};
    audio->hit = {"Assets/Audio/hit", LoadClip("hit")};

    engine::GameObject* tipObject = world().CreateObject("Tip");
    tipObject->transform().SetPosition(Vec3(0, 2, 0));
    tip = tipObject->AddComponent<TipController>();
    top = &world().CreateObject("Top", &tipObject->transform())->transform();
    top->SetLocalPosition(Vec3(0, 0, 3));
    bottom = &world().CreateObject("Bottom", &tipObject->transform())->transform();
    bottom->SetLocalPosition(Vec3(0, 0, 0));
    tip->top = top;
    tip->bottom = bottom;
    tip->maxMoveSpeed = 1000.0f;
    tip->counterDrag = 1.0f;
    tip->throwDirection = Vec3(0, 0, 1);
    tip->throwSpeedMultiplier = 10.0f;
    tip->throwSpeedMax = 100.0f;
  }
  ~WeaponsScene() {
    driver_.ResetWorld();
    game::BruskPanelController::ResetSwitches();
    TipController::thrownBodies.clear();
  }

  // A bare enemy whose only limb is its hips body, at `position`.
  EnemyController* MakeEnemy(const Vec3& position, float drag = 0.0f) {
    engine::World::Construction construction(world());
    engine::GameObject* enemyObject = world().CreateObject("Enemy");
    enemyObject->transform().SetPosition(position);
    EnemyController* enemy = enemyObject->AddComponent<EnemyController>();
    engine::GameObject* hips = world().CreateObject("Hips", &enemyObject->transform());
    hips->SetTag("EnemyLimb");
    auto* body = hips->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    body->SetDrag(drag);
    hips->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
    hips->AddComponent<game::RagdollCollision>()->enemyController = enemy;
    EnemyController::Limb limb;
    limb.name = "Hips";
    limb.ragdoll = body;
    enemy->limbs.push_back(limb);
    return enemy;
  }
  static engine::Rigidbody* Hips(const EnemyController* enemy) { return enemy->limbs.front().ragdoll.get(); }

  // Whether the level was completed: the shop answered the finish with the victory panel.
  bool Finished() const { return victoryPanel->activeSelf(); }

  engine::World& world() { return driver_.world(); }
  engine::HeadlessDriver& driver() { return driver_; }
  void Step(float seconds = kStep) { driver_.Step(seconds); }
  void Steps(int frames) { driver_.StepFrames(frames, kStep); }
  void Wait(float seconds) { driver_.StepSeconds(seconds, kStep); }

  game::GameplayManager* manager = nullptr;
  game::WeaponSelectManager* shop = nullptr;
  engine::GameObject* victoryPanel = nullptr;
  engine::AudioSource* source = nullptr;
  game::AudioManager* audio = nullptr;
  TipController* tip = nullptr;
  engine::Transform* top = nullptr;
  engine::Transform* bottom = nullptr;

 private:
  services::ScopedServices services_;
  engine::HeadlessDriver driver_;
};

}  // namespace weapons_test
