#pragma once
#include "engine/physics/collider.h"

namespace engine {

class BoxCollider final : public Collider {
  ENGINE_COMPONENT(BoxCollider)

 public:
  Shape shape() const override { return Shape::Box; }
  const Vec3& size() const { return size_; }
  // Each component must be positive and finite.
  void SetSize(const Vec3& size);
  // Size in world units (scale of the object applied).
  Vec3 WorldSize() const;

  void VisitFields(FieldVisitor& v) override;

 protected:
  void Sanitize() override;
  Vec3 ClosestPointLocal(const Vec3& p) const override;
  Vec3 LocalHalfExtents() const override { return WorldSize() * 0.5f; }

 private:
  Vec3 size_{1.0f};
};

}  // namespace engine
