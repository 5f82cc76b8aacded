/*
 * Prepares keyframe data for playback and reads values out of it. Finalize sorts the keys and
 * settles the length, LocalTime folds a running playback time into that length, and the Sample
 * overloads interpolate at the resulting time. Segment's binary search relies on sorted keys, so
 * Finalize has to run before sampling.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AnimationClip::Finalize(float authoredLength) {
  float last = 0.0f;
  for (BoneCurve& c : curves) {
    // The sort is stable so that keys sharing a time keep their authored order: two at 1.0 s make
    // a step, with the later one holding from 1.0 s on.
    std::stable_sort(c.position.begin(), c.position.end(),
                     [](const PositionKey& a, const PositionKey& b) { return a.time < b.time; });
    std::stable_sort(c.rotation.begin(), c.rotation.end(),
                     [](const RotationKey& a, const RotationKey& b) { return a.time < b.time; });
    if (!c.position.empty()) last = std::max(last, c.position.back().time);
    if (!c.rotation.empty()) last = std::max(last, c.rotation.back().time);
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  if (!events.empty()) last = std::max(last, events.back().time);
  const float len = authoredLength > 0.0f ? authoredLength : last;
  length_ = std::isfinite(len) ? std::max(len, kMinLength) : kMinLength;
}

float AnimationClip::LocalTime(double playbackTime) const {
  if (!loop) return Clamp(static_cast<float>(playbackTime), 0.0f, length_);
  // With a length of 2 s, playback time 5 wraps to 1. fmod keeps the sign, so -0.5 stays -0.5 and
  // needs the length added to become 1.5.
  const double wrapped = std::fmod(playbackTime, static_cast<double>(length_));
  return static_cast<float>(wrapped < 0.0 ? wrapped + length_ : wrapped);
}

namespace {

// Index of the first key after `time` (1..size-1) and the factor between it and
// the key before; keys are sorted and there are at least two.
template <class Key>
std::pair<size_t, float> Segment(const std::vector<Key>& keys, float time) {
  // For keys at 0, 1 and 3 s and time 2, this finds index 2 and the factor is (2 - 1) / 2 = 0.5.
  // The callers handle times at or beyond the end keys, so the index stays in range.
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  const size_t i = static_cast<size_t>(it - keys.begin());
  const Key& a = keys[i - 1];
  const Key& b = keys[i];
  const float span = b.time - a.time;
  return {i, span > 0.0f ? (time - a.time) / span : 1.0f};
}

}  // namespace

Vec3 AnimationClip::Sample(const std::vector<PositionKey>& keys, float time) {
  if (keys.empty()) return Vec3{0.0f};
  if (keys.size() == 1 || time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  const auto [i, f] = Segment(keys, time);
  return keys[i - 1].value + (keys[i].value - keys[i - 1].value) * f;
}

Quat AnimationClip::Sample(const std::vector<RotationKey>& keys, float time) {
  if (keys.empty()) return kIdentity;
  if (keys.size() == 1 || time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  const auto [i, f] = Segment(keys, time);
  return Lerp(keys[i - 1].value, keys[i].value, f);
}

}  // namespace engine
