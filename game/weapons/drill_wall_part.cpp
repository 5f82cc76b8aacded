/*
 * Wears a wall part down hit by hit and, at the last hit, turns it into a loose body that is soon
 * removed. Damage counts the hits and calls Kill, which moves the part out of its layer, frees its
 * rigid body and finally reports its index to the controllers above.
 */
#include "game/weapons/drill_wall_part.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "game/report/play_counter.h"
#include "game/shared/game_tags.h"
#include "game/weapons/drill_wall_controller.h"
#include "game/world/cleaner.h"

namespace game {

namespace {
const PlayCounter kPartsBroken{"drillWall.partBroken"};
}

int DrillWallPart::Damage() {
  const int before = destroyCount;
  destroyCount -= 1;
  // Only the step from 1 to 0 breaks the part, so later hits cannot report the same break again.
  if (before == 1) Kill();
  return destroyCount;
}

void DrillWallPart::Kill() {
  engine::Transform& t = transform();
  // Out of its layer, so the wall's layer lists stop holding it, but still in the wall.
  engine::Transform* layer = t.parent();
  engine::Transform* wall = layer ? layer->parent() : nullptr;
  t.SetParent(wall, true);
  gameObject().SetTag(tags::kUntagged);
  const int obstacle = engine::Layers::NameToLayer(layers::kObstacle);
  if (obstacle >= 0) gameObject().SetLayer(obstacle);
  if (engine::Rigidbody* body = GetComponent<engine::Rigidbody>()) {
    body->SetConstraints(engine::RigidbodyConstraints::None);
    body->SetIsKinematic(false);
    // VelocityChange ignores mass, so light and heavy parts get the same push.
    body->AddForce(engine::Vec3(0.0f, 0.0f, -1.0f), engine::ForceMode::VelocityChange);
  }
  if (!GetComponent<Cleaner>()) {
    Cleaner* cleaner = gameObject().AddComponent<Cleaner>();
    cleaner->cleanTime = glm::vec2(kRemoveAfter, kRemoveAfter);
  }
  kPartsBroken.Add();
  // Every wall above hears of it, nearest first.
  for (engine::Transform* above = t.parent(); above; above = above->parent())
    for (DrillWallController* controller : above->gameObject().GetComponents<DrillWallController>())
      controller->EvaluateMoveCounter(index);
}

}  // namespace game
