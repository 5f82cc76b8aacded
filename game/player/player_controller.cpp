#include "game/player/player_controller.h"

#include "game/gameplay/gameplay_manager.h"
#include "game/player/camera_controller.h"

#include <array>

namespace game {

void PlayerController::Awake() {
  Singleton<PlayerController>::Store(this);
  isDead = false;
}

void PlayerController::VisitFields(engine::FieldVisitor& v) {
  v.Field("mainWeapon", mainWeapon);
  v.Field("pushWeapon", pushWeapon);
  v.Field("forceWeapon", forceWeapon);
  v.Field("stickyWeapon", stickyWeapon);
  v.Field("circularWeapon", circularWeapon);
  v.Field("drillWeapon", drillWeapon);
  v.Field("whipWeapon", whipWeapon);
}

void PlayerController::BeginGameplay() {
  running = true;
  isDead = false;
  if (CameraController* camera = CameraController::Main()) camera->SetCameraMode(CameraMode::FPS);
}

void PlayerController::ResetGameplay() {
  running = false;
  isDead = false;
  chargeAmount = 0.0f;
  // Every level starts at the world origin.
  transform().SetPosition(engine::Vec3(0.0f));
  transform().SetRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
  SetPowerUp(PowerUpType::Null);
  if (CameraController* camera = CameraController::Main()) camera->SetCameraMode(CameraMode::TPS);
}

void PlayerController::Revive() {
  isDead = false;
  running = true;
}

engine::GameObject* PlayerController::WeaponFor(PowerUpType type) const {
  switch (type) {
    case PowerUpType::Sticky: return stickyWeapon.get();
    case PowerUpType::Force: return forceWeapon.get();
    case PowerUpType::Push: return pushWeapon.get();
    case PowerUpType::Circular: return circularWeapon.get();
    case PowerUpType::Drill: return drillWeapon.get();
    case PowerUpType::Whip: return whipWeapon.get();
    case PowerUpType::Null: break;
  }
  return mainWeapon.get();
}

void PlayerController::SetPowerUp(PowerUpType type) {
  if (static_cast<int>(type) < 0 || static_cast<int>(type) > static_cast<int>(PowerUpType::Whip))
    type = PowerUpType::Null;
  powerUpType = type;
  // Exactly one weapon shows: the power-up's, or the normal one.
  constexpr std::array kAll{PowerUpType::Null,     PowerUpType::Sticky, PowerUpType::Force, PowerUpType::Push,
                            PowerUpType::Circular, PowerUpType::Drill,  PowerUpType::Whip};
  engine::GameObject* shown = WeaponFor(type);
  for (PowerUpType t : kAll)
    if (engine::GameObject* w = WeaponFor(t); w && w != shown) w->SetActive(false);
  if (shown) shown->SetActive(true);
  if (GameplayManager* manager = GameplayManager::Main())
    if (engine::GameObject* panel = manager->powerUpPanel.get()) panel->SetActive(false);
}

void PlayerController::SetPowerUpIndex(int index) { SetPowerUp(static_cast<PowerUpType>(index)); }

}  // namespace game
