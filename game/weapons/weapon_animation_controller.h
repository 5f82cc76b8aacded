#pragma once
// WeaponAnimationController: relays the weapon animation's event markers to
// actions bound in content. The throw clip's release marker reaches the lance
// tip's Throw this way; nothing in code calls it.
#include "engine/actions/action_list.h"
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"

namespace game {

class WeaponAnimationController : public engine::Component {
  ENGINE_COMPONENT(WeaponAnimationController)

 public:
  engine::ActionList animationTrigger;

  void VisitFields(engine::FieldVisitor& v) override { v.Field("animationTrigger", animationTrigger); }
  // Runs every bound action, in binding order.
  void InvokeEvent() { animationTrigger.Invoke(); }
};

}  // namespace game
