#pragma once
// An object a button wakes: dormant and without collision until Initialize(),
// which starts its animation (enables the animator, or fires "Activation")
// and makes it solid.
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

namespace engine {
class Animator;
class Collider;
}  // namespace engine

namespace game {

class InteractiveController : public engine::Behaviour {
  ENGINE_COMPONENT(InteractiveController)

 public:
  // True: the animator stays off until activation; false: activation fires "Activation".
  bool animationWhenPress = false;

  // Reached through a button's bound actions.
  void Initialize();

  void Awake() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  engine::Animator* animator_ = nullptr;
  engine::Collider* collider_ = nullptr;
};

}  // namespace game
