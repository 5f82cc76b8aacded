#pragma once
// A small scene for the level world's tests: a floor, a gameplay manager that
// only holds the destruction tag lists as the main scene authors them (it
// never starts a run), a level root with its MapController, and a stand-in
// for the player's weapon: a kinematic body tagged "Weapon" with a trigger box, which
// a test moves into things and out again. The shipped obstacle templates
// (assets/Prefabs/World/Obstacles) are placed under the level. Stepped at 0.02 s.
#include "engine/app/headless_driver.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/log/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/player/player_controller.h"
#include "game/report/play_counter.h"
#include "game/shared/content_types.h"
#include "game/tester/brusk_panel_controller.h"
#include "game/world/map_controller.h"
#include "services/scoped_services.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace world_test {

using engine::Vec3;

inline constexpr float kStep = 0.02f;
inline const Vec3 kAway{0.0f, 50.0f, -50.0f};

class WorldScene {
 public:
  explicit WorldScene(std::string_view tuning = "{}") : services(tuning) {
    game::RegisterContentTypes();
    game::BruskPanelController::ResetSwitches();
    game::PlayCounter::ResetAll();
    game::PlayerController::isDead = false;
    engine::Resources::SetRoot(PELLOMAR_SOURCE_DIR "/assets");
    world().MakeCurrent();
    world().time().SetFixedDeltaTime(kStep);
    {
      engine::World::Construction build(world());
      floor = world().CreateObject("Floor");
      floor->SetTag("Ground");
      floor->transform().SetPosition(Vec3(0, -0.5f, 0));
      floor->AddComponent<engine::BoxCollider>()->SetSize(Vec3(100, 1, 100));

      engine::GameObject* managerObject = world().CreateObject("Gameplay");
      manager = managerObject->AddComponent<game::GameplayManager>();
      manager->SetEnabled(false);
      manager->glassDestructionTags = {"Weapon", "Player", "EnemyLimb", "Obstacle"};
      manager->wallDestructionTags = {"Weapon", "Player", "EnemyLimb", "Obstacle"};

      level = world().CreateObject("Level");
      level->AddComponent<game::MapController>();

      weapon = world().CreateObject("Weapon");
      weapon->SetTag("Weapon");
      weapon->transform().SetPosition(kAway);
      weaponBody = weapon->AddComponent<engine::Rigidbody>();
      weaponBody->SetIsKinematic(true);
      weaponBody->SetUseGravity(false);
      // A trigger, as the pole's sweeping box is: one entry per poke.
      auto* box = weapon->AddComponent<engine::BoxCollider>();
      box->SetSize(Vec3(0.3f, 0.3f, 0.3f));
      box->SetIsTrigger(true);
    }
    Step();
  }

  engine::World& world() { return driver.world(); }
  void Step(int frames = 1) { driver.StepFrames(frames, kStep); }
  void StepSeconds(float seconds) { driver.StepSeconds(seconds, kStep); }

  // A copy of a shipped obstacle under the level.
  engine::GameObject* Place(const std::string& name, const Vec3& at = Vec3(0.0f)) {
    auto tmpl = engine::Resources::Load<engine::Template>("Assets/Prefabs/World/Obstacles/" + name);
    EXPECT_TRUE(tmpl) << name;
    if (!tmpl) return nullptr;
    engine::GameObject* made = tmpl->Instantiate(world(), &level->transform());
    made->transform().SetPosition(at);
    return made;
  }

  // The weapon goes to `at` for a few steps, then away again.
  void Poke(const Vec3& at) {
    weaponBody->SetPosition(at);
    Step(3);
    weaponBody->SetPosition(kAway);
    Step(3);
  }

  static engine::GameObject* Find(engine::GameObject* root, std::string_view path) {
    engine::Transform* t = root ? root->transform().Find(path) : nullptr;
    return t ? &t->gameObject() : nullptr;
  }

  services::ScopedServices services;
  engine::HeadlessDriver driver{1};
  engine::GameObject* floor = nullptr;
  game::GameplayManager* manager = nullptr;
  engine::GameObject* level = nullptr;
  engine::GameObject* weapon = nullptr;
  engine::Rigidbody* weaponBody = nullptr;
};

}  // namespace world_test
