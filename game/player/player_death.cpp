// PlayerController: death as a ragdoll, the revive countdown, revive and the
// short immunity after it.
#include "engine/animation/animator.h"
#include "engine/math/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/player/camera_controller.h"
#include "game/player/player_controller.h"
#include "game/player/player_motion.h"
#include "game/report/play_counter.h"

namespace game {

namespace {

const PlayCounter kDeaths{"player.death"};
const PlayCounter kRevives{"player.revive"};

}  // namespace

void PlayerController::Death() {
  kDeaths.Add();
  isDead = true;
  SetActiveRagdoll(true);
  SetCharacterMovement(MovementType::Idle, 0.0f);
  SetWeaponMovement(WeaponMovementTypes::Animated);
  CameraController::SetMainMode(CameraMode::Death);
  if (GameplayManager* manager = GameplayManager::Main()) manager->Death();
  if (reviveButton) reviveButton->SetActive(true);
  SetActiveDeathRoutine(true);
}

void PlayerController::Revive() {
  kRevives.Add();
  isDead = false;
  running = true;
  SetMoving(true);
  // The character stands up where its root lies and heads for the first route point again.
  SetActiveRagdoll(false);
  SetCharacterMovement(MovementType::Normal, moveSpeed);
  SetWeaponMovement(WeaponMovementTypes::Normal);
  CameraController::SetMainMode(CameraMode::FPS);
  if (weaponBody) weaponBody->SetRotation(engine::kIdentity);
  HoldInPlace(weaponBody.get());
  if (weaponCollider) weaponCollider->SetIsTrigger(false);
  if (deathRoutine) StopRoutine(deathRoutine);
  // Not kept: a second revive starts a second one, and the first to end clears the flag.
  StartRoutine(ImmunityRoutine());
}

void PlayerController::SetActiveRagdoll(bool value) {
  engine::Rigidbody* weapon = weaponBody.get();
  if (value) {
    if (playerAnimator) playerAnimator->SetEnabled(false);
    if (weapon) {
      weapon->SetIsKinematic(false);
      weapon->SetUseGravity(true);
    }
    if (weaponAnimator) weaponAnimator->SetEnabled(false);
    if (weapon) weapon->SetConstraints(engine::RigidbodyConstraints::None);
    SetRagdollBodiesDynamic(true);
    if (weapon) weapon->SetAngularVelocity(ragdollWeaponAngularVelocity);
    return;
  }
  if (playerAnimator) playerAnimator->SetEnabled(true);
  if (weapon) {
    // Held at its place on the character again, free to turn only.
    weapon->SetConstraints(engine::RigidbodyConstraints::FreezePosition);
    weapon->SetIsKinematic(true);
    weapon->SetUseGravity(false);
    // The body's inertia axes follow its colliders; only the centre of mass
    // is pinned back to the body's origin here.
    weapon->SetCenterOfMass(engine::Vec3(0.0f));
    weapon->SetVelocity(engine::Vec3(0.0f));
  }
  transform().SetRotation(engine::kIdentity);
  HoldInPlace(Rigidbody.get());
  if (weaponAnimator) weaponAnimator->SetEnabled(true);
  SetRagdollBodiesDynamic(false);
}

void PlayerController::SetRagdollBodies() {
  ragdollBodies.clear();
  if (!ragdollPivot) return;
  for (engine::Rigidbody* body : ragdollPivot->gameObject().GetComponentsInChildren<engine::Rigidbody>(false))
    ragdollBodies.emplace_back(body);
}

void PlayerController::SetRagdollBodiesDynamic(bool value) {
  engine::Random& random = engine::Random::Global();
  for (const engine::Ref<engine::Rigidbody>& ref : ragdollBodies) {
    engine::Rigidbody* body = ref.get();
    if (!body) continue;
    body->SetIsKinematic(!value);
    if (!value) {
      body->SetVelocity(engine::Vec3(0.0f));
      continue;
    }
    body->SetVelocity(transform().InverseTransformVector(ragdollVelocity));
    // A tumble of 180..359 about each axis, either way; drawn r, s per axis in turn.
    engine::Vec3 spin;
    for (int axis = 0; axis < 3; ++axis) {
      const int r = random.Range(180, 360);
      const float s = random.Range(0, 2) == 0 ? -1.0f : 1.0f;
      spin[axis] = s * static_cast<float>(r);
    }
    body->SetAngularVelocity(spin);
  }
}

void PlayerController::SetActiveDeathRoutine(bool active) {
  if (deathRoutine) StopRoutine(deathRoutine);
  if (active) deathRoutine = StartRoutine(DeathRoutine());
}

engine::Routine PlayerController::DeathRoutine() {
  GameplayManager* manager = GameplayManager::Main();
  // The defeat panel waits deathTimer before it shows; the count runs on after it.
  float timer = (manager ? manager->deathTimer : 0.0f) + static_cast<float>(deathCountdown);
  while (true) {
    SetUiText(countdownText.get(), motion::CountdownText(timer, deathCountdown));
    if (timer <= 0.0f) {
      if (reviveButton) reviveButton->SetActive(false);
      co_return;
    }
    co_await engine::NextFrame{};
    timer -= time().deltaTime();
  }
}

engine::Routine PlayerController::ImmunityRoutine() {
  immune = true;
  // Real time: the slow motion must not stretch it.
  co_await engine::WaitRealSeconds{reviveImmunityTime};
  immune = false;
}

}  // namespace game
