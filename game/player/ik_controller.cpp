/*
 * Reaches the character's hands towards authored pivots, according to the grip in type. SetType
 * switches the animator layer on or off, and each IK callback then feeds the chosen hands through
 * Grip.
 */
#include "game/player/ik_controller.h"

#include "engine/log/log.h"

namespace game {

using engine::AvatarIKGoal;
using engine::AvatarIKHint;

void IKController::VisitFields(engine::FieldVisitor& v) {
  v.Field("targetLayer", targetLayer);
  v.Field("type", type);
  v.Field("rightHandPivot", rightHandPivot);
  v.Field("rightElbowPivot", rightElbowPivot);
  v.Field("leftHandPivot", leftHandPivot);
  v.Field("leftElbowPivot", leftElbowPivot);
}

void IKController::Awake() {
  animator = GetComponent<engine::Animator>();
  if (!animator) engine::log::Warn("IKController on '{}' has no animator to drive", name());
  // Applies the authored grip to the layer weight. It has to follow the animator lookup, since
  // SetType can set no weight without one.
  SetType(type);
}

void IKController::SetType(Type t) {
  type = t;
  // Each grip except None gives the layer full weight.
  if (engine::Animator* a = animator.get()) a->SetLayerWeight(targetLayer, t != Type::None ? 1.0f : 0.0f);
}

void IKController::Grip(AvatarIKGoal hand, AvatarIKHint elbow, engine::Transform* handPivot,
                        engine::Transform* elbowPivot, bool turnHand) {
  // Dereferenced without a test, so callers must check the animator first, as OnAnimatorIK does.
  engine::Animator& a = *animator;
  if (handPivot) {
    a.SetIKPosition(hand, handPivot->position());
    a.SetIKPositionWeight(hand, 1.0f);
    if (turnHand) {
      a.SetIKRotation(hand, handPivot->rotation());
      a.SetIKRotationWeight(hand, 1.0f);
    }
  }
  // Hand and elbow pivots are independent; a missing one leaves its goal unset for this pass.
  if (elbowPivot) {
    a.SetIKHintPosition(elbow, elbowPivot->position());
    a.SetIKHintPositionWeight(elbow, 1.0f);
  }
}

void IKController::OnAnimatorIK(int /*layerIndex*/) {
  if (!animator) return;
  // One-handed grips leave the hand's turn to the animation.
  const bool both = type == Type::Both;
  if (type == Type::Right || both)
    Grip(AvatarIKGoal::RightHand, AvatarIKHint::RightElbow, rightHandPivot.get(), rightElbowPivot.get(), both);
  if (type == Type::Left || both)
    Grip(AvatarIKGoal::LeftHand, AvatarIKHint::LeftElbow, leftHandPivot.get(), leftElbowPivot.get(), both);
}

}  // namespace game
