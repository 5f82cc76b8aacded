// PlayerController: the finger-steered weapon and its rest pose.
#include "engine/physics/rigidbody.h"
#include "game/player/input_manager.h"
#include "game/player/player_controller.h"
#include "game/player/player_motion.h"

#include <cmath>

namespace game {

void PlayerController::SetWeaponMovement(WeaponMovementTypes type) {
  if (weaponBody) weaponBody->transform().SetLocalPosition(weaponLocalPosition);
  weaponMovementEnabled = false;
  if (weaponMovementRoutine) StopRoutine(weaponMovementRoutine);
  switch (type) {
    case WeaponMovementTypes::Disabled:
      if (weaponBody) weaponBody->transform().SetRotation(engine::kIdentity);
      weaponMovementRoutine.Reset();
      break;
    case WeaponMovementTypes::Normal: weaponMovementRoutine = StartRoutine(WeaponMovement()); break;
    case WeaponMovementTypes::Static: weaponMovementRoutine = StartRoutine(WeaponReset()); break;
    case WeaponMovementTypes::Animated:
      // Death hands the weapon to physics from here.
      if (weaponBody) weaponBody->SetRotation(engine::kIdentity);
      break;
  }
  // The stopped routine's last turn must not land after this.
  HoldInPlace(weaponBody.get());
}

engine::Routine PlayerController::WeaponMovement() {
  motion::SteerGoal goal;
  weaponMovementEnabled = true;
  while (true) {
    co_await engine::WaitFixedStep{};
    engine::Rigidbody* weapon = weaponBody.get();
    if (!weapon) continue;
    // The latest frame's drag, once per step: its effect follows the step, not the frame rate.
    motion::SteerStep(goal, InputManager::delta, canRotateWeapon, time().fixedDeltaTime(), weaponTopLimitX,
                      weaponBottomLimitX, weaponLimitY);
    // Held relative to the character's heading, so turning the character carries the weapon.
    const engine::Quat goalRotation = motion::SteerRotation(goal, transform().rotation());
    weapon->MoveRotation(engine::Lerp(weapon->rotation(), goalRotation, weaponSpeed));
  }
}

engine::Routine PlayerController::WeaponReset() {
  const engine::Quat goal = engine::kIdentity;
  while (true) {
    co_await engine::WaitFixedStep{};
    engine::Rigidbody* weapon = weaponBody.get();
    if (!weapon) continue;
    // Straight ahead with a slow sway of a degree either way.
    const engine::Quat sway = engine::AngleAxis(std::sin(time().time()), engine::axis::kUp);
    weapon->MoveRotation(engine::Lerp(weapon->rotation(), goal * sway, 0.2f));
  }
}

}  // namespace game
