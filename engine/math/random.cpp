/*
 * Expands one 64-bit seed into four words of state, then steps that state once per NextU32 call.
 * The floats, ranges and points are all built on those draws, so adding, removing or reordering a
 * draw shifts the results that follow.
 */
#include "engine/math/random.h"

namespace engine {
namespace {
// Advances x through the reference, so successive calls give different words. Seed needs this
// mixing because a state of all zeros would only ever produce zeros.
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
  uint64_t x = seed;
  const uint64_t a = SplitMix(x), b = SplitMix(x);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
}

uint32_t Random::NextU32() {
  const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Widened first, since max - min can overflow an int. Range(-2, 3) has span 5 and returns -2 to
  // 2.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  return static_cast<int>(min + static_cast<int64_t>(NextU32() % span));
}

float Random::Value() {
  // 24 random bits over 2^24 - 1, so both 0 and 1 are reachable.
  return static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

Vec3 Random::InsideUnitSphere() {
  for (;;) {
    Vec3 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    // Redrawing points outside the ball keeps the spread even, but the number of draws used
    // varies.
    if (glm::dot(v, v) <= 1.0f) return v;
  }
}

Vec3 Random::OnUnitSphere() {
  for (;;) {
    Vec3 v = InsideUnitSphere();
    const float len = glm::length(v);
    if (len > 1e-3f) return v / len;
  }
}

Vec2 Random::InsideUnitCircle() {
  for (;;) {
    Vec2 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (glm::dot(v, v) <= 1.0f) return v;
  }
}

Random& Random::Global() {
  static Random instance(1);
  return instance;
}

}  // namespace engine
