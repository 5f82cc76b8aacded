#pragma once
// Editing tool: ticking `validate` numbers the text elements on this object
// and below, in hierarchy order: "1", "2", "3" ...
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

namespace game {

class Namer : public engine::Behaviour {
  ENGINE_COMPONENT(Namer)

 public:
  bool validate = false;

  // Returns how many texts were numbered.
  int NumberTexts();

  void OnValidate() override;
  void VisitFields(engine::FieldVisitor& v) override { v.Field("validate", validate); }
};

}  // namespace game
