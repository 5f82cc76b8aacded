/*
 * Scalar, vector and rotation helpers that settle their degenerate inputs, such as zero lengths,
 * parallel directions and rounding past a limit, before dividing or calling an inverse
 * trigonometric function. The rotation functions build on each other: Euler on AngleAxis,
 * LookRotation on FromToRotation, RotateTowards on Angle and Slerp. A change to a threshold in one
 * therefore reaches its callers.
 */
#include "engine/math/math.h"

#include <cfenv>

namespace engine {

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

// floor rounds down, so negative values wrap upwards: Repeat(-30, 360) is -30 + 360 = 330. The
// clamp catches rounding just outside the range.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  // From 350 to 10 the wrapped difference is 20; from 10 to 350 it is 340, which becomes -20.
  if (d > 180.0f) d -= 360.0f;
  return d;
}

bool Approximately(float a, float b) {
  // The tolerance grows with the larger magnitude but never drops below 8e-6, so values near zero
  // can still match.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8.0f);
}

float RoundHalfEven(float v) {
  // nearbyint honours the current rounding mode; the default (and what we set) is to-nearest-even.
  const int previous = std::fegetround();
  if (previous != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  const float r = std::nearbyint(v);
  if (previous != FE_TONEAREST) std::fesetround(previous);
  return r;
}

int RoundToInt(float v) { return static_cast<int>(RoundHalfEven(v)); }

bool ApproxEqual(const Vec3& a, const Vec3& b) {
  const Vec3 d = a - b;
  return glm::dot(d, d) < kVectorEpsilon * kVectorEpsilon;
}

bool ApproxEqual(const Vec2& a, const Vec2& b) {
  const Vec2 d = a - b;
  return glm::dot(d, d) < kVectorEpsilon * kVectorEpsilon;
}

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
  const Vec3 d = target - current;
  const float len = glm::length(d);
  if (len <= maxDistance || len == 0.0f) return target;
  return current + d / len * maxDistance;
}

Vec3 SafeNormalize(const Vec3& v) {
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec3{0.0f};
}

Vec3 ClampMagnitude(const Vec3& v, float maxLength) {
  const float len = glm::length(v);
  return len > maxLength && len > 0.0f ? v * (maxLength / len) : v;
}

float Angle(const Vec3& from, const Vec3& to) {
  const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denom < 1e-15f) return 0.0f;
  return std::acos(Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axisDir) {
  const float angle = Angle(from, to);
  return glm::dot(axisDir, glm::cross(from, to)) < 0.0f ? -angle : angle;
}

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal) {
  // Dividing by the squared length means the normal need not be unit length; one too short to give
  // a direction leaves v as it is.
  const float n2 = glm::dot(normal, normal);
  if (n2 < 1e-12f) return v;
  return v - normal * (glm::dot(v, normal) / n2);
}

Quat AngleAxis(float degrees, const Vec3& axisDir) {
  return glm::angleAxis(degrees * kDeg2Rad, SafeNormalize(axisDir));
}

Quat Euler(const Vec3& d) {
  // z first, then x, then y: q = qy * qx * qz.
  return AngleAxis(d.y, axis::kUp) * AngleAxis(d.x, axis::kRight) * AngleAxis(d.z, axis::kForward);
}

Vec3 ToEuler(const Quat& q) {
  const glm::mat3 m = glm::mat3_cast(Normalized(q));  // m[column][row]
  auto at = [&](int r, int c) { return m[c][r]; };
  float x, y, z;
  const float sx = -at(1, 2);
  // Near x = +90 or -90 degrees, y and z turn about the same line and can't be told apart. The
  // other branch gives the whole turn to y and sets z to 0.
  if (std::fabs(sx) < 0.99999f) {
    x = std::asin(Clamp(sx, -1.0f, 1.0f));
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {
    x = sx > 0 ? kPi / 2 : -kPi / 2;
    y = std::atan2(-at(2, 0), at(0, 0));
    z = 0.0f;
  }
  auto wrap = [](float rad) {
    float deg = rad * kRad2Deg;
    deg = Repeat(deg, 360.0f);
    // A tiny negative angle plus 360 can round to exactly 360, which would break the half-open
    // range.
    return deg >= 360.0f ? 0.0f : deg;
  };
  return {wrap(x), wrap(y), wrap(z)};
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
  const Vec3 a = SafeNormalize(from), b = SafeNormalize(to);
  if (glm::dot(a, a) == 0.0f || glm::dot(b, b) == 0.0f) return kIdentity;
  const float d = glm::dot(a, b);
  if (d > 0.999999f) return kIdentity;
  // Opposite directions have no usable cross product, so this makes a half turn about a
  // perpendicular axis. Right serves unless a lies along it, then up.
  if (d < -0.999999f) {
    Vec3 ortho = glm::cross(axis::kRight, a);
    if (glm::dot(ortho, ortho) < 1e-6f) ortho = glm::cross(axis::kUp, a);
    return glm::angleAxis(kPi, glm::normalize(ortho));
  }
  const Vec3 c = glm::cross(a, b);
  // With w as 1 + cos and the cross product as the vector part, normalising yields the half-angle
  // form without trigonometry. For 90 degrees, w goes from 1 to about 0.707.
  return Normalized(Quat{1.0f + d, c.x, c.y, c.z});
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  const Vec3 z = SafeNormalize(forward);
  if (glm::dot(z, z) == 0.0f) return kIdentity;
  Vec3 x = glm::cross(up, z);
  // With up parallel to forward there is no sideways axis to build from, so the roll is left to
  // the shortest turn.
  if (glm::dot(x, x) < 1e-12f) return FromToRotation(axis::kForward, z);
  x = glm::normalize(x);
  const Vec3 y = glm::cross(z, x);
  return Normalized(glm::quat_cast(glm::mat3(x, y, z)));
}

Quat Lerp(const Quat& a, const Quat& b, float t) {
  t = Clamp01(t);
  const float d = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
  const float s = d < 0.0f ? -1.0f : 1.0f;  // the shorter way: never pass through zero
  Quat r{a.w + (s * b.w - a.w) * t, a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t,
         a.z + (s * b.z - a.z) * t};
  return Normalized(r);
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return Normalized(glm::slerp(a, b, Clamp01(t))); }

float Angle(const Quat& a, const Quat& b) {
  // q and -q are the same rotation, hence the absolute value. Differences under about 0.16 degrees
  // count as 0, which makes RotateTowards land on its target.
  const float d = std::fabs(a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z);
  return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Mat4 Compose(const Vec3& position, const Quat& rotation, const Vec3& scale) {
  Mat4 m = glm::mat4_cast(rotation);
  // Scaling the rotation's columns applies the scale before the rotation, along the object's own
  // axes.
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = Vec4(position, 1.0f);
  return m;
}

}  // namespace engine
