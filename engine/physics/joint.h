#pragma once
// Base of the joints. A joint sits on an object with a Rigidbody and ties it
// to another body, or to a point in the world when there is none. Joined
// bodies do not collide with each other unless enableCollision is set.
// Destroying or disabling a joint frees both bodies at once.
#include "engine/math/math.h"
#include "engine/scene/component.h"

#include <limits>

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct Impl;
struct JointRecord;
}

class Joint : public Component {
 public:
  ~Joint() override;

  Rigidbody* connectedBody() const { return connectedBody_.get(); }
  // With automatic configuration on, the connected anchor is placed where the
  // anchor is now, so the joint holds the current relative pose.
  void SetConnectedBody(Rigidbody* body);

  // In this object's local space.
  const Vec3& anchor() const { return anchor_; }
  void SetAnchor(const Vec3& local);
  // In the connected body's local space, or in world space without one.
  const Vec3& connectedAnchor() const { return connectedAnchor_; }
  void SetConnectedAnchor(const Vec3& p);
  bool autoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
  void SetAutoConfigureConnectedAnchor(bool on);

  // Scales applied to the inverse mass and inertia of this body and of the
  // connected one as the joint's solver sees them: 100 makes the joint treat
  // the body as a hundredth of its mass. A light body pinned to a heavy one
  // with massScale 100 follows it rigidly, and what else pulls on the light
  // body no longer sets the pair shaking. Fixed joints only (character joints
  // use the real masses); taken up at the next step whenever they change.
  // Values that are not positive and finite count as 1 (with a warning when
  // loaded).
  float massScale = 1.0f;
  float connectedMassScale = 1.0f;
  bool enableCollision = false;

  // The joint breaks (and is destroyed) when the impulse it needs within a
  // step exceeds breakForce x step. Infinity never breaks.
  float breakForce() const { return breakForce_; }
  void SetBreakForce(float force);

  Rigidbody* body() const;

  void VisitFields(FieldVisitor& v) override;
  void OnValidate() override {
    Sanitize();
    Changed(true);
  }

 protected:
  Joint() = default;
  void Awake() override { Sanitize(); }
  // Loaded values that make no sense are replaced, with a warning.
  virtual void Sanitize();
  void OnEnable() override;
  void OnDisable() override;
  // Frames or limits changed; `rebuild` re-creates the constraint.
  void Changed(bool rebuild);

  Vec3 anchor_{0.0f};
  Vec3 connectedAnchor_{0.0f};
  bool autoConfigureConnectedAnchor_ = true;
  Ref<Rigidbody> connectedBody_;
  float breakForce_ = std::numeric_limits<float>::infinity();

 private:
  friend class PhysicsWorld;
  friend struct physics_detail::Impl;
  PhysicsWorld* physics() const;
  physics_detail::JointRecord* record_ = nullptr;
  // Fixes the current relative pose: the connected anchor (when automatic)
  // and the rotation of this body relative to the connected one.
  void Capture();
  Quat relativeRotation_{1, 0, 0, 0};
  bool needsCapture_ = true;
};

}  // namespace engine
