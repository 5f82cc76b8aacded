#include "engine/animation/two_bone_ik.h"

#include "engine/scene/transform.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kTiny = 1e-6f;

float AngleBetween(const Vec3& a, const Vec3& b) {
  const float la = glm::length(a), lb = glm::length(b);
  if (la < kTiny || lb < kTiny) return 0.0f;
  return std::acos(Clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f));
}

// Any unit vector at right angles to v.
Vec3 Perpendicular(const Vec3& v) {
  const Vec3 n = glm::normalize(v);
  const Vec3 other = std::fabs(n.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
  return glm::normalize(glm::cross(n, other));
}

// The shortest turn from direction u to direction v; precise for tiny angles,
// where the engine's FromToRotation rounds to none.
Quat Swing(const Vec3& u, const Vec3& v) {
  const Vec3 axis = glm::cross(u, v);
  const float s = glm::length(axis);
  const float angle = std::atan2(s, glm::dot(u, v));
  if (s < kTiny * glm::length(u) * glm::length(v)) return angle < 1.0f ? kIdentity : glm::angleAxis(kPi, Perpendicular(u));
  return glm::angleAxis(angle, axis / s);
}

// Turns `bone` in world space by `turn` about its own pivot.
void TurnWorld(Transform& bone, const Quat& turn) { bone.SetRotation(Normalized(turn * bone.rotation())); }

}  // namespace

void SolveTwoBoneIK(Transform& upper, Transform& lower, Transform& end, const TwoBoneGoal& goal) {
  const float wPos = Clamp01(goal.positionWeight);
  const float wHint = Clamp01(goal.hintWeight);
  if (wPos <= 0.0f && wHint <= 0.0f) return;

  const Vec3 a = upper.position();
  const Vec3 b = lower.position();
  const Vec3 c = end.position();
  const float lab = glm::length(b - a);
  const float lbc = glm::length(c - b);
  if (lab < kTiny || lbc < kTiny) return;

  const Vec3 target = c + (goal.position - c) * wPos;
  const Vec3 hint = goal.hint;

  // 1. Elbow angle from the law of cosines, for the distance the arm must span
  // (kept just inside the reachable band so the solution stays defined).
  const float slack = 1e-4f * (lab + lbc);
  const float lat = Clamp(glm::length(target - a), std::fabs(lab - lbc) + slack, lab + lbc - slack);
  const float elbowNow = AngleBetween(a - b, c - b);
  const float elbowWanted =
      std::acos(Clamp((lab * lab + lbc * lbc - lat * lat) / (2.0f * lab * lbc), -1.0f, 1.0f));
  Vec3 bendAxis = glm::cross(a - b, c - b);
  if (glm::length(bendAxis) < kTiny) {
    // A straight (or folded) arm has no bend plane yet: bend towards the hint
    // when there is one, any way otherwise; step 3 settles the plane.
    const Vec3 towardsHint = glm::cross(a - b, hint - b);
    bendAxis = wHint > 0.0f && glm::length(towardsHint) > kTiny ? towardsHint : glm::cross(a - b, Perpendicular(a - b));
  }
  bendAxis = glm::normalize(bendAxis);
  if (std::fabs(elbowWanted - elbowNow) > 0.0f)
    TurnWorld(lower, glm::angleAxis(elbowWanted - elbowNow, bendAxis));

  // 2. Swing the whole arm so the hand lies on the line to the target.
  const Vec3 toHand = end.position() - a;
  const Vec3 toTarget = target - a;
  if (glm::length(toHand) > kTiny && glm::length(toTarget) > kTiny)
    TurnWorld(upper, Swing(toHand, toTarget));

  // 3. Roll the arm about the shoulder-to-target line so the elbow points at the hint.
  if (wHint > 0.0f && glm::length(toTarget) > kTiny) {
    const Vec3 axis = glm::normalize(toTarget);
    const Vec3 elbow = ProjectOnPlane(lower.position() - a, axis);
    const Vec3 wanted = ProjectOnPlane(hint - a, axis);
    if (glm::length(elbow) > kTiny && glm::length(wanted) > kTiny) {
      const float roll = std::atan2(glm::dot(glm::cross(elbow, wanted), axis), glm::dot(elbow, wanted));
      TurnWorld(upper, glm::angleAxis(roll * wHint, axis));
    }
  }
}

}  // namespace engine
