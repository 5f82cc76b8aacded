#pragma once
// InputManager: turns the primary pointer's movement into one drag value per
// frame, in fractions of the screen width times `sensitivity`. The weapon
// steering reads it once per physics step.
#include "engine/math/math.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

namespace game {

class InputManager : public engine::Behaviour {
  ENGINE_COMPONENT(InputManager)

 public:
  // This frame's drag; zero while no pointer is held.
  static inline engine::Vec2 delta{0.0f};

  float sensitivity = 100.0f;

  void Awake() override { delta = engine::Vec2(0.0f); }
  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override { v.Field("sensitivity", sensitivity); }

 private:
  engine::Vec2 mousePosition{0.0f};  // the pointer at the previous frame, in pixels
};

}  // namespace game
