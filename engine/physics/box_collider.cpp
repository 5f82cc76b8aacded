/*
 * Keeps the authored size unscaled and applies the object's scale whenever world size is needed.
 */
#include "engine/physics/box_collider.h"

#include "engine/scene/transform.h"

namespace engine {

void BoxCollider::SetSize(const Vec3& s) {
  // All three lengths are checked before storing, so a refused one leaves the size and shape
  // untouched.
  if (!AcceptLength(s.x, "size.x") || !AcceptLength(s.y, "size.y") || !AcceptLength(s.z, "size.z")) return;
  size_ = s;
  ShapeChanged();
}

// The absolute value keeps mirrored scales from giving negative sizes.
Vec3 BoxCollider::WorldSize() const { return glm::abs(size_ * transform().lossyScale()); }

Vec3 BoxCollider::ClosestPointLocal(const Vec3& p) const {
  const Vec3 half = WorldSize() * 0.5f;
  return glm::clamp(p, -half, half);
}

void BoxCollider::Sanitize() {
  Collider::Sanitize();
  size_ = {LoadedLength(size_.x, 1.0f, "size.x", name()), LoadedLength(size_.y, 1.0f, "size.y", name()),
           LoadedLength(size_.z, 1.0f, "size.z", name())};
}

void BoxCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  v.Field("size", size_);
}

}  // namespace engine
