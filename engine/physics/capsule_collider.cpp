/*
 * Turns a capsule's radius, height and axis into world-scaled sizes, from which the closest-point
 * and bounds queries of the base class are answered. The setters refuse bad values before touching
 * anything, so only an accepted value reaches ShapeChanged. Loaded values bypass the setters and
 * are repaired in Sanitize instead.
 */
#include "engine/physics/capsule_collider.h"

#include "engine/log/log.h"
#include "engine/scene/transform.h"

namespace engine {

void CapsuleCollider::SetRadius(float r) {
  if (!AcceptLength(r, "radius")) return;
  radius_ = r;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
  if (!AcceptLength(h, "height")) return;
  height_ = h;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axisIndex) {
  if (axisIndex < 0 || axisIndex > 2) {
    log::Warn("capsule on '{}': direction {} refused (0, 1 or 2)", name(), axisIndex);
    return;
  }
  direction_ = axisIndex;
  ShapeChanged();
}

float CapsuleCollider::WorldRadius() const {
  const Vec3 s = glm::abs(transform().lossyScale());
  const int d = direction_ >= 0 && direction_ <= 2 ? direction_ : kY;
  // The two axes across the capsule; d = 1 gives 2 and 0. The larger scale wins, which keeps the
  // section round: radius 0.5 at scale (2, 1, 3) becomes 1.5.
  const float a = s[(d + 1) % 3], b = s[(d + 2) % 3];
  return radius_ * std::max(a, b);
}

float CapsuleCollider::WorldSegmentLength() const {
  const Vec3 s = glm::abs(transform().lossyScale());
  const int d = direction_ >= 0 && direction_ <= 2 ? direction_ : kY;
  // Height 2 and radius 0.5 at scale 1 leave 1. At scale (3, 1, 1) the radius is 1.5 and 2 - 3 is
  // raised to 0, a sphere; a negative length would hand std::clamp in ClosestPointLocal reversed
  // bounds.
  return std::max(0.0f, height_ * s[d] - 2.0f * WorldRadius());
}

Vec3 CapsuleCollider::ClosestPointLocal(const Vec3& p) const {
  const int d = direction_ >= 0 && direction_ <= 2 ? direction_ : kY;
  const float half = WorldSegmentLength() * 0.5f;
  Vec3 onSegment(0.0f);
  onSegment[d] = std::clamp(p[d], -half, half);
  const Vec3 away = p - onSegment;
  const float r = WorldRadius();
  const float len = glm::length(away);
  // An inside point returns unchanged, which also keeps a zero len out of the division.
  return len <= r ? p : onSegment + away * (r / len);
}

Vec3 CapsuleCollider::LocalHalfExtents() const {
  const int d = direction_ >= 0 && direction_ <= 2 ? direction_ : kY;
  Vec3 half(WorldRadius());
  half[d] += WorldSegmentLength() * 0.5f;
  return half;
}

void CapsuleCollider::Sanitize() {
  Collider::Sanitize();
  radius_ = LoadedLength(radius_, 0.5f, "radius", name());
  height_ = LoadedLength(height_, 2.0f, "height", name());
  if (direction_ < 0 || direction_ > 2) {
    log::Warn("capsule on '{}': direction {} is not 0, 1 or 2; using 1", name(), direction_);
    direction_ = kY;
  }
}

void CapsuleCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  v.Field("radius", radius_);
  v.Field("height", height_);
  v.Field("direction", direction_);
}

}  // namespace engine
