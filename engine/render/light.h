#pragma once
// A light. The renderer lights surfaces with the brightest enabled directional
// light plus the scene's ambient colour; with no light at all, a soft default
// from above keeps lit surfaces readable.
#include "engine/math/math.h"
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"

namespace engine {

class Light final : public Component {
  ENGINE_COMPONENT(Light)

 public:
  enum class Type { Directional, Point };
  Type type = Type::Directional;
  Vec4 color{1.0f};
  float intensity = 1.0f;
  float range = 10.0f;

  void VisitFields(FieldVisitor& v) override;

 private:
  void OnEffectiveChanged(bool active) override;
  friend class RenderSystem;
  int registryIndex_ = -1;
};

ENGINE_ENUM_NAMES(Light::Type, {Light::Type::Directional, "Directional"}, {Light::Type::Point, "Point"})

}  // namespace engine
