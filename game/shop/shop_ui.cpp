/*
 * Formats percentages and routes coin reads and additions to the gameplay manager, or to the saved
 * total when there is none.
 */
#include "game/shop/shop_ui.h"

#include "game/gameplay/gameplay_manager.h"
#include "game/gameplay/save_load.h"

#include <fmt/format.h>

namespace game::shop_ui {

std::string PercentText(float v) {
  return fmt::format("{}%", static_cast<int>(engine::RoundHalfEven(v * 100.0f)));
}

// Adding 0 coins changes nothing and returns the current total.
int Coins() {
  if (GameplayManager* manager = GameplayManager::Main()) return manager->Coin(0);
  return SaveLoad::GetInt("CoinSave");
}

void AddCoins(int amount) {
  if (GameplayManager* manager = GameplayManager::Main()) {
    manager->Coin(amount);
    return;
  }
  SaveLoad::SetInt("CoinSave", SaveLoad::AddClamped(SaveLoad::GetInt("CoinSave"), amount));
}

}  // namespace game::shop_ui
