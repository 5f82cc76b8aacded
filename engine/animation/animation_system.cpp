#include "engine/animation/animation_system.h"

#include "engine/animation/animator.h"

#include <algorithm>

namespace engine {

void AnimationSystem::Add(Animator* animator) {
  for (const auto& a : animators_)
    if (a.get() == animator) return;
  animators_.emplace_back(animator);
}

void AnimationSystem::Remove(Animator* animator) {
  for (auto& a : animators_)
    if (a.get() == animator) a.Reset();
  if (!animating_) std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
}

size_t AnimationSystem::animatorCount() const {
  return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(), [](const auto& a) { return bool(a); }));
}

void AnimationSystem::Animate(float deltaTime) {
  animating_ = true;
  // Animators enabled by an event or IK handler during this pass join next frame.
  const size_t count = animators_.size();
  for (size_t i = 0; i < count; ++i) {
    Animator* a = animators_[i].get();
    if (a && a->isActiveAndEnabled()) a->Evaluate(deltaTime);
  }
  animating_ = false;
  std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
}

}  // namespace engine
