#pragma once
// A clip: keyframed local position and rotation curves per bone path, and
// events at authored times. Clips are shared, read-only assets once built.
#include "engine/actions/action_list.h"
#include "engine/math/math.h"

#include <string>
#include <vector>

namespace engine {

struct PositionKey {
  float time = 0.0f;
  Vec3 value{0.0f};
};

struct RotationKey {
  float time = 0.0f;
  Quat value{1, 0, 0, 0};
};

// One bone's curves. An empty path is the animated object itself.
struct BoneCurve {
  std::string path;
  std::vector<PositionKey> position;
  std::vector<RotationKey> rotation;
};

// Fired once each time playback passes `time`. It runs `actions` (bound in
// code or content) and, when `function` is set, calls that method with
// `argument` on the components of the animated object (through MethodRegistry)
// and on the animator's own bindings for that name.
struct ClipEvent {
  float time = 0.0f;
  std::string function;
  ActionArgument argument;
  ActionList actions;
};

class AnimationClip {
 public:
  std::string name;
  bool loop = false;
  std::vector<BoneCurve> curves;
  std::vector<ClipEvent> events;

  // Sorts keys and events by time and works out the length: the authored
  // length when one is given, else the last key or event time. Call after
  // editing the curves.
  void Finalize(float authoredLength = 0.0f);

  // Never below kMinLength, so playback always advances.
  float length() const { return length_; }
  static constexpr float kMinLength = 1.0f / 60.0f;

  // Time inside the clip for a playback time counted from the clip's start:
  // wrapped when looping, held at the end otherwise.
  float LocalTime(double playbackTime) const;

  // Linear between keys, holding the end values outside them. Rotations use
  // the engine's normalised lerp.
  static Vec3 Sample(const std::vector<PositionKey>& keys, float time);
  static Quat Sample(const std::vector<RotationKey>& keys, float time);

 private:
  float length_ = kMinLength;
};

}  // namespace engine
