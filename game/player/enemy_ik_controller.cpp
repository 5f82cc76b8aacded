/*
 * Rewrites the right hand's IK goal and elbow hint at full weight from the grip's current pose on
 * each callback, and does nothing when the animator or the grip is missing.
 */
#include "game/player/enemy_ik_controller.h"

namespace game {

using engine::AvatarIKGoal;
using engine::AvatarIKHint;

void EnemyIKController::VisitFields(engine::FieldVisitor& v) {
  v.Field("pivot", pivot);
  v.Field("offset", offset);
}

void EnemyIKController::Awake() { animator = GetComponent<engine::Animator>(); }

void EnemyIKController::OnAnimatorIK(int /*layerIndex*/) {
  engine::Animator* a = animator.get();
  engine::Transform* grip = pivot.get();
  if (!a || !grip) return;
  const engine::Vec3 at = grip->position();
  a->SetIKPosition(AvatarIKGoal::RightHand, at);
  a->SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
  a->SetIKRotation(AvatarIKGoal::RightHand, grip->rotation());
  a->SetIKRotationWeight(AvatarIKGoal::RightHand, 1.0f);
  // The offset is not turned with the grip: a grip at (1, 2, 0) with offset (0, -0.5, 0) puts the
  // hint at (1, 1.5, 0).
  a->SetIKHintPosition(AvatarIKHint::RightElbow, at + offset);
  a->SetIKHintPositionWeight(AvatarIKHint::RightElbow, 1.0f);
}

}  // namespace game
