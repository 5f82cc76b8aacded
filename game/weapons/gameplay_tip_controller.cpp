/*
 * Lets a trigger on the weapon's tip seize an enemy by one limb, drag it along and damage it, then
 * release or kill it. OnTriggerEnter records the enemy, its body and the grip point and starts
 * Drag, which repeats every physics step while targetBody is set. Throw empties the references,
 * which is also what ends Drag. FixedUpdate calls it on a sharp stop, and touching ground, wall or
 * ceiling calls it with kill.
 */
#include "game/weapons/gameplay_tip_controller.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/world.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/ragdoll_collision.h"
#include "game/report/play_counter.h"
#include "game/shared/game_tags.h"

namespace game {

namespace {
const PlayCounter kCarried{"gameplayTip.carried"};
const PlayCounter kSmashed{"gameplayTip.smashed"};
}  // namespace

void GameplayTipController::Awake() {
  rigidbody_ = GetComponentInParent<engine::Rigidbody>();
  joint_ = GetComponent<engine::Joint>();
  collider_ = GetComponent<engine::Collider>();
}

void GameplayTipController::Start() { position = transform().position(); }

// Put away with the weapon: whatever it held drops.
void GameplayTipController::OnDisable() {
  Throw(false);
  drag.Reset();
}

void GameplayTipController::VisitFields(engine::FieldVisitor& v) {
  v.Field("velocityChangeToThrow", velocityChangeToThrow);
  v.Field("angularVeocity", angularVeocity);
  v.Field("weaponCollider", weaponCollider);
}

void GameplayTipController::Throw(bool kill) {
  if (engine::Joint* joint = joint_.get()) joint->SetConnectedBody(nullptr);
  targetBody = {};
  if (EnemyController* held = enemy.get()) {
    if (kill) {
      held->Kill(false);
      kSmashed.Add();
    }
    // Read after the kill, so only an enemy still alive gets its camera status back.
    if (!held->isDead) held->cameraStatus = EnemyController::CameraStatus::Target;
  }
  enemy = {};
  engine::Collider* limb = bodyCollider.get();
  engine::Collider* weapon = weaponCollider.get();
  // Undoes the pair ignored at pick-up; bodyCollider is needed for that and so is emptied last.
  if (limb && weapon) engine::Physics::IgnoreCollision(*limb, *weapon, false);
  bodyCollider = {};
}

void GameplayTipController::SetActiveDrag(bool value) {
  // A routine already running is kept: it reads the new targetBody at its next step, and a second
  // one would damage the enemy twice per step.
  if (value && !IsRunning(drag)) drag = StartRoutine(Drag());
}

void GameplayTipController::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& touched = other.gameObject();
  if (touched.CompareTag(tags::kEnemyLimb)) {
    engine::Rigidbody* body = other.attachedRigidbody();
    if (!body) return;
    const RagdollCollision* limb = body->GetComponent<RagdollCollision>();
    EnemyController* picked = limb ? limb->enemyController.get() : nullptr;
    if (!picked || picked->isDead) return;
    if (EnemyController* held = enemy.get()) {
      if (held == picked) return;
      Throw(false);
    }
    enemy = picked;
    targetBody = body;
    const engine::Collider* own = collider_.get();
    const engine::Vec3 touch = own ? own->ClosestPoint(other.transform().position()) : transform().position();
    // Kept in the tip's own space, so the grip point moves and turns with the weapon; Drag turns
    // it back into a world position each step.
    targetPosition = transform().InverseTransformPoint(touch);
    SetActiveDrag(true);
    picked->cameraStatus = EnemyController::CameraStatus::Override;
    bodyCollider = touched.GetComponent<engine::Collider>();
    if (engine::Collider* weapon = weaponCollider.get(); weapon && bodyCollider)
      engine::Physics::IgnoreCollision(*bodyCollider, *weapon, true);
    kCarried.Add();
  } else if ((touched.CompareTag(tags::kGround) || touched.CompareTag(tags::kWall) || touched.CompareTag(tags::kCeiling)) &&
             targetBody.get()) {
    Throw(true);
  }
}

engine::Routine GameplayTipController::Drag() {
  bool first = true;
  for (;;) {
    // The first pass deals no damage. In later ones a dead or missing enemy is thrown, which
    // empties targetBody and ends the routine just below.
    if (!first) {
      EnemyController* held = enemy.get();
      if (held && !held->isDead)
        held->Damage();
      else
        Throw(false);
    }
    first = false;
    engine::Rigidbody* body = targetBody.get();
    if (!body) {
      drag.Reset();
      co_return;
    }
    if (angularVeocity != 0.0f) body->SetAngularVelocity(engine::Vec3(0.0f, 0.0f, 1.0f) * angularVeocity);
    const engine::Vec3 hold = transform().TransformPoint(targetPosition);
    // Closes the whole gap within one step: 0.1 units at a step of 0.02 s gives a speed of 5.
    body->SetVelocity((hold - body->position()) / time().fixedDeltaTime());
    co_await engine::WaitFixedStep{};
  }
}

void GameplayTipController::FixedUpdate() {
  const engine::Vec3 now = transform().position();
  const float moved = glm::length(now - position);
  // Compares distances per step, not speeds per second. With a limit of 0.3, slowing from 0.5 to
  // 0.1 lets go (0.5 > 0.4), while slowing to 0.25 does not (0.5 < 0.55).
  if (velocity > moved + velocityChangeToThrow && targetBody.get()) Throw(false);
  velocity = moved;
  position = now;
}

}  // namespace game
