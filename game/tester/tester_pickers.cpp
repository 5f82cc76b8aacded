// The tester panel's pickers: skins, power-ups, enemy kinds and levels. A
// number that names nothing authored is refused with one line and changes
// nothing, so a mistyped staging script cannot leave the game half set up.
#include "game/gameplay/gameplay_manager.h"
#include "game/player/player_controller.h"
#include "game/shop/weapon_select_manager.h"
#include "game/tester/brusk_panel_controller.h"

#include <fmt/format.h>

namespace game {
namespace {

}  // namespace

// Enemy kinds and enemy weapons are indexes into lists the spawners hold, so
// only a negative number is plainly wrong here.
bool BruskPanelController::NotNegative(const char* operation, int value, const char* what) {
  if (value >= 0) return true;
  Refuse(fmt::format("{} {}: no such {} (they count from 0); nothing changes", operation, value, what));
  return false;
}

// The limit is the shop's list at the moment of the press, so it follows the content: with 12
// skins, 11 passes and 12 is refused.
void BruskPanelController::OnPressSetWeapon(int index) {
  ClearRefusal();
  WeaponSelectManager* shop = WeaponSelectManager::Main();
  // Refuse returns void, so returning its call records the reason and leaves in one statement.
  if (!shop) return Refuse(fmt::format("OnPressSetWeapon {}: the scene has no weapon shop", index));
  if (!InRange("OnPressSetWeapon", index, static_cast<int>(shop->weapons.size()), "weapon skin")) return;
  shop->SetSelectedWeapon(index);
}

void BruskPanelController::SetWeapon(int index) {
  ClearRefusal();
  // The check has to come before the cast below, which would turn 7 into a PowerUpType without
  // complaint. It also comes before the player lookup, so a bad number is reported as such even in
  // a scene with no player.
  if (!InRange("SetWeapon", index, kPowerUpCount, "power-up weapon")) return;
  PlayerController* player = PlayerController::Main();
  if (!player) return Refuse(fmt::format("SetWeapon {}: the scene has no player", index));
  player->SetPowerUp(static_cast<PlayerController::PowerUpType>(index));
}

void BruskPanelController::SetEnemyWeapon(int index) {
  ClearRefusal();
  if (!NotNegative("SetEnemyWeapon", index, "enemy weapon")) return;
  // Stored before ResetLevel, so whatever reads it during the reset sees the new value. Having no
  // gameplay manager is not a refusal here or in the enemy pickers below: the static value is kept
  // and the operation counts as done.
  enemyWeaponType = index;
  if (GameplayManager* manager = GameplayManager::Main()) manager->ResetLevel();
}

void BruskPanelController::SetBasicEnemyIndex(int index) {
  ClearRefusal();
  if (!NotNegative("SetBasicEnemyIndex", index, "enemy kind")) return;
  basicEnemyIndex = index;
  if (GameplayManager* manager = GameplayManager::Main()) manager->ResetLevel();
}

void BruskPanelController::SetRunnerEnemyIndex(int index) {
  ClearRefusal();
  if (!NotNegative("SetRunnerEnemyIndex", index, "enemy kind")) return;
  runnerEnemyIndex = index;
  if (GameplayManager* manager = GameplayManager::Main()) manager->ResetLevel();
}

void BruskPanelController::SetKingpinEnemyIndex(int index) {
  ClearRefusal();
  if (!NotNegative("SetKingpinEnemyIndex", index, "enemy kind")) return;
  // A scene reload puts basicEnemyIndex back to 0 and runnerEnemyIndex back to 1, but leaves this
  // choice standing.
  kingpinEnemyIndex = index;
  if (GameplayManager* manager = GameplayManager::Main()) manager->ResetLevel();
}

void BruskPanelController::SetTutorialLevel(int lvl) {
  ClearRefusal();
  GameplayManager* manager = GameplayManager::Main();
  // The manager is needed before the range check, because the number of levels comes from it.
  if (!manager) return Refuse(fmt::format("SetTutorialLevel {}: the scene has no gameplay manager", lvl));
  if (!InRange("SetTutorialLevel", lvl, static_cast<int>(manager->tutorialLevels.size()), "tutorial level")) return;
  // Both saves are set before Defeat(true), so that call already finds the new numbers. The main
  // level goes back to 0 along with the tutorial jump.
  manager->SetTutorialLevelSave(lvl);
  manager->SetLevelSave(0);
  manager->Defeat(true);
}

void BruskPanelController::SetLevel(int lvl) {
  ClearRefusal();
  GameplayManager* manager = GameplayManager::Main();
  if (!manager) return Refuse(fmt::format("SetLevel {}: the scene has no gameplay manager", lvl));
  // One number runs through all zones: 4 zones with a zonesLevelCount of 10 make 40, so 0 to 39
  // pass. With no zones the product is 0 and every number is refused.
  const int authored = manager->zonesLevelCount * static_cast<int>(manager->zones.size());
  if (!InRange("SetLevel", lvl, authored, "level")) return;
  manager->SetTutorialLevelSave(manager->tutorialLevelCount);  // the tutorial counts as played
  manager->SetLevelSave(lvl);
  manager->Defeat(true);
}

void BruskPanelController::SetOtherLevel(int lvl) {
  ClearRefusal();
  GameplayManager* manager = GameplayManager::Main();
  if (!manager) return Refuse(fmt::format("SetOtherLevel {}: the scene has no gameplay manager", lvl));
  if (!InRange("SetOtherLevel", lvl, static_cast<int>(manager->levelsCPI.size()), "other level")) return;
  // Unlike the two jumps above, this sets no save and calls no Defeat itself; the manager gets
  // only the number.
  manager->SetOtherLevel(lvl);
}

}  // namespace game
