#pragma once
// Drives every enabled Animator of a world once a frame, at the frame loop's
// animation point (after the per-frame callbacks and routines, before the late
// callbacks), with the frame's scaled time.
#include "engine/scene/object.h"
#include "engine/scene/system.h"

#include <vector>

namespace engine {

class Animator;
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

 private:
  std::vector<Ref<Animator>> animators_;
  bool animating_ = false;
};

}  // namespace engine
