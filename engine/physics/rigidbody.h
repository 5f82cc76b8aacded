#pragma once
// A simulated body. Colliders on its object and on descendants without a body
// of their own make up its shape. Drag follows one documented model: each
// step the velocity is multiplied by 1 / (1 + drag * step), after forces and
// gravity, so code can compensate for it exactly.
#include "engine/physics/force_mode.h"
#include "engine/scene/component.h"

namespace engine {

class PhysicsWorld;
namespace physics_detail {
struct Impl;
struct BodyRecord;
}

class Rigidbody final : public Component {
  ENGINE_COMPONENT(Rigidbody)

 public:
  static constexpr float kDefaultMaxAngularVelocity = 50.0f;  // rad/s

  ~Rigidbody() override;

  // --- authored properties ---
  float mass() const { return mass_; }
  // Values at or below zero (or not finite) are refused with a warning.
  void SetMass(float kilograms);
  float drag() const { return drag_; }
  void SetDrag(float drag);  // negative values are raised to 0
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints constraints);
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float radiansPerSecond);
  // Continuous collision detection, so a fast body (a bullet, a thrown limb)
  // stops at a thin wall instead of passing through it in one step. A body
  // that moves further in a step than this radius is swept along its path as
  // a ball of this radius. Automatic (any negative value, the default) takes
  // the half thickness of the body's thinnest solid collider; 0 turns it off.
  static constexpr float kCcdAutomatic = -1.0f;
  float ccdRadius() const { return ccdRadius_; }
  void SetCcdRadius(float metres);
  // The radius in use: the automatic one, or the one set.
  float EffectiveCcdRadius() const;

  // --- state ---
  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const;  // radians per second, world axes
  void SetAngularVelocity(const Vec3& w);

  // The body's pose (its object's world pose as the simulation sees it).
  Vec3 position() const;
  Quat rotation() const;
  // Teleports at once, object included.
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  // Moves at the next step: a kinematic body travels there over the step, so
  // what it touches is pushed; a dynamic body is placed there.
  void MovePosition(const Vec3& p);
  void MoveRotation(const Quat& q);

  // Centre of mass in the object's local space; computed from the colliders
  // until set explicitly.
  Vec3 centerOfMass() const;
  void SetCenterOfMass(const Vec3& local);
  void ResetCenterOfMass();
  Vec3 worldCenterOfMass() const;
  // Principal moments and the rotation of their axes relative to the object.
  Vec3 inertiaTensor() const;
  Quat inertiaTensorRotation() const;

  // --- forces ---
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vec3& localTorque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
  // Velocity of a world point moving with the body.
  Vec3 GetPointVelocity(const Vec3& worldPoint) const;
  Vec3 GetRelativePointVelocity(const Vec3& localPoint) const;

  // --- sleep ---
  bool IsSleeping() const;
  // Asked before the body has joined the simulation (from a creation or
  // first-run callback), it sleeps from the moment it joins.
  void Sleep();
  void WakeUp();

  // The point of the body's colliders' bounds nearest to a world point.
  Vec3 ClosestPointOnBounds(const Vec3& worldPoint) const;

  void VisitFields(FieldVisitor& v) override;
  void OnValidate() override;

 protected:
  // Values loaded from content are checked here, before the body joins.
  void Awake() override { Sanitize(); }
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend struct physics_detail::Impl;
  PhysicsWorld* physics() const;
  void Sanitize();
  // Moved by nothing: such bodies are not paired with each other.
  bool FrozenOnEveryAxis() const { return !isKinematic_ && constraints_ == RigidbodyConstraints::FreezeAll; }

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  float maxAngularVelocity_ = kDefaultMaxAngularVelocity;
  float ccdRadius_ = kCcdAutomatic;
  bool centerOfMassSet_ = false;
  Vec3 centerOfMass_{0.0f};

  // Kept while the body is out of the simulation and handed over when it joins.
  Vec3 velocity_{0.0f};
  Vec3 angularVelocity_{0.0f};
  bool sleepOnJoin_ = false;

  physics_detail::BodyRecord* record_ = nullptr;
};

}  // namespace engine
