/*
 * Picks a button's tint from its state, runs its click actions only while it can take presses, and
 * exposes its settings to a field visitor.
 */
#include "engine/ui/button.h"

#include "engine/scene/game_object.h"

namespace engine {

Vec4 Button::CurrentTint() const {
  if (!interactable) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

void Button::Click() {
  if (IsInteractable()) onClick.Invoke();
}

void Button::Awake() {
  // A graphic assigned beforehand wins; otherwise one on the same object is used.
  if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

void Button::VisitFields(FieldVisitor& v) {
  v.Field("interactable", interactable);
  v.Field("onClick", onClick);
  v.Field("targetGraphic", targetGraphic);
  v.Field("normalColor", normalColor);
  v.Field("pressedColor", pressedColor);
  v.Field("disabledColor", disabledColor);
}

}  // namespace engine
