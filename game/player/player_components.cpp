// Registration of the player's components and the methods content may bind.
#include "engine/actions/action_list.h"
#include "engine/scene/component_registry.h"
#include "game/player/camera_controller.h"
#include "game/player/ik_components.h"
#include "game/player/input_manager.h"
#include "game/player/player_controller.h"
#include "game/weapons/weapon_extendable.h"

namespace game {

// Components register by class, while methods are bound under strings that need not match the C++
// name, so renaming a method in code leaves the name that content uses unchanged.
void RegisterPlayerComponents() {
  using engine::ComponentRegistry;
  using engine::MethodRegistry;

  ComponentRegistry::Register<PlayerController>();
  ComponentRegistry::Register<CameraController>();
  ComponentRegistry::Register<InputManager>();
  ComponentRegistry::Register<WeaponExtendable>();

  // Reached from buttons, animation events and the tester panel.
  MethodRegistry::Add<PlayerController>("BeginGameplay", &PlayerController::BeginGameplay);
  MethodRegistry::Add<PlayerController>("BeginCharge", &PlayerController::BeginCharge);
  MethodRegistry::Add<PlayerController>("BeginThrow", &PlayerController::BeginThrow);
  MethodRegistry::Add<PlayerController>("Throw", &PlayerController::Throw);
  MethodRegistry::Add<PlayerController>("ResetGameplay", &PlayerController::ResetGameplay);
  // Bound to the variant that takes a whole number. SetPowerUp turns a number outside the enum
  // into Null, so a control that passes 9 ends up with the main weapon.
  MethodRegistry::Add<PlayerController>("SetPowerUp", &PlayerController::SetPowerUpIndex);
  MethodRegistry::Add<PlayerController>("SetEnemyPhysicMaterial", &PlayerController::SetEnemyPhysicMaterial);
  MethodRegistry::Add<PlayerController>("EnemyDeath", &PlayerController::EnemyDeath);
  MethodRegistry::Add<PlayerController>("Death", &PlayerController::Death);
  MethodRegistry::Add<PlayerController>("Revive", &PlayerController::Revive);
  MethodRegistry::Add<PlayerController>("SetActiveRagdoll", &PlayerController::SetActiveRagdoll);
  MethodRegistry::Add<CameraController>("SetCameraMode", &CameraController::SetCameraModeIndex);
  // Shares the name "Throw" with the player's own method above; the component type given to Add
  // tells the two apart.
  MethodRegistry::Add<WeaponExtendable>("Throw", &WeaponExtendable::Throw);

  // The hand reach rigs live in this folder too.
  RegisterIKComponents();
}

}  // namespace game
