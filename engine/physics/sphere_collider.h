#pragma once
#include "engine/physics/collider.h"

namespace engine {

class SphereCollider final : public Collider {
  ENGINE_COMPONENT(SphereCollider)

 public:
  Shape shape() const override { return Shape::Sphere; }
  float radius() const { return radius_; }
  // May be changed at run time; must be positive and finite.
  void SetRadius(float radius);
  // Radius in world units: the largest axis of the object's scale applies.
  float WorldRadius() const;

  void VisitFields(FieldVisitor& v) override;

 protected:
  void Sanitize() override;
  Vec3 ClosestPointLocal(const Vec3& p) const override;
  Vec3 LocalHalfExtents() const override { return Vec3(WorldRadius()); }

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
