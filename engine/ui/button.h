#pragma once
// A pressable UI control. A click is a press that lands on the button and a
// release over the same button while it is interactable; it runs onClick's
// bound actions, then its listeners. The target graphic is tinted by state.
#include "engine/actions/action_list.h"
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/graphic.h"

namespace engine {

class Button final : public Component {
  ENGINE_COMPONENT(Button)

 public:
  bool interactable = true;
  ActionList onClick;
  Ref<Graphic> targetGraphic;
  Vec4 normalColor{1.0f};
  Vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Whether presses are taken: interactable, enabled and on an active object.
  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  bool isPressed() const { return pressed_; }
  // The tint its target graphic is drawn with now.
  Vec4 CurrentTint() const;

  // Runs the click as if tapped (when interactable).
  void Click();

  void Awake() override;
  void OnDisable() override { pressed_ = false; }
  void VisitFields(FieldVisitor& v) override;

 private:
  friend class CanvasSystem;
  bool pressed_ = false;
};

}  // namespace engine
