/*
 * Trigger and collision contacts both lead to Hit, which accepts only a rigidbody tagged as a
 * weapon and breaks the crate once. It releases the pieces first, then hides, counts and destroys
 * the crate.
 */
#include "game/world/crate_controller.h"

#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "game/report/play_counter.h"
#include "game/shared/game_tags.h"

namespace game {

namespace {
const PlayCounter kCratesBroken{"crate.broken"};
}  // namespace

void CrateController::VisitFields(engine::FieldVisitor& v) { v.Field("shatterObject", shatterObject); }

void CrateController::Awake() {
  if (!shatterObject)
    engine::log::Warn("CrateController on '{}': no shatterObject; the crate will vanish without pieces",
                      gameObject().name());
}

void CrateController::OnTriggerEnter(engine::Collider& other) { Hit(other.attachedRigidbody()); }

void CrateController::OnCollisionEnter(const engine::Collision& collision) { Hit(collision.rigidbody); }

void CrateController::Hit(const engine::Rigidbody* body) {
  // The flag stops a second contact, say a trigger and a collision from the same swing, from
  // counting the crate twice.
  if (broken_ || !body || !body->gameObject().CompareTag(tags::kWeapon)) return;
  broken_ = true;
  if (engine::Transform* pieces = shatterObject.get()) {
    // Done before the crate is switched off below, so that hiding the crate does not hide its
    // pieces.
    pieces->SetParent(transform().parent(), true);
    pieces->gameObject().SetActive(true);
  }
  gameObject().SetActive(false);
  kCratesBroken.Add();
  world().Destroy(this);
}

}  // namespace game
