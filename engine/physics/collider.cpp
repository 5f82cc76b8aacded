/*
 * Ties a collider component to its record in the Bullet simulation and answers geometry queries
 * about it. Enabling adds the collider to the physics world and disabling removes it; edits in
 * between store the value and set flags on the record for the world to act on. While `record_` is
 * null, setters only store. Closest-point and bounds queries use the current transform and the
 * derived class's local shape, whereas Raycast also needs the record's shape.
 */
#include "engine/physics/collider.h"

#include "engine/log/log.h"
#include "engine/physics/physics_impl.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"

#include <atomic>
#include <cmath>

namespace engine {

using physics_detail::FromBt;
using physics_detail::ToBt;

bool AcceptLength(float value, const char* what) {
  // NaN fails the first comparison; the second test is there for infinity.
  if (value > 0.0f && std::isfinite(value)) return true;
  log::Warn("collider {} {} refused: must be positive and finite", what, value);
  return false;
}

Collider::~Collider() {
  if (record_)
    if (auto* pw = physics()) pw->impl_->RemoveCollider(*this);
}

float LoadedLength(float value, float fallback, const char* what, const std::string& objectName) {
  if (value > 0.0f && std::isfinite(value)) return value;
  log::Warn("collider on '{}': {} {} is not a positive length; using {}", objectName, what, value, fallback);
  return fallback;
}

void Collider::Sanitize() {
  if (!std::isfinite(center_.x) || !std::isfinite(center_.y) || !std::isfinite(center_.z)) {
    log::Warn("collider on '{}': centre is not finite; using the object's origin", name());
    center_ = Vec3(0.0f);
  }
}

PhysicsWorld* Collider::physics() const { return world().FindSystem<PhysicsWorld>(); }

uint32_t Collider::physicsId() const {
  // Ids are handed out on first request and start at 1, because 0 marks a collider that has none
  // yet.
  static std::atomic<uint32_t> next{1};
  if (physicsId_ == 0) physicsId_ = next++;
  return physicsId_;
}

void Collider::OnEnable() { world().GetSystem<PhysicsWorld>().impl_->AddCollider(*this); }

void Collider::OnDisable() {
  if (auto* pw = physics()) pw->impl_->RemoveCollider(*this);
}

void Collider::OnDestroy() {
  if (auto* pw = physics()) pw->impl_->ColliderDestroyed(*this);
}

void Collider::ShapeChanged() {
  if (!record_) return;
  // A collider that is part of a body's shape has the body rebuilt; one with an object of its own
  // marks just that object.
  if (record_->placement == physics_detail::Placement::Part && record_->body)
    record_->body->dirty = true;
  else
    record_->objectDirty = true;
  record_->impl->Flag();
}

void Collider::SetIsTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  if (record_) {
    // Moves between the body's shape and an object of its own.
    if (auto* pw = physics()) {
      // The record tells which collider must move, the world's flag that there is one to look for.
      record_->attachPending = true;
      pw->impl_->attachmentsDirty = true;
      pw->impl_->Flag();
    }
  }
}

void Collider::SetSharedMaterial(std::shared_ptr<PhysicMaterial> material) {
  material_.asset = std::move(material);
  // The path belongs to the previous asset and would otherwise stay paired with the new material.
  material_.path.clear();
}

const PhysicMaterial& Collider::EffectiveMaterial() const {
  return material_.asset ? *material_.asset : PhysicMaterial::Default();
}

void Collider::SetCenter(const Vec3& c) {
  if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) {
    log::Warn("collider on '{}': centre not finite, ignored", name());
    return;
  }
  center_ = c;
  ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
  if (record_) return record_->body ? record_->body->rb : nullptr;
  // Not simulated (yet): the body it would join.
  for (Transform* t = &transform(); t; t = t->parent())
    if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

Vec3 Collider::WorldCenter() const { return transform().TransformPoint(center_); }
Quat Collider::WorldRotation() const { return transform().rotation(); }

Vec3 Collider::ClosestPoint(const Vec3& worldPoint) const {
  const Vec3 c = WorldCenter();
  const Quat r = WorldRotation();
  // Only the centre and rotation are undone here. Scale stays in, since ClosestPointLocal works
  // with sizes that already include it.
  return c + r * ClosestPointLocal(glm::inverse(r) * (worldPoint - c));
}

Bounds Collider::bounds() const {
  const Vec3 half = LocalHalfExtents();
  const glm::mat3 m = glm::mat3_cast(WorldRotation());
  Vec3 extents(0.0f);
  // Column i of m is the world direction of local axis i. Half extents (1, 2, 3) turned 90 degrees
  // about z give (2, 1, 3). The result encloses the turned local box, so it can be looser than a
  // round shape needs.
  for (int i = 0; i < 3; ++i) extents += glm::abs(m[i]) * half[i];
  return Bounds(WorldCenter(), extents * 2.0f);
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  // Written as a negated comparison so that a NaN distance is refused too.
  if (!record_ || !record_->shape || !(maxDistance > 0.0f)) return false;
  // The cap gives an infinite distance a finite end point; infinity times a zero direction
  // component would be NaN.
  const float length = std::min(maxDistance, 1.0e5f);
  const btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + ray.direction * length);
  btCollisionWorld::ClosestRayResultCallback cb(from, to);
  // A temporary object at the transform's current pose lets the ray test this collider alone,
  // wherever the simulation last placed it.
  btCollisionObject probe;
  probe.setCollisionShape(record_->shape.get());
  const btTransform pose = physics_detail::Pose(WorldCenter(), WorldRotation());
  probe.setWorldTransform(pose);
  btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), to), &probe, record_->shape.get(), pose,
                                  cb);
  if (!cb.hasHit()) return false;
  hit = RaycastHit{};
  // The fraction runs over the capped length: 0.25 of 40 is 10. This is a world distance when the
  // ray's direction has length 1.
  hit.distance = cb.m_closestHitFraction * length;
  hit.point = ray.origin + ray.direction * hit.distance;
  hit.normal = FromBt(cb.m_hitNormalWorld.normalized());
  hit.collider = const_cast<Collider*>(this);
  hit.rigidbody = attachedRigidbody();
  hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &transform();
  return true;
}

void Collider::VisitFields(FieldVisitor& v) {
  v.Field("isTrigger", isTrigger_);
  v.Field("center", center_);
  v.Field("material", material_);
}

}  // namespace engine
