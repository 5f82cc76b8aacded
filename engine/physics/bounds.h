/*
 * Stores centre and half size and derives the corners on demand; growing goes through the corners
 * and back.
 */
#pragma once
// An axis-aligned box in world space.
#include "engine/math/math.h"

namespace engine {

struct Bounds {
  Vec3 center{0.0f};
  Vec3 extents{0.0f};  // half the size

  Bounds() = default;
  Bounds(const Vec3& c, const Vec3& size) : center(c), extents(size * 0.5f) {}
  static Bounds FromMinMax(const Vec3& lo, const Vec3& hi) { return Bounds((lo + hi) * 0.5f, hi - lo); }

  Vec3 size() const { return extents * 2.0f; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  // Points on the faces count as inside.
  bool Contains(const Vec3& p) const {
    const Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
  Vec3 ClosestPoint(const Vec3& p) const { return glm::clamp(p, min(), max()); }
  // Growing 0..2 to take in 5 gives 0..5, centre 2.5. A default box is a point at the origin,
  // which stays included.
  void Encapsulate(const Vec3& p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }
  void Encapsulate(const Bounds& b) { *this = FromMinMax(glm::min(min(), b.min()), glm::max(max(), b.max())); }
};

}  // namespace engine
