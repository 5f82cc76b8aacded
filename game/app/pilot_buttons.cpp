// The pilot and the level's buttons: a player who sees a button on the way
// swings the pole at it, as at an enemy.
#include "engine/scene/world.h"
#include "game/app/pilot.h"
#include "game/world/button_controller.h"
#include "game/world/map_controller.h"
#include "game/world/trigger_logic.h"

namespace game {

std::optional<engine::Vec3> Pilot::ButtonPoint(const engine::Vec3& at, const engine::Vec3& ahead, float& nearest) const {
  MapController* map = MapController::Main();
  if (!map) return std::nullopt;
  std::optional<engine::Vec3> best;
  // The scene search is remembered between frames; the map's own walk is not.
  const engine::Transform& mapTransform = map->transform();
  for (const TriggerLogic* trigger : map->world().FindObjectsOfType<TriggerLogic>()) {
    if (!trigger->transform().IsChildOf(&mapTransform)) continue;
    const ButtonController* button = trigger->GetComponentInParent<ButtonController>();
    if (button && button->pressed()) continue;  // already red
    const engine::Vec3 point = trigger->transform().position();
    const engine::Vec3 to = point - at;
    if (glm::dot(to, ahead) < 0.5f) continue;
    const float distance = glm::length(to);
    if (distance < nearest) {
      nearest = distance;
      best = point;
    }
  }
  return best;
}

}  // namespace game
