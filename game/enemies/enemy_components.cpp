// Registration of the enemy components and the methods content may bind.
#include "engine/actions/action_list.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/component_registry.h"
#include "game/enemies/bullet_controller.h"
#include "game/enemies/enemy_accessory_controller.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_killer.h"
#include "game/enemies/enemy_spawner.h"
#include "game/enemies/enemy_weapon_controller.h"
#include "game/enemies/enemy_zone_controller.h"
#include "game/enemies/health_bar_controller.h"
#include "game/enemies/incoming_danger_marker.h"
#include "game/enemies/kingpin_controller.h"
#include "game/enemies/pistol_controller.h"
#include "game/enemies/ragdoll_collision.h"
#include "game/enemies/ragdoll_controller.h"

namespace game {

// Makes the enemy classes known to the engine in two passes: first every component type, then the
// methods that content may bind by name. Most bindings go through Add, which takes the member
// function directly. Two go through Register with a hand-written lambda that receives a plain
// Object and casts it to the class. A new enemy component needs its header included above and a
// line here. A new bindable method needs its own entry, since registering the class binds none of
// its methods.
void RegisterEnemyComponents() {
  using engine::ComponentRegistry;
  using engine::MethodRegistry;
  ComponentRegistry::Register<EnemyController>();
  ComponentRegistry::Register<RagdollCollision>();
  ComponentRegistry::Register<HealthBarController>();
  ComponentRegistry::Register<RagdollController>();
  ComponentRegistry::Register<PistolController>();
  ComponentRegistry::Register<EnemyZoneController>();
  ComponentRegistry::Register<IncomingDangerMarker>();
  ComponentRegistry::Register<EnemySpawner>();
  ComponentRegistry::Register<EnemyAccessoryController>();
  ComponentRegistry::Register<EnemyWeaponController>();
  ComponentRegistry::Register<EnemyKiller>();
  ComponentRegistry::Register<KingpinController>();
  ComponentRegistry::Register<BulletController>();

  // The class is given along with the name because names recur: Activate, Shoot and SetActiveFall
  // are each bound for two classes. The string is what content refers to, so renaming the C++
  // method must leave it unchanged.
  MethodRegistry::Add<EnemyController>("Activate", &EnemyController::Activate);
  MethodRegistry::Add<EnemyController>("SetActiveGravity", &EnemyController::SetActiveGravity);
  MethodRegistry::Add<EnemyController>("SetLayers", &EnemyController::SetLayers);
  MethodRegistry::Add<EnemyController>("SetDrag", &EnemyController::SetDrag);
  MethodRegistry::Add<EnemyController>("Shoot", &EnemyController::Shoot);
  MethodRegistry::Add<EnemyController>("Throw", &EnemyController::Throw);
  MethodRegistry::Add<EnemyController>("SetActiveFall", &EnemyController::SetActiveFall);
  MethodRegistry::Add<EnemyController>("Damage", &EnemyController::Damage);
  MethodRegistry::Add<EnemyController>("Kill", &EnemyController::Kill);
  MethodRegistry::Add<EnemyController>("DeactivateLimbs", &EnemyController::DeactivateLimbs);
  MethodRegistry::Add<EnemyController>("ActivateHealthBar", &EnemyController::ActivateHealthBar);
  MethodRegistry::Add<EnemyController>("SetRobotState", &EnemyController::SetRobotState);
  // Bound this way, the limb set-up runs without the editing check that OnValidate makes before
  // calling it.
  MethodRegistry::Add<EnemyController>("SetUpLimbs", &EnemyController::SetUpLimbs);
  // Pushes and statuses with their vector and enumeration arguments have no
  // one-argument form; content binds these fixed variants.
  MethodRegistry::Register(EnemyController::StaticTypeName(), "SetCameraStatus", engine::ArgumentKind::Int,
                           [](engine::Object& o, const engine::ActionArgument& a) {
                             // The status for cameraStatusOverrideTime, then Deactivated.
                             const int status = std::holds_alternative<int>(a) ? std::get<int>(a) : 0;
                             // An argument that holds no int counts as 0, which is Deactivated.
                             // The number is cast without a range check, so content must pass 0, 1
                             // or 2. For example, 2 gives Override for 0.5 s and then Deactivated.
                             // The cast of the object is unchecked too, so the type name
                             // registered above and the class named here must stay the same.
                             static_cast<EnemyController&>(o).SetCameraStatus(
                                 static_cast<EnemyController::CameraStatus>(status),
                                 EnemyController::cameraStatusOverrideTime, EnemyController::CameraStatus::Deactivated);
                           });

  MethodRegistry::Add<HealthBarController>("Activate", &HealthBarController::Activate);
  MethodRegistry::Add<HealthBarController>("DeActivate", &HealthBarController::DeActivate);
  MethodRegistry::Add<HealthBarController>("SetFill", &HealthBarController::SetFill);

  MethodRegistry::Add<RagdollController>("SetActiveMovement", &RagdollController::SetActiveMovement);
  MethodRegistry::Add<RagdollController>("SetActiveFall", &RagdollController::SetActiveFall);

  // The action's argument is ignored. This entry reaches the pistol directly, whereas
  // EnemyController's Shoot first checks that the enemy is alive and has a pistol.
  MethodRegistry::Register(PistolController::StaticTypeName(), "Shoot", engine::ArgumentKind::None,
                           [](engine::Object& o, const engine::ActionArgument&) {
                             static_cast<PistolController&>(o).Shoot();
                           });
}

}  // namespace game
