// Thirty woken enemies from the authored template walking at the player on a
// level floor, each ragdoll following its animated pose: the cost of one
// physics step of the game (enemy routines, the physics step with its
// contacts, and the animators that make the poses). Goal: under 3 ms.
// The mixed level does the same with thirty enemies made by spawner markers,
// five of them armed and firing, bullets in flight, and the kingpin holding
// its next throw.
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
#include "engine/particles/particle_components.h"
#include "engine/physics/capsule_collider.h"
#include "game/enemies/bullet_controller.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_spawner.h"
#include "game/enemies/kingpin_controller.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/player/ik_components.h"
#include "game/player/player_controller.h"
#include "game/tester/brusk_panel_controller.h"
#include "services/scoped_services.h"
#include "game/gameplay/gameplay_components.h"
#include "game/shared/physics_layers.h"
#include "game/world/map_controller.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Used both as the world's fixed step and as the frame length passed to the driver, so one Step
// call advances the game by one physics step.
constexpr float kStep = 0.02f;

// A world with one kinematic target and a grid of enemies of one kind, already activated and
// walking when the constructor returns. The raw pointers refer to objects in the driver's world
// and are good for as long as the driver lives.
struct Level {
  explicit Level(int count, const char* kind) {
    // A function-local static, so the registration runs once per process however many levels are
    // built. MixedSpawnedLevel depends on it too.
    static const bool registered = [] {
      game::DefinePhysicsLayers();
      engine::RegisterAssetLoaders();
      engine::RegisterPhysicsComponents();
      engine::RegisterAnimationComponents();
      engine::RegisterRenderComponents();
      engine::RegisterParticleComponents();
      game::RegisterGameplayComponents();
      game::RegisterEnemyComponents();
      game::RegisterIKComponents();  // the templates' hand reach rigs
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
    // The box is 1 high and centred at -0.5, which puts its top at y = 0, where the enemies are
    // placed.
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->SetSize({400, 1, 4000});

    engine::GameObject* player = w.CreateObject("Player");
    // Far enough to keep the crowd walking: 1,500 timed steps are 30 s, so an enemy would need
    // about 50 units a second to arrive. The floor reaches z = -2000, so the target is still over
    // it.
    player->transform().SetPosition({0, 0, -1500});
    target = player->AddComponent<engine::Rigidbody>();
    target->SetIsKinematic(true);

    engine::GameObject* levelRoot = w.CreateObject("Level");
    levelRoot->AddComponent<game::MapController>();
    auto tmpl = engine::Resources::Load<engine::Template>(std::string("Assets/Prefabs/Enemies/") + kind);
    if (!tmpl) std::abort();
    for (int i = 0; i < count; ++i) {
      // Rows of six, 3 units apart, with x from -9 to 6. Enemy 7, for instance, stands at x = -6,
      // z = 3; thirty enemies fill five rows, up to z = 12.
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

// Times single steps of an already walking crowd. The "following" counter is taken after the last
// step: if it is below "enemies", some died or lost their translation power, and the time is not
// that of a full walking crowd.
void WokenEnemies(benchmark::State& state, const char* kind) {
  Level level(static_cast<int>(state.range(0)), kind);
  for (auto _ : state) level.driver.Step(kStep);
  state.counters["enemies"] = static_cast<double>(state.range(0));
  int walking = 0;
  for (auto* e : level.enemies) walking += e->translationPower > 0.0f && !e->isDead;
  state.counters["following"] = walking;
}

}  // namespace

// Thirty spawned enemies walking at a player 25 m off: every sixth one armed
// (so five fire twice a walk cycle), and the kingpin waiting with an enemy overhead.
struct MixedLevel {
  // Registers no components itself, so a Level must have been built earlier in the process. The
  // shared game state is static and outlives a world, hence the resets before anything is created.
  MixedLevel() {
    engine::Resources::SetRoot(PELLOMAR_SOURCE_DIR "/assets");
    game::GameplayManager::ResetSharedState();
    game::BruskPanelController::ResetSwitches();
    engine::World& w = driver.world();
    w.MakeCurrent();
    w.time().SetFixedDeltaTime(kStep);
    {
      // This construction scope closes before the markers are made; each marker below gets its
      // own, with its transform and type set inside it.
      engine::World::Construction build(w);
      engine::GameObject* floor = w.CreateObject("Floor");
      floor->SetTag("Ground");
      floor->SetLayer(engine::Layers::NameToLayer("Ground"));
      floor->transform().SetPosition({0, -0.5f, 0});
      floor->AddComponent<engine::BoxCollider>()->SetSize({400, 1, 4000});

      engine::GameObject* playerObject = w.CreateObject("Player");
      playerObject->SetTag("Player");
      playerObject->SetLayer(engine::Layers::NameToLayer("Player"));
      playerObject->transform().SetPosition({0, 0, -25});
      player = playerObject->AddComponent<engine::Rigidbody>();
      player->SetIsKinematic(true);
      auto* capsule = playerObject->AddComponent<engine::CapsuleCollider>();
      capsule->SetCenter({0, 1, 0});
      capsule->SetRadius(0.3f);
      capsule->SetHeight(1.8f);
      playerObject->AddComponent<game::PlayerController>();

      engine::GameObject* managerObject = w.CreateObject("GameplayManager");
      auto* manager = managerObject->AddComponent<game::GameplayManager>();
      manager->SetEnabled(false);
      // The order matters: basicEnemyIndex in the loop below picks from this list by position, 0
      // for the basic enemy and 2 for the armed one.
      manager->enemies = {engine::TemplateRef{"Assets/Prefabs/Enemies/Enemy", nullptr},
                          engine::TemplateRef{"Assets/Prefabs/Enemies/EnemyRunner", nullptr},
                          engine::TemplateRef{"Assets/Prefabs/Enemies/EnemyArmed", nullptr}};
      levelRoot = w.CreateObject("Level");
      levelRoot->AddComponent<game::MapController>();
    }
    // Even markers are basic and odd ones runners. Of the fifteen even ones, 0, 6, 12, 18 and 24
    // are pointed at the armed template, giving 5 armed, 10 basic and 15 runners. The index is one
    // shared static, overwritten on each turn, so it is set before that turn's spawner is added.
    for (int i = 0; i < 30; ++i) {
      // The armed ones come from the basic kind pointed at the armed template.
      game::BruskPanelController::basicEnemyIndex = i % 6 == 0 ? 2 : 0;
      engine::World::Construction build(w);
      engine::GameObject* marker = w.CreateObject("Spawner", &levelRoot->transform());
      marker->transform().SetPosition({static_cast<float>(i % 6 - 3) * 3.0f, 0.0f, static_cast<float>(i / 6) * 3.0f});
      marker->transform().SetRotation(engine::AngleAxis(180.0f, engine::axis::kUp));
      auto* spawner = marker->AddComponent<game::EnemySpawner>();
      spawner->type = i % 2 == 0 || i % 6 == 0 ? game::EnemySpawner::Type::Basic : game::EnemySpawner::Type::Runner;
      spawners.push_back(spawner);
    }
    // Puts back the shared switches the loop wrote to, so the choice of template does not carry
    // over into the run.
    game::BruskPanelController::ResetSwitches();
    auto kingpin = engine::Resources::Load<engine::Template>("Assets/Prefabs/Enemies/Kingpin");
    if (!kingpin) std::abort();
    // Placed behind the last row of markers, which is at z = 12, and 45 units from the player.
    kingpin->Instantiate(w, {0, 0, 20}, engine::AngleAxis(180.0f, engine::axis::kUp), &levelRoot->transform());
    driver.Step(kStep);
    // Activation follows a step, because it needs the enemies the spawners have made; a spawner
    // without one is skipped.
    for (auto* s : spawners)
      if (auto* e = s->spawned()) e->Activate(player);
    driver.StepSeconds(2.0f, kStep);  // past the first settling and the first shots
  }
  // Declared ahead of the driver, so the services exist before the world and are destroyed after
  // it.
  services::ScopedServices services;
  engine::HeadlessDriver driver;
  engine::Rigidbody* player = nullptr;
  engine::GameObject* levelRoot = nullptr;
  std::vector<game::EnemySpawner*> spawners;
};

void MixedSpawnedLevel(benchmark::State& state) {
  static const bool registered = [] {
    // An empty level, built for its registrations and destroyed at once, so its world is gone
    // before MixedLevel makes its own current.
    Level warm(0, "Enemy");  // registers the components once
    return true;
  }();
  (void)registered;
  MixedLevel level;
  size_t bullets = 0;
  for (auto _ : state) level.driver.Step(kStep);
  // Counted once after the timed loop: a snapshot of the last step rather than an average over the
  // run.
  for (auto* b : level.driver.world().FindObjectsOfType<game::BulletController>()) bullets += b->inFlight();
  int spawned = 0;
  for (auto* s : level.spawners) spawned += s->spawned() != nullptr;
  state.counters["spawned"] = spawned;
  state.counters["bulletsInFlight"] = static_cast<double>(bullets);
}

// The iteration counts are fixed because each step moves the same level on; a count chosen by the
// library would change which stretch of play is timed. Here it is 10 s of game time, after the 2 s
// of settling.
BENCHMARK(MixedSpawnedLevel)->Iterations(500)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WokenEnemies, humanoid, "Enemy")->Arg(30)->Iterations(1500)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WokenEnemies, robot, "EnemyRobot")->Arg(30)->Iterations(1500)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
