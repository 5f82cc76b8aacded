/*
 * Holds the axes and angle limits of a ragdoll joint and brings the angles into range before they
 * are stored. Axis edits ask Changed only for new frames, while limit edits ask for the constraint
 * to be rebuilt. The twist setters clamp against each other's current value, so their order
 * matters when both limits move.
 */
#include "engine/physics/character_joint.h"

#include "engine/scene/field_visitor.h"

#include <algorithm>
#include <cmath>

namespace engine {

void SoftJointLimit::VisitFields(FieldVisitor& v) {
  v.Field("limit", limit);
  v.Field("bounciness", bounciness);
  v.Field("contactDistance", contactDistance);
}

namespace {
// std::clamp would let NaN through, so finiteness is tested first.
float Clean(float degrees, float lo, float hi) { return std::isfinite(degrees) ? std::clamp(degrees, lo, hi) : 0.0f; }
}  // namespace

void CharacterJoint::SetAxis(const Vec3& a) {
  axis_ = a;
  Changed(false);
}

void CharacterJoint::SetSwingAxis(const Vec3& a) {
  swingAxis_ = a;
  Changed(false);
}

void CharacterJoint::SetLowTwistLimit(const SoftJointLimit& l) {
  lowTwistLimit_ = l;
  // With high at 70, a low of 90 is stored as 70. To move the range up to 80..120, set the high
  // limit first.
  lowTwistLimit_.limit = Clean(l.limit, -180.0f, highTwistLimit_.limit);
  Changed(true);
}

void CharacterJoint::SetHighTwistLimit(const SoftJointLimit& l) {
  highTwistLimit_ = l;
  highTwistLimit_.limit = Clean(l.limit, lowTwistLimit_.limit, 180.0f);
  Changed(true);
}

void CharacterJoint::SetSwing1Limit(const SoftJointLimit& l) {
  swing1Limit_ = l;
  swing1Limit_.limit = Clean(l.limit, 0.0f, 180.0f);
  Changed(true);
}

void CharacterJoint::SetSwing2Limit(const SoftJointLimit& l) {
  swing2Limit_ = l;
  swing2Limit_.limit = Clean(l.limit, 0.0f, 180.0f);
  Changed(true);
}

void CharacterJoint::Sanitize() {
  Joint::Sanitize();
  // Low goes first because high is then clamped to it: a loaded low of 50 with high 10 ends as 50
  // and 50.
  lowTwistLimit_.limit = Clean(lowTwistLimit_.limit, -180.0f, 180.0f);
  highTwistLimit_.limit = Clean(highTwistLimit_.limit, lowTwistLimit_.limit, 180.0f);
  swing1Limit_.limit = Clean(swing1Limit_.limit, 0.0f, 180.0f);
  swing2Limit_.limit = Clean(swing2Limit_.limit, 0.0f, 180.0f);
}

void CharacterJoint::VisitFields(FieldVisitor& v) {
  Joint::VisitFields(v);
  v.Field("axis", axis_);
  v.Field("swingAxis", swingAxis_);
  v.Field("lowTwistLimit", lowTwistLimit_);
  v.Field("highTwistLimit", highTwistLimit_);
  v.Field("swing1Limit", swing1Limit_);
  v.Field("swing2Limit", swing2Limit_);
}

}  // namespace engine
