/*
 * Solid contacts with enemy limbs fill connectedBodies, and FixedUpdate twists whatever is listed
 * there until the matching exit removes it. Wall parts need no list: the enter and stay callbacks,
 * for collisions and triggers alike, go through Bore, which does the damage at once. The visual
 * spin in Update is independent of both.
 */
#include "game/weapons/weapon_drill_controller.h"

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/scene/world.h"
#include "game/report/play_counter.h"
#include "game/shared/game_tags.h"
#include "game/weapons/drill_wall_part.h"

#include <algorithm>

namespace game {

namespace {
const PlayCounter kWallHits{"drill.wallHit"};
const PlayCounter kTwists{"drill.twist"};
}  // namespace

void WeaponDrillController::Awake() { rigidbody_ = GetComponentInParent<engine::Rigidbody>(); }

// Contacts from before the drill was put away mean nothing now.
void WeaponDrillController::OnEnable() { connectedBodies.clear(); }

void WeaponDrillController::VisitFields(engine::FieldVisitor& v) {
  v.Field("forceMode", forceMode);
  v.Field("angularSpeed", angularSpeed);
  v.Field("drillVisual", drillVisual);
  v.Field("drillVisualSpeed", drillVisualSpeed);
}

void WeaponDrillController::Update() {
  engine::Transform* visual = drillVisual.get();
  if (!visual) return;
  const float turn = drillVisualSpeed * time().deltaTime();
  // Multiplying on the right turns the visual about its own up axis, however it is tilted. At 720
  // degrees per second a 0.02 s frame adds 14.4 degrees.
  visual->SetLocalRotation(visual->localRotation() * engine::AngleAxis(turn, engine::axis::kUp));
}

void WeaponDrillController::FixedUpdate() {
  const engine::Vec3 torque = engine::Vec3(0.0f, 0.0f, 1.0f) * angularSpeed * kRadiansToDegrees;
  // A body listed twice is twisted twice in a step, so more contacts mean a stronger twist.
  for (const engine::Ref<engine::Rigidbody>& ref : connectedBodies) {
    engine::Rigidbody* body = ref.get();
    if (!body) continue;  // the enemy is gone
    body->AddTorque(torque, forceMode);
    kTwists.Add();
  }
}

void WeaponDrillController::Bore(engine::GameObject& touched) {
  if (!touched.CompareTag(tags::kDrillWall)) return;
  if (DrillWallPart* part = touched.GetComponent<DrillWallPart>()) {
    part->Damage();
    kWallHits.Add();
  }
}

void WeaponDrillController::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.collider) return;
  engine::GameObject& touched = collision.collider->gameObject();
  // A limb collider without a rigidbody is not listed, as there would be nothing to apply torque
  // to.
  if (touched.CompareTag(tags::kEnemyLimb) && collision.rigidbody) connectedBodies.emplace_back(collision.rigidbody);
  Bore(touched);
}

void WeaponDrillController::OnCollisionStay(const engine::Collision& collision) {
  if (collision.collider) Bore(collision.collider->gameObject());
}

void WeaponDrillController::OnCollisionExit(const engine::Collision& collision) {
  if (!collision.collider || !collision.collider->gameObject().CompareTag(tags::kEnemyLimb)) return;
  // Only the first match goes, because one exit ends one contact; a body with other contacts still
  // open keeps its remaining entries.
  const auto it = std::find_if(connectedBodies.begin(), connectedBodies.end(),
                               [&](const engine::Ref<engine::Rigidbody>& r) { return r.get() == collision.rigidbody; });
  if (it != connectedBodies.end()) connectedBodies.erase(it);
}

void WeaponDrillController::OnTriggerEnter(engine::Collider& other) { Bore(other.gameObject()); }
void WeaponDrillController::OnTriggerStay(engine::Collider& other) { Bore(other.gameObject()); }

}  // namespace game
