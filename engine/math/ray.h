#pragma once
// A half-line in world space: what a camera casts through a screen point and
// what physics ray casts take.
#include "engine/math/math.h"

namespace engine {

struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};  // unit length

  Ray() = default;
  Ray(const Vec3& o, const Vec3& d) : origin(o), direction(SafeNormalize(d)) {}
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
