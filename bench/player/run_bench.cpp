// One physics step of the player's run against a level's enemy list: the run
// walks the whole list every step (two distances per enemy). The same scene
// with the character standing gives the cost of everything else, so the
// difference is the run itself.
#include "engine/app/headless_driver.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/enemies/enemy_controller.h"
#include "game/player/player_controller.h"
#include "game/world/map_controller.h"

#include <benchmark/benchmark.h>

namespace {

constexpr float kStep = 0.02f;

struct RunScene {
  explicit RunScene(int enemyCount) {
    engine::World& w = driver.world();
    w.MakeCurrent();
    w.time().SetFixedDeltaTime(kStep);
    engine::World::Construction construction(w);
    engine::GameObject* playerObject = w.CreateObject("Player");
    auto* body = playerObject->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    playerObject->AddComponent<engine::CapsuleCollider>()->SetIsTrigger(true);
    player = playerObject->AddComponent<game::PlayerController>();
    player->moveSpeed = 5.0f;
    player->stopDistance = 3.0f;
    player->turnDistance = 8.0f;

    engine::GameObject* level = w.CreateObject("Level");
    auto* map = level->AddComponent<game::MapController>();
    engine::GameObject* route = w.CreateObject("Route", &level->transform());
    w.CreateObject("End", &route->transform())->transform().SetPosition({0.0f, 0.0f, 1.0e6f});
    map->movementSlot = &route->transform();
    engine::GameObject* slot = w.CreateObject("Enemies", &level->transform());
    map->enemySlot = &slot->transform();
    // Far ahead and off to the sides: scanned every step, never reached.
    for (int i = 0; i < enemyCount; ++i) {
      engine::GameObject* e = w.CreateObject("Enemy", &slot->transform());
      e->transform().SetPosition({static_cast<float>((i % 7) - 3) * 4.0f, 0.0f, 1.0e5f + static_cast<float>(i)});
      auto* enemy = e->AddComponent<game::EnemyController>();
      enemy->cameraStatus = i % 2 == 0 ? game::EnemyController::CameraStatus::Target
                                       : game::EnemyController::CameraStatus::Deactivated;
    }
  }
  engine::HeadlessDriver driver;
  game::PlayerController* player = nullptr;
};

void Steps(benchmark::State& state, bool running) {
  RunScene scene(static_cast<int>(state.range(0)));
  scene.driver.Step(kStep);
  if (running) scene.player->BeginGameplay();
  for (auto _ : state) scene.driver.Step(kStep);
  state.counters["enemies"] = static_cast<double>(state.range(0));
}

void BM_RunningStep(benchmark::State& state) { Steps(state, true); }
void BM_StandingStep(benchmark::State& state) { Steps(state, false); }

BENCHMARK(BM_RunningStep)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StandingStep)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
