/*
 * Keeps a curve's keys in time order and samples it by binary search. The constructor and Linear
 * go through SetKeys, and AddKey inserts in place, so the order Evaluate searches by holds after
 * each change. Keys sharing a time stay in the order they arrived.
 */
#include "engine/math/curve.h"

#include <algorithm>

namespace engine {

bool operator==(const CurveKey& a, const CurveKey& b) {
  return a.time == b.time && a.value == b.value && a.inTangent == b.inTangent && a.outTangent == b.outTangent;
}

bool operator==(const AnimationCurve& a, const AnimationCurve& b) { return a.keys_ == b.keys_; }

AnimationCurve::AnimationCurve(std::vector<CurveKey> keys) { SetKeys(std::move(keys)); }

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero, so the slope becomes 0. From (0, 1) to (2, 5) it is 2.
  const float slope = t1 == t0 ? 0.0f : (v1 - v0) / (t1 - t0);
  return AnimationCurve({CurveKey{t0, v0, slope, slope}, CurveKey{t1, v1, slope, slope}});
}

void AnimationCurve::SetKeys(std::vector<CurveKey> keys) {
  keys_ = std::move(keys);
  std::stable_sort(keys_.begin(), keys_.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

void AnimationCurve::AddKey(const CurveKey& key) {
  auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                             [](float t, const CurveKey& k) { return t < k.time; });
  keys_.insert(at, key);
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  // Written as "not after the first key" so a NaN time reads the start, not past the end.
  if (!(time > keys_.front().time)) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The end checks leave time strictly between the first and last keys, so next is never begin or
  // end.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const CurveKey& k) { return t < k.time; });
  const CurveKey& b = *next;
  const CurveKey& a = *(next - 1);
  const float span = b.time - a.time;
  if (span <= 0.0f) return b.value;
  const float t = (time - a.time) / span;
  const float t2 = t * t;
  const float t3 = t2 * t;
  const float h00 = 2 * t3 - 3 * t2 + 1;
  const float h10 = t3 - 2 * t2 + t;
  const float h01 = -2 * t3 + 3 * t2;
  const float h11 = t3 - t2;
  // Tangents are slopes per unit of time, so span scales them to t. At t = 0.5 the weights are
  // 0.5, 0.125, 0.5 and -0.125.
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace engine
