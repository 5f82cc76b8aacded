/*
 * Hands the animator fresh goals from the two pivots on each IK pass, so the arm follows them as
 * they move; a missing pivot skips only its own part.
 */
#include "game/player/player_ik_controller.h"

namespace game {

using engine::AvatarIKGoal;
using engine::AvatarIKHint;

void PlayerIKController::VisitFields(engine::FieldVisitor& v) {
  v.Field("handPivot", handPivot);
  v.Field("elbowPivot", elbowPivot);
}

void PlayerIKController::Awake() { animator = GetComponent<engine::Animator>(); }

void PlayerIKController::OnAnimatorIK(int /*layerIndex*/) {
  engine::Animator* a = animator.get();
  if (!a) return;
  if (engine::Transform* grip = handPivot.get()) {
    a->SetIKPosition(AvatarIKGoal::RightHand, grip->position());
    // A weight of 1 lets the goal replace the animated hand position completely; at 0 the goal
    // would have no effect.
    a->SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
    a->SetIKRotation(AvatarIKGoal::RightHand, grip->rotation());
    a->SetIKRotationWeight(AvatarIKGoal::RightHand, 1.0f);
  }
  if (engine::Transform* elbow = elbowPivot.get()) {
    a->SetIKHintPosition(AvatarIKHint::RightElbow, elbow->position());
    a->SetIKHintPositionWeight(AvatarIKHint::RightElbow, 1.0f);
  }
}

}  // namespace game
