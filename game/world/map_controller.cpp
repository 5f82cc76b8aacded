// MapController: the level's route points and enemies, extra enemies woken by
// remote tuning, the scenery switch, and the editing-time length pass.
#include "game/world/map_controller.h"

#include "engine/assets/editing.h"
#include "game/enemies/enemy_controller.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/tester/brusk_panel_controller.h"

#include <algorithm>

namespace game {

void MapController::VisitFields(engine::FieldVisitor& v) {
  v.Field("movementSlot", movementSlot);
  v.Field("enemySlot", enemySlot);
  v.Field("buildingsSlot", buildingsSlot);
  v.Field("additionalEnemiesSlot", additionalEnemiesSlot);
  v.Field("validateDistance", validateDistance);
  v.Field("moveDistance", moveDistance);
}

void MapController::Awake() { Singleton<MapController>::Store(this); }

// Appends the children of enemySlot first and the woken extras after them, so enemies keeps that
// order. Neither vector is cleared, so a second run would double the entries.
void MapController::Start() {
  if (engine::Transform* route = movementSlot.get())
    for (engine::Transform* point : route->children()) movementPositions.push_back(point->position());
  if (engine::Transform* slot = enemySlot.get())
    for (engine::Transform* child : slot->children())
      enemies.emplace_back(child->gameObject().GetComponent<EnemyController>());
  if (BruskPanelController::IsGreenScreen && buildingsSlot) buildingsSlot->SetActive(false);

  engine::Transform* extra = additionalEnemiesSlot.get();
  if (!extra || extra->childCount() == 0) return;
  const int wanted = GameplayManager::EnemyIncreaseAmount;
  if (wanted <= 0) return;
  // Copied first: waking a child may run code that reorders the slot.
  const std::vector<engine::Transform*> children = extra->children();
  // Capped at what the slot holds: 5 wanted with 3 children wakes 3, and 2 wanted wakes the first
  // 2. The cast is sound because values of 0 and below returned earlier.
  const size_t n = std::min(static_cast<size_t>(wanted), children.size());
  for (size_t i = 0; i < n; ++i) {
    engine::GameObject& enemy = children[i]->gameObject();
    enemy.SetActive(true);
    enemies.emplace_back(enemy.GetComponent<EnemyController>());
  }
}

void MapController::SetActiveBuildings(bool active) {
  if (buildingsSlot) buildingsSlot->SetActive(active);
}

void MapController::OnValidate() {
  // The tick is cleared only past this test, so one set while the editing tool is inactive stays
  // set.
  if (!validateDistance || !engine::Editing::IsActive()) return;
  validateDistance = false;
  moveDistance = MeasureRoute();
}

// Adds up straight legs between neighbouring points. Points at (0, 0, 3) and (4, 0, 3) give 3 for
// the leg from the origin plus 4, so 7.
float MapController::MeasureRoute() const {
  const engine::Transform* route = movementSlot.get();
  if (!route) return 0.0f;
  float length = 0.0f;
  engine::Vec3 previous{0.0f};
  for (const engine::Transform* point : route->children()) {
    const engine::Vec3 at = point->position();
    length += glm::length(at - previous);
    previous = at;
  }
  return length;
}

// Yields one segment per route point, since the first starts at the origin: three points give
// three lines, the same legs that MeasureRoute adds up.
std::vector<std::pair<engine::Vec3, engine::Vec3>> MapController::GuideSegments() const {
  std::vector<std::pair<engine::Vec3, engine::Vec3>> lines;
  const engine::Transform* route = movementSlot.get();
  if (!route || route->childCount() == 0) return lines;
  const engine::Vec3 lift = engine::axis::kUp * kGuideLift;
  engine::Vec3 previous{0.0f};
  for (const engine::Transform* point : route->children()) {
    const engine::Vec3 at = point->position();
    lines.emplace_back(previous + lift, at + lift);
    // Kept without the lift, which is added at both ends of each line and so does not build up
    // along the route.
    previous = at;
  }
  return lines;
}

}  // namespace game
