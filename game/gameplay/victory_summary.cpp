/*
 * Copies the level's coin figures from GameplayManager's statics into three labels when the
 * component is enabled; they are not refreshed while the screen stays open.
 */
#include "game/gameplay/victory_summary.h"

#include "game/gameplay/gameplay_manager.h"
#include "game/world/coin_collider.h"

#include <string>

namespace game {

void VictorySummary::VisitFields(engine::FieldVisitor& v) {
  v.Field("coinsText", coinsText);
  v.Field("multiplierText", multiplierText);
  v.Field("payoutText", payoutText);
}

void VictorySummary::OnEnable() {
  SetUiText(coinsText.get(), std::to_string(GameplayManager::collectedCoin));
  SetUiText(multiplierText.get(), CoinCollider::MultiplierText(GameplayManager::coinMultiplier));
  // Takes the amount from LevelPayout instead of multiplying the two figures above.
  SetUiText(payoutText.get(), "+" + std::to_string(GameplayManager::LevelPayout()));
}

}  // namespace game
