/*
 * Stores a sphere's radius unscaled and applies the object's scale only when a world size or
 * closest point is asked for.
 */
#include "engine/physics/sphere_collider.h"

#include "engine/scene/transform.h"

namespace engine {

void SphereCollider::SetRadius(float r) {
  if (!AcceptLength(r, "radius")) return;
  radius_ = r;
  ShapeChanged();
}

float SphereCollider::WorldRadius() const {
  const Vec3 s = glm::abs(transform().lossyScale());
  return radius_ * std::max({s.x, s.y, s.z});
}

Vec3 SphereCollider::ClosestPointLocal(const Vec3& p) const {
  const float r = WorldRadius();
  const float d = glm::length(p);
  // A centre point returns here, so d is nonzero below; with r = 1, (3,0,0) becomes (1,0,0).
  return d <= r ? p : p * (r / d);
}

void SphereCollider::Sanitize() {
  Collider::Sanitize();
  radius_ = LoadedLength(radius_, 0.5f, "radius", name());
}

void SphereCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  v.Field("radius", radius_);
}

}  // namespace engine
