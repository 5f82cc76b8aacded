/*
 * Gives each enemy test its own world and the means to fill it and move time forward. Constructing
 * an EnemyScene registers the component types, resets the game's static state, builds the level
 * objects and runs one step. A test then calls Spawn, which places a template under the level
 * root, and drives frames and physics together through Step or StepSeconds. The switches on the
 * game classes are static and not part of the scene, so a test has to set them after constructing
 * it, or the constructor undoes them.
 */
#pragma once
// A small level for the enemy tests, built in code around the authored enemy
// templates (assets/Prefabs/Enemies): a ground slab tagged "Ground", a player
// body with its PlayerController, a gameplay manager that only holds its
// authored values (it never starts a run), and a level root with its
// MapController, under which enemies are placed. Stepped at 0.02 s.
#include "engine/animation/animator.h"
#include "engine/app/headless_driver.h"
#include "engine/particles/particle_components.h"
#include "engine/assets/assets_module.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_assets.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component_registry.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/health_bar_controller.h"
#include "game/enemies/ragdoll_collision.h"
#include "game/gameplay/gameplay_components.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/player/ik_components.h"
#include "game/player/player_controller.h"
#include "game/tester/brusk_panel_controller.h"
#include "game/world/map_controller.h"
#include "services/scoped_services.h"

#include <gtest/gtest.h>

#include <string>

namespace enemy_test {

using engine::Vec3;
using game::EnemyController;
using LimbIndex = EnemyController::LimbIndex;
using CameraStatus = EnemyController::CameraStatus;

// Used both as the frame time and as the fixed physics step, so tests can count one physics step
// per frame and express times as multiples of it.
inline constexpr float kStep = 0.02f;

inline void RegisterEverything() {
  // A static local is initialised once per process, so the registration runs a single time however
  // many scenes the tests build.
  static const bool done = [] {
    engine::RegisterAssetLoaders();
    engine::RegisterPhysicsComponents();
    engine::RegisterAnimationComponents();
    engine::RegisterRenderComponents();
    engine::RegisterParticleComponents();  // the armed enemy's muzzle flash and bullets
    game::RegisterGameplayComponents();
    game::RegisterEnemyComponents();
    game::RegisterIKComponents();  // the templates' hand reach rigs
    game::RegisterWorldComponents();
    return true;
  }();
  (void)done;
}

class EnemyScene {
 public:
  EnemyScene() {
    RegisterEverything();
    // Static values left by an earlier test in the same process are cleared before any object that
    // may read them is made.
    game::GameplayManager::ResetSharedState();
    game::BruskPanelController::ResetSwitches();
    game::PlayerController::isDead = false;
    engine::Resources::SetRoot(PELLOMAR_SOURCE_DIR "/assets");
    world().MakeCurrent();
    world().time().SetFixedDeltaTime(kStep);

    ground = world().CreateObject("Ground");
    ground->SetTag("Ground");
    ground->SetLayer(engine::Layers::NameToLayer("Ground"));
    // The slab is 1 thick and centred at -0.5, so its top lies at y = 0, the height at which
    // enemies are spawned.
    ground->transform().SetPosition(Vec3(0, -0.5f, 0));
    ground->AddComponent<engine::BoxCollider>()->SetSize(Vec3(200, 1, 200));

    {
      // The objects are built in one construction scope, so the manager is already disabled and
      // has its health bar path by the time the scope closes.
      engine::World::Construction build(world());
      playerObject = world().CreateObject("Player");
      playerObject->SetTag("Player");
      playerObject->SetLayer(engine::Layers::NameToLayer("Player"));
      playerObject->transform().SetPosition(Vec3(0, 0, -30));
      playerBody = playerObject->AddComponent<engine::Rigidbody>();
      playerBody->SetIsKinematic(true);
      auto* capsule = playerObject->AddComponent<engine::CapsuleCollider>();
      capsule->SetCenter(Vec3(0, 1, 0));
      capsule->SetRadius(0.3f);
      capsule->SetHeight(1.8f);
      player = playerObject->AddComponent<game::PlayerController>();

      managerObject = world().CreateObject("GameplayManager");
      manager = managerObject->AddComponent<game::GameplayManager>();
      // Holds its values for the enemies; the run itself is not under test.
      manager->SetEnabled(false);
      manager->enemyHealthBar.path = "Assets/Prefabs/Enemies/EnemyHealthBar";

      level = world().CreateObject("Level");
      map = level->AddComponent<game::MapController>();
    }
    // Bars are off by default. A test that wants them sets this to true once the scene exists.
    game::GameplayManager::enemyHealthBarActive = false;
    Step();
  }

  engine::World& world() { return driver.world(); }

  // Places an enemy template in the level and returns its controller. The author callback runs
  // inside the construction scope, so its values are there before the enemy begins to live. A
  // template that does not load fails the test and returns null.
  EnemyController* Spawn(const std::string& name, const Vec3& position,
                         const std::function<void(EnemyController&)>& author = {}) {
    auto tmpl = engine::Resources::Load<engine::Template>("Assets/Prefabs/Enemies/" + name);
    // EXPECT is used because ASSERT returns without a value, which does not compile in a function
    // that returns a pointer. The test goes on, hence the null return below.
    EXPECT_TRUE(tmpl) << name;
    if (!tmpl) return nullptr;
    engine::GameObject* made = nullptr;
    {
      engine::World::Construction build(world());
      made = tmpl->Instantiate(world(), position, engine::kIdentity, &level->transform());
      if (author) author(*made->GetComponent<EnemyController>());
    }
    return made->GetComponent<EnemyController>();
  }

  void Step(int frames = 1) { driver.StepFrames(frames, kStep); }
  void StepSeconds(float seconds) { driver.StepSeconds(seconds, kStep); }

  // Moves the player into the enemy's trigger sphere.
  void WalkPlayerTo(const Vec3& p) {
    // The move alone reports no trigger contact; the step after it lets physics find the overlap.
    playerBody->SetPosition(p);
    Step();
  }

  // Declared before the driver, so the services exist before its world is made and are destroyed
  // after it.
  services::ScopedServices services;
  engine::HeadlessDriver driver{1};
  // Plain pointers into the driver's world, valid only as long as the scene and the objects
  // themselves.
  engine::GameObject* ground = nullptr;
  engine::GameObject* playerObject = nullptr;
  engine::Rigidbody* playerBody = nullptr;
  game::PlayerController* player = nullptr;
  engine::GameObject* managerObject = nullptr;
  game::GameplayManager* manager = nullptr;
  engine::GameObject* level = nullptr;
  game::MapController* map = nullptr;
};

// Largest speed of any limb body.
inline float MaxLimbSpeed(const EnemyController& e) {
  // Limbs without a ragdoll body are skipped, and an enemy with none gives 0.
  float m = 0.0f;
  for (const auto& limb : e.limbs)
    if (limb.ragdoll) m = std::max(m, glm::length(limb.ragdoll->velocity()));
  return m;
}

}  // namespace enemy_test
