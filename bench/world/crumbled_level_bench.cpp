// The heaviest shipped level (Level 5) as it plays at its busiest: thirty
// woken enemies walking at the player and 150 loose bricks from crumbled
// walls lying on the track beyond them. The cost of one physics step of the game, taken
// once the bricks have come to rest. Goal: under 3 ms. Bricks that have gone
// to sleep must stay asleep while the enemies walk elsewhere (counter
// "woken": bricks asleep when the timing began and awake at its end).
#include "engine/app/headless_driver.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "game/enemies/enemy_controller.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/player/player_controller.h"
#include "game/shared/content_types.h"
#include "game/world/shatter_controller.h"
#include "game/world/slow_destruction.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr float kStep = 0.02f;
constexpr int kEnemies = 30;

engine::GameObject* Place(engine::World& w, const std::string& path, const engine::Vec3& at, engine::Transform* parent) {
  auto tmpl = engine::Resources::Load<engine::Template>(path);
  if (!tmpl) std::abort();
  return tmpl->Instantiate(w, at, engine::kIdentity, parent);
}

struct CrumbledLevel {
  explicit CrumbledLevel(int pieceCount) {
    game::RegisterContentTypes();
    engine::Resources::SetRoot(PELLOMAR_SOURCE_DIR "/assets");
    engine::World& w = driver.world();
    w.MakeCurrent();
    w.time().SetFixedDeltaTime(kStep);
    engine::GameObject* level = Place(w, "Assets/Levels/Level 5", engine::Vec3(0.0f), nullptr);
    // The level's "Victory" gate: the charge run and the landing area lie beyond.
    engine::GameObject* gate = w.FindWithTag("Victory");
    if (!gate) std::abort();
    const float chargeRunStart = gate->transform().position().z;

    engine::GameObject* player = nullptr;
    {
      engine::World::Construction build(w);
      player = w.CreateObject("Player");
      player->SetTag("Player");
      player->transform().SetPosition({0, 0, 2});
      target = player->AddComponent<engine::Rigidbody>();
      target->SetIsKinematic(true);
      player->AddComponent<game::PlayerController>();
      // The scene's manager holds the destruction tag lists; it does not run.
      auto* manager = w.CreateObject("Gameplay")->AddComponent<game::GameplayManager>();
      manager->SetEnabled(false);
      manager->glassDestructionTags = manager->wallDestructionTags = {"Weapon", "Player", "EnemyLimb", "Obstacle"};
    }

    // The level's own enemies met on the route (those waiting on the charge
    // run stay asleep), and more along the route up to thirty.
    for (auto* e : w.FindObjectsOfType<game::EnemyController>(true))
      if (e->transform().position().z < chargeRunStart) enemies.push_back(e);
    for (int i = static_cast<int>(enemies.size()); i < kEnemies; ++i) {
      const engine::Vec3 at{static_cast<float>(i % 3 - 1) * 1.5f, 0.0f, 20.0f + static_cast<float>(i) * 2.8f};
      enemies.push_back(
          Place(w, "Assets/Prefabs/Enemies/Enemy", at, &level->transform())->GetComponent<game::EnemyController>());
    }
    // Walls crumbled to the last brick, their bricks lying on the charge run,
    // out of the enemies' way: what wakes them there is a fault.
    std::vector<engine::GameObject*> walls;
    for (int i = 0; pieces.size() < static_cast<size_t>(pieceCount); ++i) {
      engine::GameObject* wall =
          Place(w, "Assets/Prefabs/World/Obstacles/BreakableWall", {0, 0, chargeRunStart + 4.0f * i}, &level->transform());
      for (auto* shatter : wall->GetComponentsInChildren<game::ShatterController>()) shatter->Shatter();
      for (auto* slow : wall->GetComponentsInChildren<game::SlowDestruction>(true))
        if (pieces.size() < static_cast<size_t>(pieceCount)) pieces.push_back(slow->GetComponent<engine::Rigidbody>());
    }
    driver.Step(kStep);
    for (auto* e : enemies)
      if (e) e->Activate(target);
    // Released as the fourth hit releases them: free, and no longer counting hits.
    for (engine::Rigidbody* piece : pieces) {
      piece->SetConstraints(engine::RigidbodyConstraints::None);
      piece->WakeUp();
      w.Destroy(piece->GetComponent<game::SlowDestruction>());
    }
    driver.StepSeconds(5.0f, kStep);  // the bricks fall and settle
  }

  int Asleep() const {
    int n = 0;
    for (engine::Rigidbody* p : pieces) n += p->IsSleeping();
    return n;
  }

  engine::HeadlessDriver driver;
  engine::Rigidbody* target = nullptr;
  std::vector<game::EnemyController*> enemies;
  std::vector<engine::Rigidbody*> pieces;
};

void CrumbledLevelStep(benchmark::State& state) {
  CrumbledLevel level(static_cast<int>(state.range(0)));
  std::vector<bool> asleep;
  for (engine::Rigidbody* p : level.pieces) asleep.push_back(p->IsSleeping());
  for (auto _ : state) level.driver.Step(kStep);
  int woken = 0;
  for (size_t i = 0; i < level.pieces.size(); ++i) woken += asleep[i] && !level.pieces[i]->IsSleeping();
  int walking = 0;
  for (auto* e : level.enemies) walking += e && e->translationPower > 0.0f && !e->isDead;
  state.counters["enemies"] = static_cast<double>(level.enemies.size());
  state.counters["following"] = walking;
  state.counters["pieces"] = static_cast<double>(level.pieces.size());
  state.counters["asleep"] = static_cast<double>(level.Asleep());
  state.counters["woken"] = woken;
}

}  // namespace

// 450 steps: 9 s, before the bricks' cleaners remove them (15 to 20 s after they appear).
// Without bricks too, for the share the bricks add.
BENCHMARK(CrumbledLevelStep)->Arg(150)->Arg(0)->Iterations(450)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
