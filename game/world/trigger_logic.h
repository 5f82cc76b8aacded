#pragma once
// A button's trigger: every time a weapon collider enters it, it runs its
// bound actions (a wall to tip, an object to wake) and tints the button in its
// ancestry red.
#include "engine/actions/action_list.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

namespace game {

class TriggerLogic : public engine::Behaviour {
  ENGINE_COMPONENT(TriggerLogic)

 public:
  engine::ActionList onTrigger;

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace game
