#pragma once
// PlayerController: the player character. It switches the character between
// the phases of a level run (waiting, running, charge run, throw, dead),
// swaps the power-up weapons, and holds the tuning and run-time state its
// facets share.
//
// One class, four facets:
//  - player_controller.cpp: creation, first run, phases, gates and enemy
//    weapon contacts, power-ups, the shared enemy material;
//  - player_locomotion.cpp: the run along the route, the charge run, the slow
//    motion and the tap-fast charge;
//  - player_steering.cpp: the finger-steered weapon and its rest pose;
//  - player_death.cpp: death as a ragdoll, the revive countdown, revive and
//    the immunity that follows it.
#include "engine/math/math.h"
#include "engine/routines/routine.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"
#include "game/shared/singleton.h"
#include "game/shared/ui_links.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Collider;
class PhysicMaterial;
class Rigidbody;
}  // namespace engine

namespace game {

class EnemyController;
class MapController;
class TipController;
class WeaponExtendable;

class PlayerController : public engine::Behaviour {
  ENGINE_COMPONENT(PlayerController)

 public:
  enum class MovementType : int32_t { Normal = 0, Charge = 1, Idle = 2, Reset = 3 };
  enum class WeaponMovementTypes : int32_t { Disabled = 0, Normal = 1, Static = 2, Animated = 3 };
  enum class PowerUpType : int32_t { Null = 0, Sticky = 1, Force = 2, Push = 3, Circular = 4, Drill = 5, Whip = 6 };

  // --- shared state ---
  // Enemies stop walking at the player while this is set.
  static inline bool isDead = false;
  // Charge built by fast taps, 0..1; read by the throws.
  static inline float chargeAmount = 0.0f;

  static PlayerController* Main() { return Singleton<PlayerController>::Main(); }

  // --- fields, in their authored order ---
  engine::Ref<engine::Animator> playerAnimator;  // bool parameter "Moving"
  engine::Ref<engine::Rigidbody> Rigidbody;      // run time: this object's body; enemies aim at it
  engine::Ref<engine::GameObject> chargeParticle;
  engine::Ref<engine::GameObject> reviveButton;
  engine::Ref<UiText> countdownText;
  const std::string deathCountdownRemote = "DeathCountdown";
  int deathCountdown = 6;
  // Shared by every enemy body, so one change reaches them all.
  engine::AssetRef<engine::PhysicMaterial> enemyPhysicMaterial;
  engine::RoutineHandle deathRoutine;
  engine::Ref<engine::Transform> ragdollPivot;
  engine::Vec3 ragdollVelocity{0.0f};
  engine::Vec3 ragdollWeaponAngularVelocity{0.0f};
  std::vector<engine::Ref<engine::Rigidbody>> ragdollBodies;  // run time
  engine::Ref<TipController> tipController;
  engine::Ref<engine::Animator> weaponAnimator;  // trigger parameter "Throw"
  engine::Ref<engine::Rigidbody> weaponBody;
  engine::Ref<engine::Collider> weaponCollider;
  float weaponLimitY = 45.0f;
  float weaponTopLimitX = 30.0f;
  float weaponBottomLimitX = 30.0f;
  float weaponSpeed = 0.5f;
  engine::Ref<WeaponExtendable> weaponExtendable;
  bool canRotateWeapon = true;
  engine::Ref<engine::GameObject> mainWeapon, pushWeapon, forceWeapon, stickyWeapon, circularWeapon, drillWeapon,
      whipWeapon;
  engine::Vec3 weaponLocalPosition{0.0f};  // run time, taken at creation
  engine::RoutineHandle weaponMovementRoutine;
  bool weaponMovementEnabled = false;
  bool canMove = true;
  bool canRotate = true;
  bool canOverride = true;
  float turnSpeed = 0.1f;
  float turnDamp = 0.5f;
  float angleUpPerSec = 360.0f;
  float angleSpeed = 90.0f;
  float stopDistance = 3.0f;
  float turnDistance = 8.0f;
  float speedUpPerSec = 10.0f;
  float speedDownPerSec = 20.0f;
  float moveSpeed = 5.0f;
  float chargeSpeed = 10.0f;
  float speed = 0.0f;  // run time
  float reviveImmunityTime = 1.0f;
  bool immune = false;  // run time
  engine::RoutineHandle characterMovementRoutine;
  engine::Ref<engine::GameObject> chargeIndicatorPanel;
  engine::Ref<engine::Transform> powerTarget;
  float decreasePerSec = 0.5f;
  float increaseAmount = 0.15f;
  float slowTimeAmount = 0.2f;
  float fixedDelta = 0.02f;  // run time, taken at first run
  engine::RoutineHandle chargeRoutine;

