#pragma once
// Math on GLM with the world's frame conventions: y up, x right, z forward
// (left-handed as seen by the player). Euler angles are degrees applied z,
// then x, then y. A positive turn about y takes forward towards +x; a positive
// turn about x lowers forward towards -y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kVectorEpsilon = 1e-5f;

namespace axis {
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kBack{0, 0, -1};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kDown{0, -1, 0};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kLeft{-1, 0, 0};
}  // namespace axis

inline const Quat kIdentity{1, 0, 0, 0};

// --- scalars ---
inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// 0 when a == b, so callers never divide by zero.
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
float MoveTowards(float current, float target, float maxDelta);
// Shortest signed difference between two angles in degrees, in [-180, 180].
float DeltaAngle(float current, float target);
float Repeat(float t, float length);
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
bool Approximately(float a, float b);
// Rounds halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
float RoundHalfEven(float v);
int RoundToInt(float v);

// --- vectors ---
// Equal when the difference is shorter than 1e-5.
bool ApproxEqual(const Vec3& a, const Vec3& b);
bool ApproxEqual(const Vec2& a, const Vec2& b);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance);
Vec3 SafeNormalize(const Vec3& v);  // zero stays zero
Vec3 ClampMagnitude(const Vec3& v, float maxLength);
// Unsigned angle in degrees between two directions (0 when either is zero).
float Angle(const Vec3& from, const Vec3& to);
// Angle in degrees, positive when the turn from -> to is clockwise looking down `axis`.
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal);

// --- rotations ---
Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3{x, y, z}); }
// Degrees in [0, 360) that Euler() turns back into the same rotation.
Vec3 ToEuler(const Quat& q);
Quat AngleAxis(float degrees, const Vec3& axis);
// The rotation whose forward is `forward` and whose up is as close to `up` as it can be.
Quat LookRotation(const Vec3& forward, const Vec3& up = axis::kUp);
Quat FromToRotation(const Vec3& from, const Vec3& to);
// Normalised component-wise lerp, factor clamped to 0..1, taking the shorter way.
Quat Lerp(const Quat& a, const Quat& b, float t);
Quat Slerp(const Quat& a, const Quat& b, float t);
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
// Angle in degrees between two rotations.
float Angle(const Quat& a, const Quat& b);
inline Vec3 Rotate(const Quat& q, const Vec3& v) { return q * v; }
// Inline: a pose written or read anywhere passes through it, millions of times a run.
inline Quat Normalized(const Quat& q) {
  const float len = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
  if (len < 1e-12f) return kIdentity;
  return Quat{q.w / len, q.x / len, q.y / len, q.z / len};
}

// TRS matrix (scale, then rotate, then translate).
Mat4 Compose(const Vec3& position, const Quat& rotation, const Vec3& scale);

}  // namespace engine
