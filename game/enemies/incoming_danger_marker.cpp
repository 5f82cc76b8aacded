// IncomingDangerMarker: shows the red halo on a thrown weapon coming at the runner.
#include "game/enemies/incoming_danger_marker.h"

#include "engine/physics/rigidbody.h"
#include "game/player/player_controller.h"
#include "game/report/play_counter.h"

#include <cmath>

namespace game {

namespace {
const PlayCounter kWarned{"danger.warned"};
}  // namespace

void IncomingDangerMarker::VisitFields(engine::FieldVisitor& v) {
  v.Field("body", body);
  v.Field("marker", marker);
  v.Field("warnDistance", warnDistance);
  v.Field("closingSpeed", closingSpeed);
  v.Field("pulseRate", pulseRate);
}

bool IncomingDangerMarker::Incoming(const engine::Vec3& position, const engine::Vec3& velocity,
                                    const engine::Vec3& target, float warnDistance, float closingSpeed) {
  const engine::Vec3 to = target - position;
  const float distance = glm::length(to);
  // The limit itself still counts as near: at warnDistance 14 a weapon exactly 14 m away goes on
  // to the speed test.
  if (distance > warnDistance) return false;
  // At the target itself there is no direction to divide out, so it counts as incoming whatever
  // the velocity.
  if (distance <= engine::kVectorEpsilon) return true;
  // Only the part of the velocity that points at the target counts. At 10 m/s and 60 degrees off
  // the line that part is 5 m/s; flying straight past gives 0 and no warning.
  return glm::dot(velocity, to / distance) >= closingSpeed;
}

void IncomingDangerMarker::Start() {
  if (marker) {
    // Kept as the fixed base for the throb; scaling the current size each frame would let the
    // changes pile up.
    markerScale_ = marker->transform().localScale();
    marker->SetActive(false);
  }
}

void IncomingDangerMarker::Update() {
  engine::GameObject* halo = marker.get();
  if (!halo) return;
  const engine::Rigidbody* thrown = body.get();
  const PlayerController* player = PlayerController::Main();
  bool show = false;
  if (thrown && !thrown->isKinematic() && player && !PlayerController::isDead) {
    // The runner's chest, where a throw is aimed to land.
    const engine::Vec3 chest = player->transform().position() + engine::Vec3(0.0f, 1.2f, 0.0f);
    show = Incoming(thrown->position(), thrown->velocity(), chest, warnDistance, closingSpeed);
  }
  // The halo is switched only when the answer changes. The play counter goes up at the first
  // warning alone, because warned_ is not cleared again here.
  if (show != shown_) {
    halo->SetActive(show);
    shown_ = show;
    if (show && !warned_) {
      warned_ = true;
      kWarned.Add();
    }
  }
  if (show) {
    // Swings between 0.85 and 1.15 of the authored scale; at 14 radians per second that is a
    // little over two beats a second.
    const float throb = 1.0f + 0.15f * std::sin(time().time() * pulseRate);
    halo->transform().SetLocalScale(markerScale_ * throb);
  }
}

}  // namespace game
