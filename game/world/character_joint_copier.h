#pragma once
// Authoring data only: the two bones a joint was copied between. The game
// never reads it.
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

namespace game {

class CharacterJointCopier : public engine::Behaviour {
  ENGINE_COMPONENT(CharacterJointCopier)

 public:
  engine::Ref<engine::Transform> source;
  engine::Ref<engine::Transform> target;

  void VisitFields(engine::FieldVisitor& v) override {
    v.Field("source", source);
    v.Field("target", target);
  }
};

}  // namespace game
