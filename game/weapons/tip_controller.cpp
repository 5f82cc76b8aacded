/*
 * Enemies pass through two lists: AddRagdoll enters them in spikedEnemies, MoveRagdolls steers
 * their hips bodies by velocity each fixed step, and Throw moves those bodies to thrownBodies,
 * which ThrowLogic polls until it is empty before finishing the level. Between the gate and the
 * landing, throwStarted selects the tight hold. While the finish variant is active, AddRagdoll and
 * Throw pass their work to it and neither list gains entries.
 */
#include "game/weapons/tip_controller.h"

#include "engine/debug/guard.h"
#include "engine/log/log.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/ragdoll_collision.h"
#include "game/gameplay/audio_manager.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/player/player_controller.h"
#include "game/shared/game_tags.h"
#include "game/weapons/throw_tip_controller.h"

#include <algorithm>
#include <cmath>

namespace game {

void TipController::Awake() {
  Singleton<TipController>::Store(this);
  thrownBodies.clear();
  engine::debug::Replace(throwLevelCap, throwLevelCap >= 0, 0,
                         "TipController: throwLevelCap {} is negative; the progress factor stays 1", throwLevelCap);
  engine::debug::Replace(landingTimeMax, landingTimeMax > 0.0f, 10.0f,
                         "TipController: landingTimeMax {} is not positive; using 10 s", landingTimeMax);
}

void TipController::VisitFields(engine::FieldVisitor& v) {
  v.Field("top", top);
  v.Field("bottom", bottom);
  v.Field("counterDrag", counterDrag);
  v.Field("maxMoveSpeed", maxMoveSpeed);
  v.Field("throwDirection", throwDirection);
  v.Field("throwSpeedMultiplier", throwSpeedMultiplier);
  v.Field("throwSpeedMax", throwSpeedMax);
  v.Field("throwLevelCap", throwLevelCap);
  v.Field("restHeight", restHeight);
  v.Field("landingTimeMax", landingTimeMax);
}

void TipController::TagAsCoin(EnemyController& enemy) {
  for (const EnemyController::Limb& limb : enemy.limbs)
    if (engine::Rigidbody* body = limb.ragdoll.get()) body->gameObject().SetTag(tags::kCoin);
}

// The first limb in the list stands for the whole body. Null covers a missing enemy, an empty limb
// list and a destroyed body alike, so callers need one check.
engine::Rigidbody* TipController::HipsBody(const EnemyController* enemy) {
  if (!enemy || enemy->limbs.empty()) return nullptr;
  return enemy->limbs.front().ragdoll.get();
}

ThrowTipController* TipController::FinishVariant() const {
  ThrowTipController* variant = GetComponentInChildren<ThrowTipController>(true);
  return variant && variant->isActiveAndEnabled() ? variant : nullptr;
}

void TipController::AddRagdoll(EnemyController* enemyController) {
  // A finish that pins its bodies takes them instead.
  if (ThrowTipController* variant = FinishVariant()) {
    if (engine::Rigidbody* body = HipsBody(enemyController)) variant->AddRagdoll(body);
    return;
  }
  if (enemyController) {
    // A linear search keeps the list free of repeats: an enemy touching with several limbs would
    // otherwise take several slots and be thrown at the speed of its last one.
    const bool listed = std::any_of(spikedEnemies.begin(), spikedEnemies.end(),
                                    [&](const engine::Ref<EnemyController>& e) { return e.get() == enemyController; });
    if (!listed) spikedEnemies.emplace_back(enemyController);
  }
  // Every copy of the follow routine would set the same velocities, so one
  // running copy stands for all of them.
  if (!IsRunning(moveRoutine)) moveRoutine = StartRoutine(MoveRagdolls());
  if (AudioManager* audio = AudioManager::Main()) audio->PlayOncePike();
}

// With four bodies the oldest (index 0) gets t = 0.75 and the newest (index 3) gets t = 0, which
// is `top`. A lone body also sits at `top`. Without a `bottom` marker every slot falls on the same
// point.
engine::Vec3 TipController::SlotPosition(int index, int count) const {
  const engine::Vec3 a = top ? top->position() : transform().position();
  const engine::Vec3 b = bottom ? bottom->position() : a;
  // The newest sits at `top`, the oldest (count-1)/count of the way to `bottom`.
  const float t = engine::Clamp01(1.0f - static_cast<float>(index + 1) / static_cast<float>(count));
  return a + (b - a) * t;
}

engine::Routine TipController::MoveRagdolls() {
  co_await engine::WaitFixedStep{};
  for (;;) {
    // Counted again each step, so the slots close up as soon as another enemy joins. An enemy that
    // is gone keeps its place in the count and leaves a gap.
    const int n = static_cast<int>(spikedEnemies.size());
    const float dt = time().fixedDeltaTime();
    for (int i = 0; i < n; ++i) {
      engine::Rigidbody* body = HipsBody(spikedEnemies[static_cast<size_t>(i)].get());
      if (!body) continue;  // its enemy or body is gone
      const engine::Vec3 d = SlotPosition(i, n) - body->position();
      // The speed that covers the whole distance in one step: 0.1 units at a step of 0.02 s gives
      // 5 units per second.
      engine::Vec3 velocity = d / dt;
      if (throwStarted) {
        // The drag of the coming step would leave it short; this reaches the slot.
        velocity *= 1.0f + dt * body->drag() * counterDrag;
      } else if (glm::length(velocity) > maxMoveSpeed) {
        velocity = glm::normalize(velocity) * maxMoveSpeed;
      }
      body->SetVelocity(velocity);
    }
    co_await engine::WaitFixedStep{};
  }
}

// Place 2 at charge 0.5 gives 10 * 3 * 3 = 90 with the default multiplier; saved level 50 of 100
// raises it to 135. The cap applies before the progress factor, so the result can reach twice
// throwSpeedMax. A cap level of 0 skips the division.
float TipController::ThrowSpeed(int index, float charge, int savedLevel) const {
  const float base = std::min(throwSpeedMax, throwSpeedMultiplier * static_cast<float>(index + 1) * (1.0f + 4.0f * charge));
  float progress = 1.0f;
  if (throwLevelCap > 0) {
    const int level = std::clamp(savedLevel, 0, throwLevelCap);
    progress = 1.0f + static_cast<float>(level) / static_cast<float>(throwLevelCap);
  }
  return base * progress;
}

void TipController::Throw() {
  if (PlayerController* player = PlayerController::Main()) player->Throw();
  // This has to come before the velocities are set: a follow routine still running would pull the
  // bodies back to their slots on the next step.
  StopAllRoutines();  // the follow routine and any earlier landing wait
  if (ThrowTipController* variant = FinishVariant()) {
    // Its own throw, its own landing wait and its own call to finish.
    variant->Throw();
    spikedEnemies.clear();
    throwStarted = false;
    return;
  }

  engine::Vec3 u(0.0f);
  if (glm::length(throwDirection) > 0.0f)
    u = glm::normalize(throwDirection);
  else
    engine::log::Warn("TipController: throwDirection is zero; the enemies drop where they are");
  GameplayManager* manager = GameplayManager::Main();
  const int savedLevel = manager ? manager->GetLevelSave() : 0;
  for (size_t i = 0; i < spikedEnemies.size(); ++i) {
    engine::Rigidbody* body = HipsBody(spikedEnemies[i].get());
    // Listed even when gone: the landing wait counts a missing body as at rest.
    thrownBodies.emplace_back(body);
    if (!body) continue;
    // What the tip throws scores on the multiplier bars, whichever limb lands on one.
    if (EnemyController* enemy = spikedEnemies[i].get()) TagAsCoin(*enemy);
    const float speed = ThrowSpeed(static_cast<int>(i), PlayerController::chargeAmount, savedLevel);
    // The velocity goes through the enemy that owns the limb, not straight to the hips body. A
    // hips body without a RagdollCollision or an owner gets no throw velocity but is still waited
    // for.
    const RagdollCollision* limb = body->GetComponent<RagdollCollision>();
    if (EnemyController* owner = limb ? limb->enemyController.get() : nullptr) owner->SetVelocity(u * speed, false);
  }
  spikedEnemies.clear();
  if (AudioManager* audio = AudioManager::Main()) audio->PlayOnceThrow();
  StartRoutine(ThrowLogic());
}

engine::Routine TipController::ThrowLogic() {
  const float started = time().time();
  while (!thrownBodies.empty()) {
    // Waiting before the first check gives the throw time to take effect; bodies tested at once
    // could still read as slow and count as landed. With nothing thrown the loop is skipped and
    // only the finish delay remains.
    co_await engine::WaitSeconds{kLandingPoll};
    const bool outOfTime = time().time() - started >= landingTimeMax;
    if (outOfTime) engine::log::Info("TipController: thrown bodies still moving after {} s; the level completes", landingTimeMax);
    std::erase_if(thrownBodies, [&](const engine::Ref<engine::Rigidbody>& ref) {
      const engine::Rigidbody* body = ref.get();
      // The absolute value keeps a body that bounces back along z counted as moving.
      return outOfTime || !body || std::abs(body->velocity().z) < kRestSpeedZ || body->position().y < restHeight;
    });
  }
  co_await engine::WaitSeconds{kFinishDelay};
  throwStarted = false;
  if (GameplayManager* manager = GameplayManager::Main()) manager->Finish();
  StopAllRoutines();
}

void TipController::ResetTip() {
  // The routines must stop before the lists are cleared: a landing wait that found thrownBodies
  // empty would take it as everyone at rest and finish the level.
  StopAllRoutines();
  spikedEnemies.clear();
  thrownBodies.clear();
  throwStarted = false;
}

}  // namespace game
