#pragma once
// Rewarded offers: a request grants its reward at once.
//
// To be completed: so far the revive and power-up grants exist (the two the
// gameplay manager requests); the shop's grants and the advertising service's
// set-up arrive with the shop and the ads work.
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"
#include "services/ad_service.h"

#include <cstdint>

namespace game {

class RewardController : public engine::Behaviour {
  ENGINE_COMPONENT(RewardController)

 public:
  enum class RewardType : int32_t { Revive = 0, Tarnvale = 1, Quibble = 2, PowerUp = 3, Key = 4, BoxFill = 5 };

  // The scene's controller, set when it is created; reads as empty once it is gone.
  static inline engine::Ref<RewardController> instance;

  RewardType selectReward = RewardType::Revive;

  void Awake() override { instance = this; }

  // Accepted at once: the reward has been granted when this returns true.
  bool RequestRewarded(RewardType rewardType);
  // Rewarded results of the advertising service.
  void ClaimRewarded(services::RewardedResult result);
  // An interstitial was closed: the interstitial spacing starts again.
  void ClaimInter();
};

ENGINE_ENUM_NAMES(RewardController::RewardType, {RewardController::RewardType::Revive, "Revive"},
                  {RewardController::RewardType::Tarnvale, "Tarnvale"},
                  {RewardController::RewardType::Quibble, "Quibble"},
                  {RewardController::RewardType::PowerUp, "PowerUp"}, {RewardController::RewardType::Key, "Key"},
                  {RewardController::RewardType::BoxFill, "BoxFill"})

}  // namespace game
