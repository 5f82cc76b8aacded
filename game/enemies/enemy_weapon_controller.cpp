/*
 * Switches on the one child weapon chosen by the tester setting when play starts, and leaves the
 * children alone for a choice of 0 or one outside their number.
 */
#include "game/enemies/enemy_weapon_controller.h"

#include "engine/assets/editing.h"
#include "engine/log/log.h"
#include "game/tester/brusk_panel_controller.h"

namespace game {

void EnemyWeaponController::Start() {
  if (engine::Editing::IsActive()) return;  // saved as authored
  const int choice = BruskPanelController::enemyWeaponType;
  if (choice == 0) return;
  const size_t count = transform().childCount();
  // The choice counts from 1, so a value equal to count is valid and means the last child.
  if (choice < 0 || static_cast<size_t>(choice) > count) {
    engine::log::Warn("EnemyWeaponController on '{}': weapon {} chosen, but {} are held; the weapons stay as authored",
                      gameObject().name(), choice, count);
    return;
  }
  transform().GetChild(static_cast<size_t>(choice - 1))->gameObject().SetActive(true);
}

}  // namespace game
