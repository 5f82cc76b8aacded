/*
 * Holds a piece frozen and counts hits until it is let go. Awake freezes the body and starts the
 * grace routine, which opens canCollide_; both contact callbacks then feed Hit, which ends in
 * Release. Slow glass and walls share this path and differ only in their tag list and the counter.
 */
#include "game/world/slow_destruction.h"

#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "game/report/play_counter.h"
#include "game/tester/brusk_panel_controller.h"
#include "game/world/destruction_tags.h"

namespace game {

namespace {
const PlayCounter kWallCrumbled{"wall.crumbled"};
}  // namespace

void SlowDestruction::VisitFields(engine::FieldVisitor& v) { v.Field("type", type); }

void SlowDestruction::Awake() {
  engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
  if (type == Type::Glass && !BruskPanelController::destroyGlassSlow) {
    world().Destroy(this);
    // The flag starts true, so it is closed here in case a contact arrives before the removal
    // takes effect.
    canCollide_ = false;
    return;
  }
  if (!body) {
    engine::log::Warn("SlowDestruction on '{}': no Rigidbody on the piece; it cannot be held or released",
                      gameObject().name());
  } else {
    body->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
  }
  canCollide_ = false;
  StartRoutine(GracePeriod());
}

engine::Routine SlowDestruction::GracePeriod() {
  co_await engine::WaitSeconds{kGraceSeconds};
  canCollide_ = true;
}

void SlowDestruction::OnTriggerEnter(engine::Collider& other) { Hit(other.gameObject()); }

void SlowDestruction::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.gameObject) Hit(*collision.gameObject);
}

void SlowDestruction::Hit(const engine::GameObject& other) {
  if (!canCollide_) return;
  const auto list = type == Type::Wall ? destruction::List::Wall : destruction::List::Glass;
  if (!destruction::Breaks(list, other)) return;
  // Counts 3, 2, 1, 0 over three hits; the fourth finds 0 and releases.
  if (iterator_ > 0.0f) {
    iterator_ -= 1.0f;
    return;
  }
  Release();
}

void SlowDestruction::Release() {
  // Closed first, so a further contact cannot release or count the piece twice.
  canCollide_ = false;
  if (engine::Rigidbody* body = GetComponent<engine::Rigidbody>()) {
    body->SetConstraints(engine::RigidbodyConstraints::None);
    body->WakeUp();
  }
  if (type == Type::Wall) kWallCrumbled.Add();
  world().Destroy(this);
}

}  // namespace game
