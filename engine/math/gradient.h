#pragma once
// An authored colour gradient: colour keys and alpha keys over 0..1, blended
// linearly. With no keys it reads as opaque white.
#include "engine/math/math.h"

#include <vector>

namespace engine {

struct GradientColorKey {
  Vec3 color{1.0f};
  float time = 0.0f;
};

struct GradientAlphaKey {
  float alpha = 1.0f;
  float time = 0.0f;
};

class Gradient {
 public:
  std::vector<GradientColorKey> colorKeys;
  std::vector<GradientAlphaKey> alphaKeys;

  Vec4 Evaluate(float time) const;
  friend bool operator==(const Gradient& a, const Gradient& b);
};

}  // namespace engine
