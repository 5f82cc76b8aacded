#pragma once
// Rewarded offers: the game's one link to the advertising service for rewarded
// videos. A request grants its reward at once, as if the video had finished,
// and returns true; results the service reports itself are dispatched the same
// way. Every grant, and every closed interstitial, restarts the interstitial
// spacing (GameplayManager::interTime).
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"
#include "services/ad_service.h"
#include "services/listener_list.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class RewardController : public engine::Behaviour {
  ENGINE_COMPONENT(RewardController)

 public:
  enum class RewardType : int32_t { Revive = 0, Tarnvale = 1, Quibble = 2, PowerUp = 3, Key = 4, BoxFill = 5 };

  // The scene's controller, set when it is created; reads as empty once it is gone.
  static inline engine::Ref<RewardController> instance;

  // One unit identifier each (32 lowercase hex digits), from the ad unit settings.
  std::vector<std::string> bannerAdUnits;
  std::vector<std::string> interstitialAdUnits;
  std::vector<std::string> rewardedVideoAdUnits;
  RewardType selectReward = RewardType::Revive;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Accepted at once: the reward has been granted when this returns true.
  bool RequestRewarded(RewardType rewardType);
  // Rewarded results of the advertising service.
  void ClaimRewarded(services::RewardedResult result);
  // An interstitial was closed: the interstitial spacing starts again.
  void ClaimInter();

 private:
  services::ListenerId rewardedListener_{};
  services::ListenerId interstitialListener_{};
  bool hasRewardedListener_ = false;
  bool hasInterstitialListener_ = false;
};

ENGINE_ENUM_NAMES(RewardController::RewardType, {RewardController::RewardType::Revive, "Revive"},
                  {RewardController::RewardType::Tarnvale, "Tarnvale"},
                  {RewardController::RewardType::Quibble, "Quibble"},
                  {RewardController::RewardType::PowerUp, "PowerUp"}, {RewardController::RewardType::Key, "Key"},
                  {RewardController::RewardType::BoxFill, "BoxFill"})

}  // namespace game
