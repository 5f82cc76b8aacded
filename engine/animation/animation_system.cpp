/*
 * Walks the registered animators once a frame and evaluates them, the far ones every other frame.
 * Animators come and go through Add and Remove, even in the middle of a pass: Remove then only
 * empties the entry, so the indices Animate is using keep their meaning. Empty entries are erased
 * when the pass ends.
 */
#include "engine/animation/animation_system.h"

#include "engine/animation/animator.h"
#include "engine/scene/transform.h"

#include <algorithm>
#include <utility>

namespace engine {

void AnimationSystem::Add(Animator* animator) {
  for (const auto& e : animators_)
    if (e.animator.get() == animator) return;
  animators_.push_back({Ref<Animator>(animator)});
}

void AnimationSystem::Remove(Animator* animator) {
  for (auto& e : animators_)
    if (e.animator.get() == animator) e.animator.Reset();
  if (!animating_) std::erase_if(animators_, [](const Entry& e) { return !e.animator; });
}

size_t AnimationSystem::animatorCount() const {
  return static_cast<size_t>(
      std::count_if(animators_.begin(), animators_.end(), [](const Entry& e) { return bool(e.animator); }));
}

void AnimationSystem::SetViewpoint(Transform* viewpoint) { viewpoint_ = viewpoint; }

bool AnimationSystem::Skips(const Animator& animator, size_t index) const {
  const Transform* eye = viewpoint_.get();
  if (!eye) return false;
  // Neighbours skip on different frames, so a crowd's cost is spread evenly.
  if (((frame_ + index) & 1u) == 0) return false;
  const Vec3 d = animator.transform().position() - eye->position();
  // Compares squared distances, which avoids a square root for each animator.
  return glm::dot(d, d) > kHalfRateDistance * kHalfRateDistance;
}

void AnimationSystem::Animate(float deltaTime) {
  animating_ = true;
  ++frame_;
  // Animators enabled by an event or IK handler during this pass join next frame.
  const size_t count = animators_.size();
  // Uses an index and no iterator, because a handler run by Evaluate may call Add and reallocate
  // the vector.
  for (size_t i = 0; i < count; ++i) {
    Animator* a = animators_[i].animator.get();
    if (!a || !a->isActiveAndEnabled()) continue;
    if (Skips(*a, i)) {
      // With 0.02 s frames, a far animator gets nothing on one frame and 0.04 s on the next, so
      // its clips keep pace.
      animators_[i].owed += deltaTime;
      continue;
    }
    const float owed = std::exchange(animators_[i].owed, 0.0f);
    a->Evaluate(deltaTime + owed);
  }
  animating_ = false;
  std::erase_if(animators_, [](const Entry& e) { return !e.animator; });
}

}  // namespace engine
