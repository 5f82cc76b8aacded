#pragma once
// The few canvas operations the game's flow code needs: set a text, read it
// back, set an image's fill. Kept here so the flow code does not care which
// canvas classes carry them.
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

#include <string>
#include <string_view>

namespace game {

// Interim: until the canvas has its text and image components, these two stand
// in for them with just the state the flow code sets.
class UiTextStandIn : public engine::Component {
  ENGINE_COMPONENT(UiTextStandIn)
 public:
  std::string text;
  void VisitFields(engine::FieldVisitor& v) override { v.Field("text", text); }
};
class UiImageStandIn : public engine::Component {
  ENGINE_COMPONENT(UiImageStandIn)
 public:
  float fillAmount = 1.0f;
  void VisitFields(engine::FieldVisitor& v) override { v.Field("fillAmount", fillAmount); }
};

using UiText = UiTextStandIn;
using UiImage = UiImageStandIn;

inline void SetUiText(UiText* label, std::string_view value) {
  if (label) label->text = std::string(value);
}
inline std::string GetUiText(const UiText* label) { return label ? label->text : std::string(); }
inline void SetUiFill(UiImage* image, float amount) {
  if (image) image->fillAmount = amount;
}
inline float GetUiFill(const UiImage* image) { return image ? image->fillAmount : 0.0f; }

}  // namespace game
