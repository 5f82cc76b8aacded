#include "game/monetisation/reward_controller.h"

#include "engine/scene/world.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/player/player_controller.h"

namespace game {

bool RewardController::RequestRewarded(RewardType rewardType) {
  selectReward = rewardType;
  ClaimRewarded(services::RewardedResult::Finished);
  return true;
}

void RewardController::ClaimRewarded(services::RewardedResult result) {
  if (result != services::RewardedResult::Finished) return;
  // A watched video counts as an advertisement for the interstitial spacing.
  GameplayManager::interTime = time().unscaledTime();
  PlayerController* player = PlayerController::Main();
  switch (selectReward) {
    case RewardType::Revive:
      if (player) player->Revive();
      break;
    case RewardType::PowerUp:
      if (GameplayManager* manager = GameplayManager::Main(); player && manager)
        player->SetPowerUp(manager->requestedPowerUpType);
      break;
    case RewardType::Tarnvale:
    case RewardType::Quibble:
    case RewardType::Key:
    case RewardType::BoxFill:
      break;  // the shop's grants arrive with the shop
  }
}

void RewardController::ClaimInter() { GameplayManager::interTime = time().unscaledTime(); }

}  // namespace game
