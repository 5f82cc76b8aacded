#pragma once
// The model of a button, tinted red once the weapon has pressed it.
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

namespace engine {
class MeshRenderer;
}  // namespace engine

namespace game {

class ButtonController : public engine::Behaviour {
  ENGINE_COMPONENT(ButtonController)

 public:
  static constexpr engine::Vec4 kPressedColor{1.0f, 0.0f, 0.0f, 1.0f};

  engine::Ref<engine::MeshRenderer> meshRenderer;

  // Tints the button's own copy of its material red.
  void Initialize();
  // Shown red: pressed at least once.
  bool pressed() const { return pressed_; }

  void VisitFields(engine::FieldVisitor& v) override;

 private:
  bool pressed_ = false;
};

}  // namespace game
