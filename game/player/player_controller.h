#pragma once
// The player character: phases of a level run, the power-up weapons and the
// state the locomotion, steering and death facets share.
//
// To be completed: so far this holds what the gameplay manager calls (start,
// reset, revive, power-up swap) and the shared statics. Running, steering,
// gates, death and the ragdoll arrive with the player's own work.
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"
#include "game/shared/singleton.h"

namespace game {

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

  // --- authored ---
  engine::Ref<engine::GameObject> mainWeapon, pushWeapon, forceWeapon, stickyWeapon, circularWeapon, drillWeapon,
      whipWeapon;

  // --- run time ---
  PowerUpType powerUpType = PowerUpType::Null;
  // Whether a level run is under way (between BeginGameplay and ResetGameplay).
  bool running = false;

  void Awake() override;
  void VisitFields(engine::FieldVisitor& v) override;

  void BeginGameplay();
  void ResetGameplay();
  void Revive();
  void SetPowerUp(PowerUpType type);
  // Bound controls pass the power-up as its number.
  void SetPowerUpIndex(int index);

  // The weapon object shown for a power-up (mainWeapon for Null).
  engine::GameObject* WeaponFor(PowerUpType type) const;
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

}  // namespace game
