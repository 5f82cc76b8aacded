/*
 * Creates bursts of icons and animates each one with its own coroutine. The two Initialize methods
 * pick start positions, spawn copies of the effect's template and start Movement for every copy.
 * Movement then carries the icon through its phases and destroys it at the end. The icons share
 * only the settings list and the time of the last arrival sound.
 */
#include "game/shop/ui_particle_manager.h"

#include "engine/assets/template.h"
#include "engine/math/random.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"
#include "game/gameplay/audio_manager.h"

#include <algorithm>
#include <cmath>

namespace game {

void UIParticleManager::Setting::VisitFields(engine::FieldVisitor& v) {
  v.Field("prefab", prefab);
  v.Field("startDelayRange", startDelayRange);
  v.Field("growTime", growTime);
  v.Field("growCurve", growCurve);
  v.Field("afterGrowDelay", afterGrowDelay);
  v.Field("moveTime", moveTime);
  v.Field("moveCurve", moveCurve);
  v.Field("beforeShrinkDelay", beforeShrinkDelay);
  v.Field("shrinkTime", shrinkTime);
  v.Field("shrinkCurve", shrinkCurve);
  v.Field("arrivalSound", arrivalSound);
}

void UIParticleManager::VisitFields(engine::FieldVisitor& v) {
  v.Field("spawnTarget", spawnTarget);
  v.Field("arrivalSoundSpacing", arrivalSoundSpacing);
  v.Field("settings", settings);
}

// With three settings, index -1 gives the first and 7 the last. The pointer leads into the
// settings list, so it must not be kept across changes to that list.
const engine::TemplateRef* UIParticleManager::GetPrefab(int index) const {
  if (settings.empty()) return nullptr;
  const int i = std::clamp(index, 0, static_cast<int>(settings.size()) - 1);
  return &settings[static_cast<size_t>(i)].prefab;
}

// The template's asset must be set; both callers check it first. A random rotation turns the icon
// about z by whole degrees.
engine::GameObject* UIParticleManager::Spawn(const engine::TemplateRef& prefab, engine::Vec3 position,
                                             bool randomRotation) {
  engine::Quat rotation{1, 0, 0, 0};
  if (randomRotation)
    rotation = engine::Euler(0.0f, 0.0f, static_cast<float>(engine::Random::Global().Range(0, 360)));
  return prefab.asset->Instantiate(world(), position, rotation, spawnTarget.get());
}

void UIParticleManager::InitializeTargeted(int particleIndex, int amount, engine::Vec3 position, float range,
                                           engine::Vec3 targetPosition, bool randomRotation) {
  const engine::TemplateRef* prefab = GetPrefab(particleIndex);
  if (!prefab || !prefab->asset || amount <= 0) return;
  engine::Random& random = engine::Random::Global();
  const float screenWidth = static_cast<float>(world().screen().width);
  for (int i = 0; i < amount; ++i) {
    engine::Vec3 d(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), 0.0f);
    // Both draws at 0 give no direction: such an icon starts on the point itself.
    const float length = glm::length(d);
    d = length > 0.0f ? d / length : engine::Vec3(0.0f);
    // Range is a fraction of the screen width and the offset is cut to whole pixels: a draw of
    // 0.0567 on a 1000 pixel screen gives 56. Drawing the radius evenly crowds icons towards the
    // centre.
    const float r = std::trunc(random.Range(0.0f, range) * screenWidth);
    engine::GameObject* icon = Spawn(*prefab, position + d * r, randomRotation);
    if (icon) StartRoutine(Movement(&icon->transform(), particleIndex, targetPosition));
  }
}

void UIParticleManager::InitializeRandom(int particleIndex, int amount, engine::Vec3 targetPosition,
                                         bool randomRotation) {
  const engine::TemplateRef* prefab = GetPrefab(particleIndex);
  if (!prefab || !prefab->asset) return;
  // Stays zero when the template has no root with a RectTransform, and positions may then reach
  // the screen's edges.
  engine::Vec2 size(0.0f);
  if (!prefab->asset->roots().empty())
    if (auto* rect = prefab->asset->roots().front()->GetComponent<engine::RectTransform>()) size = rect->sizeDelta();
  if (amount <= 0) return;
  engine::Random& random = engine::Random::Global();
  const engine::Screen& screen = world().screen();
  for (int i = 0; i < amount; ++i) {
    // Keeps half an icon's size free at each side: a 100 pixel icon on a 1000 pixel screen gets x
    // from 50 to 950.
    const float x = random.Range(size.x / 2.0f, static_cast<float>(screen.width) - size.x / 2.0f);
    const float y = random.Range(size.y / 2.0f, static_cast<float>(screen.height) - size.y / 2.0f);
    engine::GameObject* icon = Spawn(*prefab, engine::Vec3(x, y, 0.0f), randomRotation);
    if (icon) StartRoutine(Movement(&icon->transform(), particleIndex, targetPosition));
  }
}

