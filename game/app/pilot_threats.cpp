// Pilot, threats facet: a bullet or a thrown weapon coming at the runner is met
// with the pole's tip before any enemy, the way a player swats what is about to
// hit them. Its skill still decides how soon and how truly it gets there.
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "game/app/pilot.h"
#include "game/enemies/bullet_controller.h"
#include "game/enemies/incoming_danger_marker.h"
#include "game/player/player_controller.h"

namespace game {

namespace {
// Metres: nearer than this a threat in flight is the thing to watch.
constexpr float kThreatWatchRange = 10.0f;
}  // namespace

std::optional<engine::Vec3> Pilot::ThreatTargetPoint(engine::World& world) const {
  PlayerController* player = PlayerController::Main();
  if (!player) return std::nullopt;
  const engine::Vec3 at = player->transform().position();
  const engine::Vec3 ahead = player->transform().forward();
  std::optional<engine::Vec3> best;
  float bestDistance = kThreatWatchRange;
  const auto consider = [&](const engine::Rigidbody& body) {
    const engine::Vec3 where = body.position();
    const engine::Vec3 to = where - at;
    if (glm::dot(to, ahead) < 0.5f) return;                 // behind or beside: too late for the pole
    if (glm::dot(body.velocity(), -to) <= 0.0f) return;     // flying away: no threat
    const float distance = glm::length(to);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = where;
    }
  };
  for (BulletController* bullet : world.FindObjectsOfType<BulletController>())
    if (bullet->inFlight() && bullet->body()) consider(*bullet->body());
  // A thrown weapon is a threat exactly while its halo warns of it.
  for (IncomingDangerMarker* marker : world.FindObjectsOfType<IncomingDangerMarker>())
    if (marker->warning() && marker->body) consider(*marker->body);
  return best;
}

}  // namespace game
