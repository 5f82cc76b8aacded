#pragma once
// An enemy's right hand holds its weapon: each IK pass puts the hand on the
// grip, turned as the grip is, with the elbow hint at a fixed world-space
// offset from the grip (so it follows the grip wherever it goes).
#include "engine/animation/animator.h"
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"

namespace game {

class EnemyIKController : public engine::Component {
  ENGINE_COMPONENT(EnemyIKController)

 public:
  engine::Ref<engine::Animator> animator;  // taken when created
  engine::Ref<engine::Transform> pivot;
  engine::Vec3 offset{0.0f};

  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnAnimatorIK(int layerIndex) override;
};

}  // namespace game
