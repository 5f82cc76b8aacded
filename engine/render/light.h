#pragma once
// A light. The renderer lights surfaces with the brightest enabled directional
// light plus the scene's ambient colour; with no light at all, a soft default
// from above keeps lit surfaces readable.
#include "engine/math/math.h"
#include "engine/scene/component.h"

namespace engine {

class Light final : public Component {
  ENGINE_COMPONENT(Light)

 public:
  enum class Type { Directional, Point };
  Type type = Type::Directional;
  Vec4 color{1.0f};
  float intensity = 1.0f;
  float range = 10.0f;

 private:
  void OnEffectiveChanged(bool active) override;
  friend class RenderSystem;
  int registryIndex_ = -1;
};

}  // namespace engine
