#pragma once
// Hands that grip one or two handles: each IK pass sets the chosen hands'
// position goals at their pivots and the elbows' hints at theirs; a two-handed
// grip also turns both hands to their handles. The grip's animation layer is
// switched on and off with the grip.
#include "engine/animation/animator.h"
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"

#include <cstdint>

namespace game {

class IKController : public engine::Component {
  ENGINE_COMPONENT(IKController)

 public:
  enum class Type : int32_t { None = 0, Right = 1, Left = 2, Both = 3 };

  // The animator on this object, taken when the component is created.
  engine::Ref<engine::Animator> animator;
  int targetLayer = 1;
  Type type = Type::None;
  engine::Ref<engine::Transform> rightHandPivot;
  engine::Ref<engine::Transform> rightElbowPivot;
  engine::Ref<engine::Transform> leftHandPivot;
  engine::Ref<engine::Transform> leftElbowPivot;

  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnAnimatorIK(int layerIndex) override;

  // Changes the grip; also reachable from bound actions (as a whole number).
  void SetType(Type t);

 private:
  void Grip(engine::AvatarIKGoal hand, engine::AvatarIKHint elbow, engine::Transform* handPivot,
            engine::Transform* elbowPivot, bool turnHand);
};

ENGINE_ENUM_NAMES(IKController::Type, {IKController::Type::None, "None"}, {IKController::Type::Right, "Right"},
                  {IKController::Type::Left, "Left"}, {IKController::Type::Both, "Both"})

}  // namespace game
