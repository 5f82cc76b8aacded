#pragma once
// An authored curve: keys of (time, value, in/out slope) evaluated with cubic
// Hermite segments. Outside the first and last key the end values hold.
#include <vector>

namespace engine {

struct CurveKey {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<CurveKey> keys);
  // A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float value) { return AnimationCurve({CurveKey{0.0f, value, 0.0f, 0.0f}}); }

  // 0 for a curve with no keys.
  float Evaluate(float time) const;

  const std::vector<CurveKey>& keys() const { return keys_; }
  // Keeps the keys sorted by time.
  void SetKeys(std::vector<CurveKey> keys);
  void AddKey(const CurveKey& key);

  friend bool operator==(const AnimationCurve& a, const AnimationCurve& b);

 private:
  std::vector<CurveKey> keys_;
};

bool operator==(const CurveKey& a, const CurveKey& b);

}  // namespace engine
