#pragma once
// FallController: a developer key for editor play. Pressing D wakes
// `jointTarget`; phones have no such key.
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

namespace game {

class FallController : public engine::Behaviour {
  ENGINE_COMPONENT(FallController)

 public:
  engine::Ref<engine::GameObject> jointTarget;

  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override { v.Field("jointTarget", jointTarget); }
};

}  // namespace game
