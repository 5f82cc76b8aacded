#pragma once
// The player's right hand holds the weapon: each IK pass puts the hand on the
// grip, turned as the grip is, with the elbow towards its hint.
#include "engine/animation/animator.h"
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"

namespace game {

class PlayerIKController : public engine::Component {
  ENGINE_COMPONENT(PlayerIKController)

 public:
  engine::Ref<engine::Animator> animator;  // taken when created
  engine::Ref<engine::Transform> handPivot;
  engine::Ref<engine::Transform> elbowPivot;

  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnAnimatorIK(int layerIndex) override;
};

}  // namespace game
