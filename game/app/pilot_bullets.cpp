// Pilot, bullets facet: a bullet coming at the runner is met with the pole's
// tip before any enemy, the way a player swats what is about to hit them.
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "game/app/pilot.h"
#include "game/enemies/bullet_controller.h"
#include "game/player/player_controller.h"

namespace game {

namespace {
// Metres: nearer than this a bullet in flight is the thing to watch.
constexpr float kBulletWatchRange = 10.0f;
}  // namespace

std::optional<engine::Vec3> Pilot::BulletTargetPoint(engine::World& world) const {
  PlayerController* player = PlayerController::Main();
  if (!player) return std::nullopt;
  const engine::Vec3 at = player->transform().position();
  const engine::Vec3 ahead = player->transform().forward();
  std::optional<engine::Vec3> best;
  float bestDistance = kBulletWatchRange;
  for (BulletController* bullet : world.FindObjectsOfType<BulletController>()) {
    engine::Rigidbody* body = bullet->body();
    if (!bullet->inFlight() || !body) continue;
    const engine::Vec3 where = body->position();
    const engine::Vec3 to = where - at;
    if (glm::dot(to, ahead) < 0.5f) continue;                // behind or beside: too late for the pole
    if (glm::dot(body->velocity(), -to) <= 0.0f) continue;  // flying away: no threat
    const float distance = glm::length(to);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = where;
    }
  }
  return best;
}

}  // namespace game
