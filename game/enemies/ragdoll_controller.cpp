// RagdollController: pose following for figures that are not enemies.
#include "game/enemies/ragdoll_controller.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"

namespace game {

void RagdollController::VisitFields(engine::FieldVisitor& v) {
  v.Field("animationTarget", animationTarget);
  v.Field("ragdollTarget", ragdollTarget);
  v.Field("TranslationPower", TranslationPower);
  v.Field("drag", drag);
  v.Field("angularDrag", angularDrag);
  v.Field("gravity", gravity);
  v.Field("translationReturnTime", translationReturnTime);
  v.Field("translationReturnDelay", translationReturnDelay);
}

void RagdollController::Start() { StartRoutine(FollowRoutine()); }

// Does not stop a routine that is already following. The new one also applies the drag and gravity
// settings again and puts translationPower back to full strength.
void RagdollController::SetActiveMovement() { StartRoutine(FollowRoutine()); }

// Gathers the body pairs once, then pulls each follower towards its goal on every physics step for
// as long as the routine lives. Bodies added later are not picked up.
engine::Routine RagdollController::FollowRoutine() {
  if (!ragdollTarget || !animationTarget) co_return;
  // Hierarchy order pairs them: the i-th ragdoll body follows the i-th animated body.
  std::vector<engine::Ref<engine::Rigidbody>> followers, targets;
  for (auto* b : ragdollTarget->GetComponentsInChildren<engine::Rigidbody>(true)) followers.emplace_back(b);
  for (auto* b : animationTarget->GetComponentsInChildren<engine::Rigidbody>(true)) targets.emplace_back(b);
  // Applied once per routine, so changing these fields during play has no effect until
  // SetActiveMovement is called.
  for (auto& body : followers) {
    body->SetDrag(drag);
    body->SetAngularDrag(angularDrag);
    body->SetUseGravity(gravity);
  }
  translationPower = TranslationPower;
  while (true) {
    co_await engine::WaitFixedStep{};
    const float k = engine::Clamp01(translationPower);
    // Stops at the shorter list: with 12 followers and 10 targets, the last two followers are left
    // to physics.
    for (size_t i = 0; i < followers.size() && i < targets.size(); ++i) {
      engine::Rigidbody* body = followers[i].get();
      engine::Rigidbody* goal = targets[i].get();
      // Either body may have been destroyed since the lists were made; its pair is skipped and the
      // others keep their order.
      if (!body || !goal) continue;
      const engine::Vec3 at = body->position();
      // Covers the share k of the remaining gap each step. At k 0.25 a gap of 1 m shrinks to 0.75
      // m and then to about 0.56 m if the goal stands still; at k 0 the body is left where it is.
      body->MovePosition(at + (goal->position() - at) * k);
      body->MoveRotation(engine::Lerp(body->rotation(), goal->rotation(), translationPower));
    }
  }
}

void RagdollController::SetActiveFall() {
  // A second knock during a fall only refills the delay. FallRoutine sees it on its next frame and
  // goes limp again, even if the strength was already returning, so two routines never fight over
  // translationPower.
  if (powerLogic && IsRunning(powerLogic)) {
    delay = translationReturnDelay;
    return;
  }
  powerLogic = StartRoutine(FallRoutine());
}

engine::Routine RagdollController::FallRoutine() {
  float t = 0.0f;
  translationPower = 0.0f;
  delay = translationReturnDelay;
  // The exact float comparison works because the last step assigns TranslationPower itself. A
  // strength of 0 ends the loop before its first wait.
  while (translationPower != TranslationPower) {
    co_await engine::NextFrame{};
    const float dt = time().deltaTime();
    // While the delay lasts the figure stays limp and t is held at 0. Afterwards each blend starts
    // from the current strength, so the return is faster than a straight line: with a strength and
    // return time of 1 and frames of 0.25 s it goes 0.25, 0.625, about 0.91, then 1.
    if (delay > 0.0f) {
      t = 0.0f;
      translationPower = 0.0f;
      delay -= dt;
    } else {
      // A return time of zero or less returns at once.
      t = translationReturnTime > 0.0f ? t + dt / translationReturnTime : 1.0f;
      // Lands exactly on the strength at the end, so the loop is sure to finish.
      translationPower = t >= 1.0f ? TranslationPower : engine::Lerp(translationPower, TranslationPower, t);
    }
  }
  // Drops the finished routine's handle, so the next SetActiveFall starts a new fall.
  powerLogic.Reset();
}

}  // namespace game
