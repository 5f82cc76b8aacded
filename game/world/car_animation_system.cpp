/*
 * Spawns vehicles on up to two independent lanes, each an endless coroutine started by Start for a
 * non-empty template list. A lane waits its start delay, then repeatedly picks a template, spawns
 * it and waits a new random interval. Each spawned car gets its own coroutine that removes it
 * later, so removal never holds up the lane.
 */
#include "game/world/car_animation_system.h"

#include "engine/animation/animator.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/scene/world.h"
#include "game/report/play_counter.h"

#include <algorithm>

namespace game {

namespace {
const PlayCounter kCars{"traffic.car"};

// Sorting the ends lets a range authored backwards, such as (4, 2), work like (2, 4).
float Between(const engine::Vec2& range) {
  return engine::Random::Global().Range(std::min(range.x, range.y), std::max(range.x, range.y));
}
}  // namespace

void CarAnimationSystem::VisitFields(engine::FieldVisitor& v) {
  v.Field("goingPrefabs", goingPrefabs);
  v.Field("returnPrefabs", returnPrefabs);
  v.Field("goingStartRange", goingStartRange);
  v.Field("goingIntervalRange", goingIntervalRange);
  v.Field("returStartRange", returStartRange);
  v.Field("returnIntervalRange", returnIntervalRange);
  v.Field("speedRange", speedRange);
}

void CarAnimationSystem::Start() {
  // The lane keeps a pointer to the member list, not a copy, so the list must not be emptied while
  // the lane runs: the pick indexes it without a check.
  if (!goingPrefabs.empty()) StartRoutine(CarRoutine(&goingPrefabs, Between(goingStartRange), goingIntervalRange));
  if (!returnPrefabs.empty()) StartRoutine(CarRoutine(&returnPrefabs, Between(returStartRange), returnIntervalRange));
}

engine::GameObject* CarAnimationSystem::SpawnVehicle(const engine::TemplateRef& prefab) {
  std::shared_ptr<engine::Template> source = prefab.asset;
  // A ref without a loaded asset falls back to loading by its path; with neither, the caller gets
  // null and logs a warning.
  if (!source && !prefab.path.empty()) source = engine::Resources::Load<engine::Template>(prefab.path);
  if (!source) return nullptr;
  engine::GameObject* car = source->Instantiate(world(), &transform());
  // The animated car may sit under a holder that turns it round for the returning lane.
  if (auto* animator = car->GetComponentInChildren<engine::Animator>()) animator->SetFloat("Speed", Between(speedRange));
  return car;
}

engine::Routine CarAnimationSystem::CarRoutine(const std::vector<engine::TemplateRef>* prefabs, float startDelay,
                                               engine::Vec2 intervalRange) {
  co_await engine::WaitSeconds{startDelay};
  // A lane whose next wait is zero would spawn without end in one frame.
  const float shortest = 0.05f;
  while (true) {
    const int pick = engine::Random::Global().Range(0, static_cast<int>(prefabs->size()));
    if (engine::GameObject* car = SpawnVehicle((*prefabs)[static_cast<size_t>(pick)])) {
      kCars.Add();
      StartRoutine(DestroyRoutine(car));
    } else {
      engine::log::Warn("CarAnimationSystem on '{}': vehicle template {} cannot be made", gameObject().name(), pick);
    }
    // An interval range of (0, 0) therefore spawns a car every 0.05 s.
    co_await engine::WaitSeconds{std::max(shortest, Between(intervalRange))};
  }
}

// Holds a ref, not a raw pointer, so a car already gone when the wait ends is skipped.
engine::Routine CarAnimationSystem::DestroyRoutine(engine::Ref<engine::GameObject> target) {
  co_await engine::WaitSeconds{kVehicleLifetime};
  if (engine::GameObject* car = target.get()) world().Destroy(car);
}

}  // namespace game