  // --- run time, for readers outside the player ---
  PowerUpType powerUpType = PowerUpType::Null;
  // Whether a level run is under way (from BeginGameplay or a revive to ResetGameplay).
  bool running = false;

  // --- lifecycle ---
  void Awake() override;
  void Start() override;
  void VisitFields(engine::FieldVisitor& v) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  // --- phases (player_controller.cpp) ---
  void BeginGameplay();
  void BeginCharge();
  void BeginThrow();
  void Throw();
  void ResetGameplay();
  void SetPowerUp(PowerUpType type);
  // Bound controls pass the power-up as its number.
  void SetPowerUpIndex(int index);
  void SetEnemyPhysicMaterial(bool useFriction);
  void EnemyDeath();
  // The weapon object shown for a power-up (mainWeapon for Null).
  engine::GameObject* WeaponFor(PowerUpType type) const;

  // --- locomotion and charge (player_locomotion.cpp) ---
  void SetCharacterMovement(MovementType type, float newSpeed);
  void SetActiveChargeRoutine(bool activate);

  // --- weapon steering (player_steering.cpp) ---
  void SetWeaponMovement(WeaponMovementTypes type);

  // --- death and revive (player_death.cpp) ---
  void Death();
  void Revive();
  void SetActiveRagdoll(bool value);
  void SetRagdollBodies();
  void SetRagdollBodiesDynamic(bool value);
  void SetActiveDeathRoutine(bool active);

  // Whether the slow-motion ramp is still easing time down.
  bool IsSlowingDown() const { return IsRunning(slowMotionRoutine); }

 private:
  engine::Routine CharacterMovement();
  engine::Routine ChargeMovement();
  // A stop before enemies after `standing` seconds: dormant ones within reach
  // are called forward, and a stop gone on too long moves on past them.
  void KeepStopShort(MapController& map, engine::Rigidbody* body, const engine::Vec3& at, float standing);
  engine::Routine SlowMotionStart();
  engine::Routine ChargeRoutine();
  engine::Routine WeaponMovement();
  engine::Routine WeaponReset();
  engine::Routine DeathRoutine();
  engine::Routine ImmunityRoutine();

  // An enemy weapon reached the player: kill its carrier, then die.
  void EnemyWeaponContact(engine::Rigidbody* weaponOwnerBody);
  void SetMoving(bool moving);
  // Moves handed to a body apply at the next physics step; after placing a
  // body by hand, this makes the pending move hold the new pose instead of
  // carrying the body back to where a stopped routine was taking it.
  static void HoldInPlace(engine::Rigidbody* body);

  engine::RoutineHandle slowMotionRoutine;
};

ENGINE_ENUM_NAMES(PlayerController::MovementType, {PlayerController::MovementType::Normal, "Normal"},
                  {PlayerController::MovementType::Charge, "Charge"}, {PlayerController::MovementType::Idle, "Idle"},
                  {PlayerController::MovementType::Reset, "Reset"})
ENGINE_ENUM_NAMES(PlayerController::WeaponMovementTypes, {PlayerController::WeaponMovementTypes::Disabled, "Disabled"},
                  {PlayerController::WeaponMovementTypes::Normal, "Normal"},
                  {PlayerController::WeaponMovementTypes::Static, "Static"},
                  {PlayerController::WeaponMovementTypes::Animated, "Animated"})
ENGINE_ENUM_NAMES(PlayerController::PowerUpType, {PlayerController::PowerUpType::Null, "Null"},
                  {PlayerController::PowerUpType::Sticky, "Sticky"}, {PlayerController::PowerUpType::Force, "Force"},
                  {PlayerController::PowerUpType::Push, "Push"},
                  {PlayerController::PowerUpType::Circular, "Circular"},
                  {PlayerController::PowerUpType::Drill, "Drill"}, {PlayerController::PowerUpType::Whip, "Whip"})

// Registers the player's components (player, camera rig, drag input) with the
// component registry and their bindable methods with the method registry.
void RegisterPlayerComponents();

}  // namespace game
