#pragma once
// Drives every enabled Animator of a world once a frame, at the frame loop's
// animation point (after the per-frame callbacks and routines, before the late
// callbacks), with the frame's scaled time. Far from the viewpoint (the
// camera, when the game names it) an animator is evaluated every other frame
// with the time of both: nobody sees the difference at that distance, and the
// idle crowds waiting down the track cost half.
#include "engine/scene/object.h"
#include "engine/scene/system.h"

#include <vector>

namespace engine {

class Animator;
class Transform;
class World;

class AnimationSystem final : public System {
 public:
  // Made by World::GetSystem; it needs nothing of the world itself.
  explicit AnimationSystem(World&) {}

  void Animate(float deltaTime) override;

  // Animators add themselves when enabled and leave when disabled.
  void Add(Animator* animator);
  void Remove(Animator* animator);
  size_t animatorCount() const;

  void SetViewpoint(Transform* viewpoint);
  static constexpr float kHalfRateDistance = 40.0f;

 private:
  struct Entry {
    Ref<Animator> animator;
    float owed = 0.0f;  // time of a skipped frame, given at the next evaluation
  };
  bool Skips(const Animator& animator, size_t index) const;

  std::vector<Entry> animators_;
  Ref<Transform> viewpoint_;
  uint64_t frame_ = 0;
  bool animating_ = false;
};

}  // namespace engine
