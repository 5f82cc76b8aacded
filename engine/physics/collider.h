#pragma once
// Base of the box, sphere and capsule colliders. A collider belongs to the
// body on its object or on its nearest ancestor; without one it is static.
// Triggers report overlaps and never push.
#include "engine/math/ray.h"
#include "engine/physics/bounds.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/raycast_hit.h"
#include "engine/scene/component.h"

#include <memory>

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct Impl;
struct ColliderRecord;
}

class Collider : public Component {
 public:
  enum class Shape { Box, Sphere, Capsule };

  ~Collider() override;
  virtual Shape shape() const = 0;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);

  // The material this collider uses; null means the default one.
  const std::shared_ptr<PhysicMaterial>& sharedMaterial() const { return material_.asset; }
  void SetSharedMaterial(std::shared_ptr<PhysicMaterial> material);
  const PhysicMaterial& EffectiveMaterial() const;

  const Vec3& center() const { return center_; }
  void SetCenter(const Vec3& localCenter);

  // The body this collider moves with, or null.
  Rigidbody* attachedRigidbody() const;

  // The point on (or in) the collider nearest to a world point; the point
  // itself when it lies inside.
  Vec3 ClosestPoint(const Vec3& worldPoint) const;
  Vec3 ClosestPointOnBounds(const Vec3& worldPoint) const { return bounds().ClosestPoint(worldPoint); }
  Bounds bounds() const;
  // A ray against this collider alone.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

  // Stable for the collider's lifetime; names it in ignored pairs and contacts.
  uint32_t physicsId() const;

  // World pose of the collider's centre (rotation of its object).
  Vec3 WorldCenter() const;
  Quat WorldRotation() const;

  void VisitFields(FieldVisitor& v) override;
  void OnValidate() override {
    Sanitize();
    ShapeChanged();
  }

 protected:
  Collider() = default;
  // Values loaded from content are checked before the collider joins.
  void Awake() override { Sanitize(); }
  // Replaces sizes that are not positive and finite by the defaults, with a warning.
  virtual void Sanitize();
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // Size fields changed: the simulation rebuilds the shape before the next step.
  void ShapeChanged();
  // Closest point in the collider's own frame (centre at the origin, scale applied).
  virtual Vec3 ClosestPointLocal(const Vec3& p) const = 0;
  // Half extents of the bounds in the collider's own frame.
  virtual Vec3 LocalHalfExtents() const = 0;

 private:
  friend class PhysicsWorld;
  friend struct physics_detail::Impl;
  PhysicsWorld* physics() const;

  bool isTrigger_ = false;
  Vec3 center_{0.0f};
  AssetRef<PhysicMaterial> material_;
  physics_detail::ColliderRecord* record_ = nullptr;
  mutable uint32_t physicsId_ = 0;
  // Once set, pair filtering looks this collider up among the ignored pairs;
  // most colliders never ignore anything and skip the lookup.
  bool mayIgnorePairs_ = false;
};

// Lengths must be positive and finite; anything else is refused with a warning
// and the old value kept.
bool AcceptLength(float value, const char* what);
// For loaded values: the value when it is positive and finite, else the fallback (with a warning).
float LoadedLength(float value, float fallback, const char* what, const std::string& objectName);

}  // namespace engine
