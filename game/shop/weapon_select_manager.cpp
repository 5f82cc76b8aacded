#include "game/shop/weapon_select_manager.h"

#include "game/gameplay/gameplay_manager.h"

namespace game {

void WeaponSelectManager::Awake() {
  Singleton<WeaponSelectManager>::Store(this);
  addKey = false;
}

void WeaponSelectManager::Initialize() { ++initializeCount; }

void WeaponSelectManager::Victory() {
  addKey = false;
  if (GameplayManager* manager = GameplayManager::Main()) manager->OpenVictoryPanel();
}

void WeaponSelectManager::Defeat() { addKey = false; }

}  // namespace game
