// Thirty woken enemies from the authored template walking at the player on a
// level floor, each ragdoll following its animated pose: the cost of one
// physics step of the game (enemy routines, the physics step with its
// contacts, and the animators that make the poses). Goal: under 3 ms.
#include "engine/animation/animator.h"
#include "engine/app/headless_driver.h"
#include "engine/assets/assets_module.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/render_assets.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component_registry.h"
#include "game/enemies/enemy_controller.h"
#include "game/gameplay/gameplay_components.h"
#include "game/shared/physics_layers.h"
#include "game/world/map_controller.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr float kStep = 0.02f;

struct Level {
  explicit Level(int count, const char* kind) {
    static const bool registered = [] {
      game::DefinePhysicsLayers();
      engine::RegisterAssetLoaders();
      engine::RegisterPhysicsComponents();
      engine::RegisterAnimationComponents();
      engine::RegisterRenderComponents();
      game::RegisterGameplayComponents();
      game::RegisterEnemyComponents();
      game::RegisterWorldComponents();
      return true;
    }();
    (void)registered;
    engine::Resources::SetRoot(PELLOMAR_SOURCE_DIR "/assets");
    engine::World& w = driver.world();
    w.MakeCurrent();
    w.time().SetFixedDeltaTime(kStep);
    engine::GameObject* floor = w.CreateObject("Floor");
    floor->SetTag("Ground");
    floor->SetLayer(engine::Layers::NameToLayer("Ground"));
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->SetSize({400, 1, 4000});

    engine::GameObject* player = w.CreateObject("Player");
    player->transform().SetPosition({0, 0, -1500});
    target = player->AddComponent<engine::Rigidbody>();
    target->SetIsKinematic(true);

    engine::GameObject* levelRoot = w.CreateObject("Level");
    levelRoot->AddComponent<game::MapController>();
    auto tmpl = engine::Resources::Load<engine::Template>(std::string("Assets/Prefabs/Enemies/") + kind);
    if (!tmpl) std::abort();
    for (int i = 0; i < count; ++i) {
      const engine::Vec3 at{static_cast<float>(i % 6 - 3) * 3.0f, 0.0f, static_cast<float>(i / 6) * 3.0f};
      engine::GameObject* e = tmpl->Instantiate(w, at, engine::kIdentity, &levelRoot->transform());
      enemies.push_back(e->GetComponent<game::EnemyController>());
    }
    driver.Step(kStep);
    for (auto* e : enemies) e->Activate(target);
    driver.StepSeconds(1.0f, kStep);  // past the first settling
  }
  engine::HeadlessDriver driver;
  engine::Rigidbody* target = nullptr;
  std::vector<game::EnemyController*> enemies;
};

void WokenEnemies(benchmark::State& state, const char* kind) {
  Level level(static_cast<int>(state.range(0)), kind);
  for (auto _ : state) level.driver.Step(kStep);
  state.counters["enemies"] = static_cast<double>(state.range(0));
  int walking = 0;
  for (auto* e : level.enemies) walking += e->translationPower > 0.0f && !e->isDead;
  state.counters["following"] = walking;
}

}  // namespace

BENCHMARK_CAPTURE(WokenEnemies, humanoid, "Enemy")->Arg(30)->Iterations(1500)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WokenEnemies, robot, "EnemyRobot")->Arg(30)->Iterations(1500)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
