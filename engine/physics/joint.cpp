/*
 * Stores a joint's settings and passes edits to the physics world through flags on its record.
 * Enabling adds the joint and disabling removes it; in between, setters store the value and then
 * call Changed. Capture fixes the relative pose to be held, directly from SetConnectedBody or by
 * request through needsCapture_.
 */
#include "engine/physics/joint.h"

#include "engine/log/log.h"
#include "engine/scene/field_visitor.h"
#include "engine/physics/physics_impl.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"

#include <cmath>

namespace engine {

Joint::~Joint() {
  if (record_)
    if (auto* pw = physics()) pw->impl_->RemoveJoint(*this);
}

PhysicsWorld* Joint::physics() const { return world().FindSystem<PhysicsWorld>(); }

void Joint::OnEnable() {
  // With automatic configuration, each enable asks for the pose of that moment. Otherwise a pose
  // already captured survives disabling, and only a request still pending is kept.
  needsCapture_ = needsCapture_ || autoConfigureConnectedAnchor_;
  world().GetSystem<PhysicsWorld>().impl_->AddJoint(*this);
}

void Joint::OnDisable() {
  if (auto* pw = physics()) pw->impl_->RemoveJoint(*this);
}

void Joint::Sanitize() {
  // NaN needs its own test because it compares false with 0. Infinity passes and means
  // unbreakable.
  if (std::isnan(breakForce_) || breakForce_ <= 0.0f) {
    log::Warn("joint on '{}': break force {} is invalid; it will not break", name(), breakForce_);
    breakForce_ = std::numeric_limits<float>::infinity();
  }
  for (float* scale : {&massScale, &connectedMassScale}) {
    if (!(*scale > 0.0f) || !std::isfinite(*scale)) {
      log::Warn("joint on '{}': mass scale {} is not positive; using 1", name(), *scale);
      *scale = 1.0f;
    }
  }
  auto finite = [](const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
  if (!finite(anchor_) || !finite(connectedAnchor_)) {
    log::Warn("joint on '{}': anchor is not finite; using the origin", name());
    // Each anchor is tested again so that a good one survives a bad partner.
    if (!finite(anchor_)) anchor_ = Vec3(0.0f);
    if (!finite(connectedAnchor_)) connectedAnchor_ = Vec3(0.0f);
  }
}

Rigidbody* Joint::body() const { return GetComponent<Rigidbody>(); }

void Joint::Capture() {
  needsCapture_ = false;
  Rigidbody* other = connectedBody_.get();
  const Transform& own = transform();
  const Vec3 worldAnchor = own.TransformPoint(anchor_);
  if (autoConfigureConnectedAnchor_)
    connectedAnchor_ = other ? other->transform().InverseTransformPoint(worldAnchor) : worldAnchor;
  const Quat otherRotation = other ? other->transform().rotation() : kIdentity;
  // This rotation in the other body's frame: 50 degrees against 30 about the same axis stores 20.
  // Without a connected body it is the full world rotation. It is taken even when the connected
  // anchor is set by hand.
  relativeRotation_ = Normalized(glm::inverse(otherRotation) * own.rotation());
}

void Joint::Changed(bool rebuild) {
  if (!record_) return;
  record_->impl->Flag();
  // A rebuild is also announced on the world; a frame change stays on the record and keeps the
  // existing constraint.
  if (rebuild) {
    record_->dirty = true;
    if (auto* pw = physics()) pw->impl_->jointsDirty = true;
  } else {
    record_->framesDirty = true;
  }
}

void Joint::SetConnectedBody(Rigidbody* b) {
  connectedBody_ = b;
  // The pose the two have now is the one the joint keeps.
  Capture();
  Changed(true);
}

void Joint::SetAnchor(const Vec3& local) {
  if (!std::isfinite(local.x) || !std::isfinite(local.y) || !std::isfinite(local.z)) return;
  anchor_ = local;
  // Recomputes the connected anchor as Capture does but leaves relativeRotation_ alone, so moving
  // the anchor does not change the angle being held.
  if (autoConfigureConnectedAnchor_) {
    const Transform& own = transform();
    const Vec3 worldAnchor = own.TransformPoint(anchor_);
    Rigidbody* other = connectedBody_.get();
    connectedAnchor_ = other ? other->transform().InverseTransformPoint(worldAnchor) : worldAnchor;
  }
  Changed(false);
}

void Joint::SetConnectedAnchor(const Vec3& p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
  connectedAnchor_ = p;
  Changed(false);
}

// Switching this on moves nothing by itself; it counts at the next SetAnchor, SetConnectedBody or
// enable.
void Joint::SetAutoConfigureConnectedAnchor(bool on) { autoConfigureConnectedAnchor_ = on; }

void Joint::SetBreakForce(float force) {
  if (std::isnan(force) || force <= 0.0f) {
    log::Warn("joint on '{}': break force {} refused", name(), force);
    return;
  }
  breakForce_ = force;
  Changed(true);
}

// relativeRotation_ is not visited, so a newly loaded joint takes it from the pose at its first
// capture.
void Joint::VisitFields(FieldVisitor& v) {
  v.Field("connectedBody", connectedBody_);
  v.Field("anchor", anchor_);
  v.Field("connectedAnchor", connectedAnchor_);
  v.Field("autoConfigureConnectedAnchor", autoConfigureConnectedAnchor_);
  v.Field("massScale", massScale);
  v.Field("connectedMassScale", connectedMassScale);
  v.Field("enableCollision", enableCollision);
  v.Field("breakForce", breakForce_);
}

}  // namespace engine
