#pragma once
// Bursts of screen-space icons (reward coins): copies of an icon template are
// scattered around a point or over the screen, then each runs its own
// animation: start delay, grow, pause, fly to a target, pause, shrink, gone.
// Positions are in screen pixels, like every UI object's world position.
#include "engine/math/curve.h"
#include "engine/math/math.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"
#include "game/shared/singleton.h"

#include <vector>

namespace game {

class UIParticleManager : public engine::Behaviour {
  ENGINE_COMPONENT(UIParticleManager)

 public:
  // One effect: its icon and the timings and easing of its phases.
  struct Setting {
    engine::TemplateRef prefab;
    engine::Vec2 startDelayRange{0.0f};  // seconds, (min, max)
    float growTime = 0.0f;               // 0 or less: no grow phase
    engine::AnimationCurve growCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    float afterGrowDelay = 0.0f;
    float moveTime = 0.5f;
    engine::AnimationCurve moveCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    float beforeShrinkDelay = 0.0f;
    float shrinkTime = 0.0f;  // 0 or less: no shrink phase
    engine::AnimationCurve shrinkCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    // Arrivals at the target play the coin sound, at most one per arrivalSoundSpacing
    // seconds of real time, so a burst rings as a quick run of clinks.
    bool arrivalSound = false;
    void VisitFields(engine::FieldVisitor& v);
  };

  static UIParticleManager* Main() { return Singleton<UIParticleManager>::Main(); }

  engine::Ref<engine::Transform> spawnTarget;  // parent of every icon
  std::vector<Setting> settings;
  float arrivalSoundSpacing = 0.07f;

  void Awake() override { Singleton<UIParticleManager>::Store(this); }
  void VisitFields(engine::FieldVisitor& v) override;

  // The template of effect `index`, clamped into the list; null when there is none.
  const engine::TemplateRef* GetPrefab(int index) const;
  // `amount` icons around `position` (within range × screen width) that fly to `targetPosition`.
  void InitializeTargeted(int particleIndex, int amount, engine::Vec3 position, float range,
                          engine::Vec3 targetPosition, bool randomRotation);
  // `amount` icons anywhere on the screen that fly to `targetPosition`.
  void InitializeRandom(int particleIndex, int amount, engine::Vec3 targetPosition, bool randomRotation);
  // Animates one created icon, then destroys it.
  engine::Routine Movement(engine::Ref<engine::Transform> target, int particleIndex, engine::Vec3 targetPosition);

 private:
  void PlayArrivalSound();
  float lastArrivalSound_ = -1.0f;
  engine::GameObject* Spawn(const engine::TemplateRef& prefab, engine::Vec3 position, bool randomRotation);
};

}  // namespace game
