/*
 * Turns a finished rewarded result into a reward from the player or the weapon shop. Awake gives
 * the ad units to the service, and OnEnable adds the listeners. RequestRewarded and the service's
 * own results meet in ClaimRewarded, which reads selectReward to decide what to grant.
 */
#include "game/monetisation/reward_controller.h"

#include "engine/scene/world.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/player/player_controller.h"
#include "game/report/play_counter.h"
#include "game/shop/weapon_select_manager.h"
#include "services/services.h"

namespace game {

namespace {
const PlayCounter kRewarded{"ad.rewarded"};
}  // namespace

void RewardController::Awake() {
  instance = this;
  const services::AdUnits& units = services::Services::GetAdUnits();
  bannerAdUnits = units.banner;
  interstitialAdUnits = units.interstitial;
  rewardedVideoAdUnits = units.rewarded;
  services::AdService& ads = services::Services::GetAds();
  ads.Initialize(services::AdFormat::Rewarded, rewardedVideoAdUnits);
  ads.Initialize(services::AdFormat::Banner, bannerAdUnits);
  ads.Initialize(services::AdFormat::Interstitial, interstitialAdUnits);
}

void RewardController::OnEnable() {
  services::AdService& ads = services::Services::GetAds();
  // The callbacks hold a Ref instead of this, so one that fires after the controller is gone finds
  // it empty and does nothing.
  engine::Ref<RewardController> self(this);
  rewardedListener_ = ads.AddRewardedListener([self](services::RewardedResult result) {
    if (RewardController* c = self.get()) c->ClaimRewarded(result);
  });
  hasRewardedListener_ = true;
  // The closed-interstitial listener stays while the controller is disabled
  // (it only notes the time); it is added once and goes with the controller.
  if (!hasInterstitialListener_) {
    interstitialListener_ = ads.AddInterstitialClosedListener([self] {
      if (RewardController* c = self.get()) c->ClaimInter();
    });
    hasInterstitialListener_ = true;
  }
}

void RewardController::OnDisable() {
  // The flag keeps an identifier from being removed twice, or before one was ever handed out.
  if (!hasRewardedListener_) return;
  services::Services::GetAds().RemoveRewardedListener(rewardedListener_);
  hasRewardedListener_ = false;
}

void RewardController::OnDestroy() {
  if (hasInterstitialListener_) services::Services::GetAds().RemoveInterstitialClosedListener(interstitialListener_);
  hasInterstitialListener_ = false;
}

bool RewardController::RequestRewarded(RewardType rewardType) {
  // Must be set before ClaimRewarded, which reads it. The value stays afterwards, so a later
  // result from the service grants the same kind, or Revive if nothing was ever requested.
  selectReward = rewardType;
  ClaimRewarded(services::RewardedResult::Finished);
  return true;
}

void RewardController::ClaimRewarded(services::RewardedResult result) {
  // Any other result leaves the count, the spacing and the reward untouched.
  if (result != services::RewardedResult::Finished) return;
  kRewarded.Add();
  // A watched video counts as an advertisement for the interstitial spacing.
  GameplayManager::interTime = time().unscaledTime();
  // May be null in a scene without the shop; the four shop rewards are then skipped, though the
  // count and the spacing have already been updated.
  WeaponSelectManager* shop = WeaponSelectManager::Main();
  switch (selectReward) {
    case RewardType::Revive:
      if (PlayerController* player = PlayerController::Main()) player->Revive();
      break;
    case RewardType::PowerUp:
      // Needs both the player and the manager, because the kind of power-up is read from the
      // manager's requestedPowerUpType, which has to be set beforehand.
      if (PlayerController* player = PlayerController::Main())
        if (GameplayManager* manager = GameplayManager::Main()) player->SetPowerUp(manager->requestedPowerUpType);
      break;
    case RewardType::Tarnvale:
      if (shop) shop->UnlockWeapon();
      break;
    case RewardType::Quibble:
      if (shop) shop->OnCoinAdFinish();
      break;
    case RewardType::Key:
      if (shop) shop->ClaimKeyAd();
      break;
    case RewardType::BoxFill:
      if (shop) shop->OnFillBoxAdFinish();
      break;
  }
}

// Uses the same unscaled clock as ClaimRewarded, so the two stamps can stand in for each other.
void RewardController::ClaimInter() { GameplayManager::interTime = time().unscaledTime(); }

}  // namespace game
