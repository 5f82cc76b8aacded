#pragma once
#include "engine/physics/collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
  ENGINE_COMPONENT(CapsuleCollider)

 public:
  // The local axis the capsule runs along.
  enum Direction { kX = 0, kY = 1, kZ = 2 };

  Shape shape() const override { return Shape::Capsule; }
  float radius() const { return radius_; }
  void SetRadius(float radius);
  // End to end, caps included; a height below twice the radius makes a sphere.
  float height() const { return height_; }
  void SetHeight(float height);
  int direction() const { return direction_; }
  // 0, 1 or 2; other values are refused.
  void SetDirection(int axis);

  float WorldRadius() const;
  // Length of the straight part between the two cap centres, in world units.
  float WorldSegmentLength() const;

  void VisitFields(FieldVisitor& v) override;

 protected:
  void Sanitize() override;
  Vec3 ClosestPointLocal(const Vec3& p) const override;
  Vec3 LocalHalfExtents() const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = kY;
};

}  // namespace engine