engine::Routine UIParticleManager::Movement(engine::Ref<engine::Transform> target, int particleIndex,
                                            engine::Vec3 targetPosition) {
  if (settings.empty()) co_return;
  // Clamped like GetPrefab, so a bad index animates with the effect it was made from.
  const Setting s = settings[static_cast<size_t>(std::clamp(particleIndex, 0, static_cast<int>(settings.size()) - 1))];
  // Progress of one phase of `duration` seconds; a phase of no length ends at once.
  auto advance = [this](float t, float duration) {
    // Written as a negation so that a NaN duration also ends the phase.
    if (!(duration > 0.0f)) return 1.0f;
    // The clamp makes progress land on exactly 1, which the loops below test for. A 0.5 second
    // phase with 0.2 second frames goes 0.4, 0.8, 1.
    return engine::Clamp01(t + time().deltaTime() / duration);
  };

  // Hides the icon during the start delay; without a grow phase it shows at once.
  if (s.growTime > 0.0f) target->SetLocalScale(engine::Vec3(0.0f));

  if (s.startDelayRange.x > 0.0f || s.startDelayRange.y > 0.0f) {
    const float delay =
        engine::Random::Global().Range(std::max(0.0f, s.startDelayRange.x), std::max(0.0f, s.startDelayRange.y));
    if (delay != 0.0f) co_await engine::WaitSeconds{delay};
  }
  float t = 0.0f;
  if (s.growTime > 0.0f) {
    while (t != 1.0f) {
      co_await engine::NextFrame{};
      // The icon may be destroyed while the routine waits, so the reference is tested again before
      // it is next used.
      if (!target) co_return;
      t = advance(t, s.growTime);
      target->SetLocalScale(engine::Vec3(1.0f) * engine::Clamp01(s.growCurve.Evaluate(t)));
    }
    // Progress is shared by the phases; left at 1, it would make the next loop end before it
    // began.
    t = 0.0f;
  }
  if (s.afterGrowDelay > 0.0f) co_await engine::WaitSeconds{s.afterGrowDelay};
  if (!target) co_return;

  // A target at the origin means the icon stays where it is, with no flight and no arrival sound.
  if (!engine::ApproxEqual(targetPosition, engine::Vec3(0.0f))) {
    const engine::Vec3 p0 = target->position();
    while (t != 1.0f) {
      co_await engine::NextFrame{};
      if (!target) co_return;
      t = advance(t, s.moveTime);
      target->SetPosition(p0 + (targetPosition - p0) * engine::Clamp01(s.moveCurve.Evaluate(t)));
    }
    t = 0.0f;
    if (s.arrivalSound) PlayArrivalSound();
  }
  if (s.beforeShrinkDelay > 0.0f) co_await engine::WaitSeconds{s.beforeShrinkDelay};
  if (!target) co_return;

  if (s.shrinkTime > 0.0f) {
    while (t != 1.0f) {
      co_await engine::NextFrame{};
      if (!target) co_return;
      t = advance(t, s.shrinkTime);
      // The curve gives how much has gone: with a linear curve, progress 0.25 leaves scale 0.75.
      target->SetLocalScale(engine::Vec3(1.0f) * (1.0f - engine::Clamp01(s.shrinkCurve.Evaluate(t))));
    }
  }
  world().Destroy(&target->gameObject());
}

// A negative last time means nothing has rung yet. Skipped arrivals don't move that time, so a
// steady stream still rings: with 0.07 spacing, arrivals at 1.00, 1.05 and 1.08 sound at the first
// and third.
void UIParticleManager::PlayArrivalSound() {
  const float now = time().unscaledTime();
  if (lastArrivalSound_ >= 0.0f && now - lastArrivalSound_ < arrivalSoundSpacing) return;
  lastArrivalSound_ = now;
  if (AudioManager* audio = AudioManager::Main()) audio->PlayOnceCoin();
}

}  // namespace game
