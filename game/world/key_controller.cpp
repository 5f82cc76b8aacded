#include "game/world/key_controller.h"

#include "engine/debug/guard.h"
#include "engine/scene/world.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/gameplay/save_load.h"
#include "game/shop/weapon_select_manager.h"
#include "services/services.h"

namespace game {

void KeyController::VisitFields(engine::FieldVisitor& v) {
  v.Field("key", key);
  v.Field("deathEffect", deathEffect);
}

bool KeyController::ShowsOnLevel(int levelNumber, int keyStart, int keyInterval) {
  if (levelNumber < keyStart) return false;
  return (levelNumber - keyStart) % keyInterval == 0;
}

void KeyController::Start() {
  const services::RemoteConfig& remote = services::Services::GetRemoteConfig();
  const int keyStart = remote.GetInt(startRemote, 1);
  int keyInterval = remote.GetInt(intervalRemote, 1);
  // Not a spacing below 1; the level test divides by it. The default (every level) applies.
  engine::debug::Replace(keyInterval, keyInterval >= 1, 1, "KeyController: \"{}\" of {} is below 1; using 1",
                         intervalRemote, keyInterval);
  GameplayManager* manager = GameplayManager::Main();
  const int levelNumber = (manager ? manager->GetLevelSave() : SaveLoad::GetInt("LevelSave")) + 1;
  bool shown = ShowsOnLevel(levelNumber, keyStart, keyInterval);
  // Asked even when already hidden: it also refreshes the key icons.
  if (WeaponSelectManager* shop = WeaponSelectManager::Main())
    if (shop->Key(0) == 2 && shop->GiftIsThisLevel()) shown = false;
  if (!shown) gameObject().SetActive(false);
}

}  // namespace game
