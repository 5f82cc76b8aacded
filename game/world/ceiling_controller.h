#pragma once
// A ceiling with two roofs: the solid one, or the glass one while the tester
// switch `roofIsGlass` is on. Chosen once, when the ceiling is created.
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

namespace game {

class Ceiling_Controller : public engine::Behaviour {
  ENGINE_COMPONENT(Ceiling_Controller)

 public:
  engine::Ref<engine::GameObject> wall;
  engine::Ref<engine::GameObject> glass;

  void Awake() override;
  void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace game
