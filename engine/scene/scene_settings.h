#pragma once
// Per-scene settings that content sets and the renderer reads: the sky, the
// fog and the scene's build index.
#include "engine/math/math.h"

#include <string>

namespace engine {

struct SceneSettings {
  int buildIndex = 0;
  std::string name;
  // Resource path of the sky material; empty means the gradient below.
  std::string skyMaterial;
  Vec4 skyTop{0.36f, 0.62f, 0.93f, 1.0f};
  Vec4 skyBottom{0.80f, 0.90f, 1.0f, 1.0f};
  Vec4 ambient{0.45f, 0.45f, 0.5f, 1.0f};
  bool fog = false;
  Vec4 fogColor{0.8f, 0.88f, 1.0f, 1.0f};
  float fogStart = 30.0f;
  float fogEnd = 120.0f;
};

}  // namespace engine
