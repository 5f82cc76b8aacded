#include "engine/math/gradient.h"

#include <cmath>

namespace engine {
namespace {

// Keys may be authored out of order; the blend looks for the neighbours.
template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& keys, float t, Value fallback, Get get) {
  if (keys.empty()) return fallback;
  const Key* lo = nullptr;
  const Key* hi = nullptr;
  for (const Key& k : keys) {
    if (k.time <= t && (!lo || k.time >= lo->time)) lo = &k;
    if (k.time >= t && (!hi || k.time < hi->time)) hi = &k;
  }
  if (!lo) return get(*hi);
  if (!hi) return get(*lo);
  if (hi->time <= lo->time) return get(*lo);
  const float f = (t - lo->time) / (hi->time - lo->time);
  return get(*lo) + (get(*hi) - get(*lo)) * f;
}

}  // namespace

Vec4 Gradient::Evaluate(float time) const {
  // A NaN time would match no key at all; it reads the start instead.
  const float t = std::isnan(time) ? 0.0f : Clamp01(time);
  const Vec3 rgb = Sample(colorKeys, t, Vec3{1.0f}, [](const GradientColorKey& k) { return k.color; });
  const float a = Sample(alphaKeys, t, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
  return {rgb, a};
}

bool operator==(const Gradient& a, const Gradient& b) {
  if (a.colorKeys.size() != b.colorKeys.size() || a.alphaKeys.size() != b.alphaKeys.size()) return false;
  for (size_t i = 0; i < a.colorKeys.size(); ++i)
    if (a.colorKeys[i].color != b.colorKeys[i].color || a.colorKeys[i].time != b.colorKeys[i].time) return false;
  for (size_t i = 0; i < a.alphaKeys.size(); ++i)
    if (a.alphaKeys[i].alpha != b.alphaKeys[i].alpha || a.alphaKeys[i].time != b.alphaKeys[i].time) return false;
  return true;
}

}  // namespace engine
