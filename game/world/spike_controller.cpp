/*
 * Joins the first qualifying limb to the spike's FixedJoint. Awake caches the joint, and the
 * trigger callback connects the body, kills the enemy, counts it and removes this component. A
 * spike whose joint already holds a body ignores contacts.
 */
#include "game/world/spike_controller.h"

#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/ragdoll_collision.h"
#include "game/report/play_counter.h"
#include "game/shared/game_tags.h"

namespace game {

namespace {
const PlayCounter kImpaled{"spike.impaled"};
}  // namespace

void SpikeController::Awake() {
  joint_ = GetComponent<engine::FixedJoint>();
  if (!joint_)
    engine::log::Warn("SpikeController on '{}': no FixedJoint on the spike; it cannot hold what it impales",
                      gameObject().name());
}

void SpikeController::OnTriggerEnter(engine::Collider& other) {
  // The flag covers two limbs in one step, before the joint's change is seen.
  if (impaled_ || !joint_ || joint_->connectedBody()) return;
  engine::Rigidbody* body = other.attachedRigidbody();
  // The tag is read from the object that owns the body, which need not be the one carrying the
  // collider.
  if (!body || !body->gameObject().CompareTag(tags::kEnemyLimb)) return;
  impaled_ = true;
  joint_->SetConnectedBody(body);
  // A limb without an enemy link is still held and counted.
  if (auto* limb = body->GetComponent<RagdollCollision>())
    if (EnemyController* enemy = limb->enemyController.get()) enemy->Kill(true);
  kImpaled.Add();
  world().Destroy(this);
}

}  // namespace game
