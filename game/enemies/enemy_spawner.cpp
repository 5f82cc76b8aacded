/*
 * Puts an enemy into the level where a marker stands. Awake turns the marker's type into an index,
 * loads that template from the gameplay manager's list, creates the copy under the marker's own
 * parent and writes the non-zero values over it. A missing manager, a bad index or a template that
 * cannot be loaded is logged with the marker's name, and spawned_ stays empty. The guide methods
 * only compute shapes from the marker's transform and triggerRadius.
 */
#include "game/enemies/enemy_spawner.h"

#include "engine/assets/editing.h"
#include "engine/log/log.h"
#include "engine/physics/sphere_collider.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/template_copy.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/report/play_counter.h"
#include "game/tester/brusk_panel_controller.h"

namespace game {

namespace {
const PlayCounter kSpawned{"enemy.spawned"};
}  // namespace

void EnemySpawner::VisitFields(engine::FieldVisitor& v) {
  v.Field("type", type);
  v.Field("deathTime", deathTime);
  v.Field("moveSpeed", moveSpeed);
  v.Field("destroyTime", destroyTime);
  v.Field("triggerRadius", triggerRadius);
}

int EnemySpawner::TemplateIndexFor(Type kind) {
  return kind == Type::Runner ? BruskPanelController::runnerEnemyIndex : BruskPanelController::basicEnemyIndex;
}

void EnemySpawner::Awake() {
  // While editing the marker is all the level holds: the enemy appears in play.
  if (engine::Editing::IsActive()) return;
  const std::string& marker = gameObject().name();
  GameplayManager* manager = GameplayManager::Main();
  if (!manager) {
    engine::log::Error("EnemySpawner '{}': no gameplay manager holds the enemy templates; nothing spawned", marker);
    return;
  }
  const int index = TemplateIndexFor(type);
  // The index comes from a tester switch, so it is checked at both ends; the negative test must
  // come first, as the cast would turn -1 into a huge number.
  if (index < 0 || static_cast<size_t>(index) >= manager->enemies.size()) {
    engine::log::Error("EnemySpawner '{}': kind {} asks for enemy template {}, but {} are authored; nothing spawned",
                       marker, static_cast<int>(type), index, manager->enemies.size());
    return;
  }
  const engine::TemplateRef& ref = manager->enemies[static_cast<size_t>(index)];
  const auto source = enemy_detail::LoadTemplate(ref);
  if (!source) {
    engine::log::Error("EnemySpawner '{}': enemy template {} ('{}') cannot be loaded; nothing spawned", marker, index,
                       ref.path);
    return;
  }
  // The copy wakes inside Instantiate, so its own start values (moveSpeedStart,
  // deathTimeMax) are the template's before the overrides below land.
  engine::GameObject* made =
      source->Instantiate(world(), transform().position(), transform().rotation(), transform().parent());
  if (!made) return;
  EnemyController* enemy = made->GetComponent<EnemyController>();
  if (!enemy) {
    engine::log::Error("EnemySpawner '{}': template '{}' has no EnemyController; the copy stands as authored", marker,
                       ref.path);
    return;
  }
  // 0 means keep the template's value, so a marker cannot ask for an actual 0.
  if (deathTime != 0.0f) enemy->deathTime = deathTime;
  if (moveSpeed != 0.0f) enemy->moveSpeed = moveSpeed;
  if (destroyTime != 0.0f) enemy->destroyTime = destroyTime;
  if (triggerRadius != 0.0f) {
    if (engine::SphereCollider* trigger = enemy->triggerCollider.get())
      trigger->SetRadius(triggerRadius);
    else
      engine::log::Warn("EnemySpawner '{}': '{}' has no trigger collider for the radius {}", marker, ref.path,
                        triggerRadius);
  }
  // Reached only with an EnemyController in hand, so spawned() and the counter leave out copies
  // that lack one.
  spawned_ = enemy;
  kSpawned.Add();
}

std::vector<std::pair<engine::Vec3, engine::Vec3>> EnemySpawner::GuideBoxEdges() const {
  // With a half height of 1 this centre makes the box stand on the marker and reach 2 above it.
  const engine::Vec3 centre = transform().position() + engine::axis::kUp * 1.0f;
  const engine::Vec3 half(0.3f, 1.0f, 0.3f);
  // The bits of i choose the sides of x, y and z: corner 5 (1 + 4) lies at +x, -y, +z.
  auto corner = [&](int i) {
    return centre + engine::Vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
  };
  // Each edge is added only from the corner whose bit is clear, so 8 corners with 3 bits give 24 /
  // 2 = 12 edges without duplicates.
  std::vector<std::pair<engine::Vec3, engine::Vec3>> edges;
  // Corners differing in one bit share an edge.
  for (int i = 0; i < 8; ++i)
    for (int bit : {1, 2, 4})
      if (!(i & bit)) edges.emplace_back(corner(i), corner(i | bit));
  return edges;
}

std::optional<EnemySpawner::GuideSphere> EnemySpawner::GuideTriggerSphere(bool selected) const {
  if (!selected || !(triggerRadius > 0.0f)) return std::nullopt;
  return GuideSphere{transform().position() + engine::axis::kUp * 1.0f, triggerRadius};
}

}  // namespace game
