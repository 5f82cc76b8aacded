#pragma once
// A ragdoll joint: a ball joint with a twist range about `axis` and two swing
// limits, about `swingAxis` (swing 1) and about the axis normal to both (swing 2).
#include "engine/physics/joint.h"

namespace engine {

// Degrees.
struct SoftJointLimit {
  float limit = 0.0f;
  float bounciness = 0.0f;
  float contactDistance = 0.0f;
  void VisitFields(FieldVisitor& v);
};

class CharacterJoint final : public Joint {
  ENGINE_COMPONENT(CharacterJoint)

 public:
  // Local twist axis and swing axis of this object; zero or parallel axes fall
  // back to x and y.
  const Vec3& axis() const { return axis_; }
  void SetAxis(const Vec3& a);
  const Vec3& swingAxis() const { return swingAxis_; }
  void SetSwingAxis(const Vec3& a);

  const SoftJointLimit& lowTwistLimit() const { return lowTwistLimit_; }
  const SoftJointLimit& highTwistLimit() const { return highTwistLimit_; }
  const SoftJointLimit& swing1Limit() const { return swing1Limit_; }
  const SoftJointLimit& swing2Limit() const { return swing2Limit_; }
  // Twist in -180..180 (low <= high), swings in 0..180.
  void SetLowTwistLimit(const SoftJointLimit& l);
  void SetHighTwistLimit(const SoftJointLimit& l);
  void SetSwing1Limit(const SoftJointLimit& l);
  void SetSwing2Limit(const SoftJointLimit& l);

  void VisitFields(FieldVisitor& v) override;

 protected:
  void Sanitize() override;

 private:
  Vec3 axis_{1, 0, 0};
  Vec3 swingAxis_{0, 1, 0};
  SoftJointLimit lowTwistLimit_{-20.0f, 0, 0};
  SoftJointLimit highTwistLimit_{70.0f, 0, 0};
  SoftJointLimit swing1Limit_{40.0f, 0, 0};
  SoftJointLimit swing2Limit_{40.0f, 0, 0};
};

}  // namespace engine
