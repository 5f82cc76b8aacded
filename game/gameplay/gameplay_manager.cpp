// The level run: creation and first run, start, finish, victory, defeat and
// death, coins, the power-up offer, the advertisement rules and haptics.
#include "game/gameplay/gameplay_manager.h"

#include "engine/debug/guard.h"
#include "engine/log/log.h"
#include "engine/scene/world.h"
#include "game/gameplay/information_controller.h"
#include "game/gameplay/music_controller.h"
#include "game/gameplay/save_load.h"
#include "game/monetisation/banner_frame.h"
#include "game/gameplay/tutorial_power_up_controller.h"
#include "game/monetisation/reward_controller.h"
#include "game/report/play_counter.h"
#include "game/player/camera_controller.h"
#include "game/shop/weapon_select_manager.h"
#include "game/tester/brusk_panel_controller.h"
#include "services/services.h"

#include <cmath>
#include <string>

namespace game {

namespace {
// Offered counts each opening of the power-up panel; taken counts a choice granted directly or a
// rewarded video request that was accepted.
const PlayCounter kPowerUpOffered{"powerUp.offered"};
const PlayCounter kPowerUpTaken{"powerUp.taken"};
const PlayCounter kInterstitials{"ad.interstitial"};
const PlayCounter kNoAdsPurchased{"noAds.purchased"};
}  // namespace
namespace {

// Tolerates an unset reference, so a scene may leave out a panel or button without every caller
// having to check.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* go = object.get()) go->SetActive(shown);
}
bool IsShown(const engine::Ref<engine::GameObject>& object) {
  engine::GameObject* go = object.get();
  return go && go->activeSelf();
}

}  // namespace

// Covers the class's statics only; fields of a live instance and the save are untouched. A new
// static needs a line here as well, with the same value as its initialiser in the header.
void GameplayManager::ResetSharedState() {
  tutorialLevel = 0;
  level = 0;
  coinMultiplier = 1.0f;
  collectedCoin = 0;
  finishPosition = engine::Vec3(0.0f);
  HapticType = services::HapticType::HeavyImpact;
  HapticsEnabled = true;
  interTime = 0.0f;
  PowerUpAlternate = 0;
  PowerUpStartLevel = 0;
  PowerUpLevelInterval = 0;
  InterstialStartLevel = kInterstialStartLevelDefault;
  InterstialInterval = kInterstialIntervalDefault;
  EnemyIncreaseAmount = 0;
  EnemyHealthBarRemote = "EnemyHealthBar";
  enemyHealthBarActive = false;
  NoAdsPurchased = false;
  levelLoadProblem.clear();
  isInTutorialLevel_ = false;
}

void GameplayManager::VisitFields(engine::FieldVisitor& v) {
  v.Field("resetSave", resetSave);
  v.Field("mapPivot", mapPivot);
  v.Field("tutorialLevels", tutorialLevels);
  v.Field("zones", zones);
  v.Field("levelsCPI", levelsCPI);
  v.Field("enemies", enemies);
  v.Field("enemyHealthBar", enemyHealthBar);
  v.Field("startButton", startButton);
  v.Field("victoryPanel", victoryPanel);
  v.Field("defeatPanel", defeatPanel);
  v.Field("tapFastPanel", tapFastPanel);
  v.Field("powerUpPanel", powerUpPanel);
  v.Field("tutorialPowerUpController", tutorialPowerUpController);
  v.Field("bannerObject", bannerObject);
  v.Field("LevelProgressPanel", LevelProgressPanel);
  v.Field("canvas", canvas);
  v.Field("currentLevelText", currentLevelText);
  v.Field("nextLevelText", nextLevelText);
  v.Field("progressFill", progressFill);
  v.Field("coinText", coinText);
  v.Field("obstacleDestructionTags", obstacleDestructionTags);
  v.Field("glassDestructionTags", glassDestructionTags);
  v.Field("wallDestructionTags", wallDestructionTags);
  v.Field("dropTimeRange", dropTimeRange);
  v.Field("dropPrefabs", dropPrefabs);
  v.Field("dontSpawnAtStart", dontSpawnAtStart);
  v.Field("powerUpCloseButton", powerUpCloseButton);
  v.Field("powerUpCloseButtonSmall", powerUpCloseButtonSmall);
  v.Field("powerUpAlternateDefault", powerUpAlternateDefault);
  v.Field("powerUpStartDefault", powerUpStartDefault);
  v.Field("powerUpIntervalDefault", powerUpIntervalDefault);
  v.Field("enemyIncreaseAmountDefault", enemyIncreaseAmountDefault);
  v.Field("enemyHealthBarActiveDefault", enemyHealthBarActiveDefault);
  v.Field("storeReviewLevel", storeReviewLevel);
  v.Field("alternativeTutorial", alternativeTutorial);
  v.Field("tutorial0", tutorial0);
  v.Field("tutorial1", tutorial1);
  v.Field("shoePrefab", shoePrefab);
  v.Field("robotLimbThrowFrames", robotLimbThrowFrames);
  v.Field("deathTimer", deathTimer);
  v.Field("requestedPowerUpType", requestedPowerUpType);
  v.Field("noAdsButton", noAdsButton);
}

void GameplayManager::Awake() {
  // Aim for what the display shows; a phone at 60 Hz gets 60 frames, not more.
  time().SetTargetFrameRate(world().screen().refreshRate);
  // Sets NoAdsPurchased from the save; PlayBannerAd, called later from Start, depends on it.
  CheckNoAds();
  SetRemoteZoneIndexes();
  services::Services::GetProgression().Initialize();
  Singleton<GameplayManager>::Store(this);
  if (resetSave) services::Services::GetStore().DeleteAll();
  tutorialLevel = GetTutorialLevelSave();
  level = GetLevelSave();
  // Without a player at this point playerTransform stays unset, and Update then leaves the
  // progress bar alone.
  if (PlayerController* player = PlayerController::Main()) playerTransform = &player->transform();
  ReadRemoteTuning();
}

// Copies remote values into the fields the rest of the game reads, with the scene's authored value
// as the fallback for most keys. Values that would break the rules using them are reported or
// refused here.
void GameplayManager::ReadRemoteTuning() {
  const services::RemoteConfig& remote = services::Services::GetRemoteConfig();
  PowerUpAlternate = remote.GetInt(powerUpAlternateRemote, powerUpAlternateDefault);
  PowerUpStartLevel = remote.GetInt(powerUpStartLevelRemote, powerUpStartDefault);
  PowerUpLevelInterval = remote.GetInt(powerUpLevelIntervalRemote, powerUpIntervalDefault);
  if (PowerUpLevelInterval <= 0)
    engine::log::Warn("GameplayManager: \"{}\" is {}; power-ups will not be offered before levels",
                      powerUpLevelIntervalRemote, PowerUpLevelInterval);
  // The default is the shown level number 2, not whatever the static holds now:
  // reading "current − 1" again on a scene reload would creep the start down by
  // one level each time.
  InterstialStartLevel = remote.GetInt(interstialStartLevelRemote, kInterstialStartLevelDefault) - 1;
  // The fallback is the spacing already held, which is harmless to read repeatedly because nothing
  // is subtracted. NaN, infinity and negative numbers are refused; 0 is accepted and means no
  // enforced gap between interstitials.
  const float interval = remote.GetFloat(interstialIntervalRemote, InterstialInterval);
  if (engine::debug::Accept(std::isfinite(interval) && interval >= 0.0f,
                            "GameplayManager: \"{}\" of {} is not a spacing in seconds; keeping {}",
                            interstialIntervalRemote, interval, InterstialInterval))
    InterstialInterval = interval;
  ReadTutorialSwitches();
  EnemyIncreaseAmount = remote.GetInt(enemyIncreaseAmountRemote, enemyIncreaseAmountDefault);
  enemyHealthBarActive = remote.GetBool(EnemyHealthBarRemote, enemyHealthBarActiveDefault);
  // Turns a shown number into a zero-based one, so 2 becomes 1. The field is its own fallback, so
  // this must run once per object: with no remote value, a second reading would take off another
  // 1.
  storeReviewLevel = remote.GetInt(storeReviewLevelRemote, storeReviewLevel) - 1;
}

void GameplayManager::Start() {
  interTime = 0.0f;
  coinMultiplier = 1.0f;
  collectedCoin = 0;
  // Adding 0 leaves the total as it is but writes it to the counter text.
  Coin(0);
  if (!dontSpawnAtStart) EvaluateLevel(false, true);
  // A missing key or 0 means on; only an explicit 1 switches haptics off.
  HapticsEnabled = SaveLoad::GetInt(hapticSaveName) != 1;
  HapticType = services::HapticType::HeavyImpact;
  PlayBannerAd();
  if (WeaponSelectManager* shop = WeaponSelectManager::Main()) shop->Initialize();
}

void GameplayManager::Update() {
  // Comes first so that it still runs on frames that return early below for lack of a player.
  ReleaseLeftLevel();
  // Coins count up on the counter as they are swept; they are saved when the level ends.
  if (collectedCoin != shownCollectedCoin_) {
    shownCollectedCoin_ = collectedCoin;
    // Display only: with 120 saved and 3 swept the counter reads 123 while the save stays at 120.
    // The multiplier is left out until the payout.
    SetUiText(coinText.get(),
              std::to_string(SaveLoad::AddClamped(SaveLoad::GetInt(coinSaveName), collectedCoin)));
  }
  engine::Transform* player = playerTransform.get();
  if (!player) return;
  // Progress is measured along z alone: with the finish at z 200, a player at z 50 fills a quarter
  // of the bar.
  SetUiFill(progressFill.get(), engine::InverseLerp(0.0f, finishPosition.z, player->position().z));
}

int GameplayManager::ReportedLevelNumber() { return isInTutorialLevel_ ? GetTutorialLevelEvent() : level + 1; }

void GameplayManager::BeginGameplay() {
  // Cleared at every start, so a value left from an earlier run does not carry into this one.
  WeaponSelectManager::addKey = false;
  // Finish and DeathReport take their number from the same method, so the start and the end of a
  // run are reported under the same level.
  const int reported = ReportedLevelNumber();
  services::Services::GetAnalytics().LevelStarted(reported);
  services::Services::GetProgression().Start(std::to_string(reported));
  if (PlayerController* player = PlayerController::Main()) player->BeginGameplay();
  SetShown(startButton, false);
  SetShown(powerUpPanel, false);
}

void GameplayManager::Finish() {
  // What the level's end pays (a key, the gift box's progress, a chest or box
  // unlock) is saved with the level counter and coins when the reward is taken
  // in Victory: a crash in between replays the level, never pays it twice.
  SaveLoad::HoldLevelEnd();
  const int reported = ReportedLevelNumber();
  services::Services::GetAnalytics().LevelCompleted(reported);
  services::Services::GetProgression().Complete(std::to_string(reported));
  // Milestones for attribution: the completion of levels 10, 20 and 30.
  switch (GetLevelSave()) {
    case 29: services::Services::GetAttribution().TrackEvent("k3vq7t"); break;
    case 19: services::Services::GetAttribution().TrackEvent("w9dn2h"); break;
    case 9: services::Services::GetAttribution().TrackEvent("p4rx8c"); break;
    default: break;
  }
  if (MusicController* music = MusicController::Main()) music->PlayVictorySting();
  // Has to follow HoldLevelEnd, so that what the shop grants for the win belongs to the held level
  // end.
  if (WeaponSelectManager* shop = WeaponSelectManager::Main()) shop->Victory();
}

void GameplayManager::OpenVictoryPanel() { SetShown(victoryPanel, true); }

// Moves from a won level to the next once the reward is taken: a possible interstitial, the next
// level placed, the player reset, the coins paid and the power-up offer decided. The interstitial
// is skipped at the store review level.
void GameplayManager::Victory() {
  SaveLoad::Batch levelEnd;
  // Both counters still describe the level just won: progress moves below.
  if (GetTotalLevel() != storeReviewLevel && GetLevelSave() >= InterstialStartLevel) PlayInterAd();
  SetShown(victoryPanel, false);
  EvaluateLevel(true, true);
  if (PlayerController* player = PlayerController::Main()) player->ResetGameplay();
  SetShown(startButton, true);
  // LevelPayout reads the multiplier and the swept coins, so both are reset only afterwards. For
  // example, 7 coins at x1.5 make 10.5 and pay 10.
  Coin(LevelPayout());
  coinMultiplier = 1.0f;
  collectedCoin = 0;
  if (InformationController* info = InformationController::Main()) info->Set();
  // Runs after EvaluateLevel because the offer depends on the level about to be played, not the
  // one just won.
  ActivatePowerUpPanel();
  SaveLoad::CommitLevelEnd();
}

// Also the way out of a level without a win, so it hides the victory and tap-fast panels too.
// EvaluateLevel is told there was no victory; loadMap is passed through to it. Unlike Victory, the
// interstitial has no exception for the store review level.
void GameplayManager::Defeat(bool loadMap) {
  SaveLoad::Batch levelEnd;  // the level counter and the coins kept, together
  if (GetLevelSave() >= InterstialStartLevel) PlayInterAd();
  SetShown(defeatPanel, false);
  SetShown(victoryPanel, false);
  SetShown(tapFastPanel, false);
  EvaluateLevel(false, loadMap);
  if (PlayerController* player = PlayerController::Main()) player->ResetGameplay();
  SetShown(startButton, true);
  // Coins picked up before the defeat are kept, without the multiplier.
  Coin(collectedCoin);
  coinMultiplier = 1.0f;
  collectedCoin = 0;
  if (InformationController* info = InformationController::Main()) info->Set();
  ActivatePowerUpPanel();
  SaveLoad::CommitLevelEnd();  // a level left by the tester after its end
}

void GameplayManager::Death() {
  // A second death during the wait replaces the pending report, so the failure is reported once,
  // after the last death.
  StopRoutine(deathReportRoutine);
  deathReportRoutine = StartRoutine(DeathReport());
  if (MusicController* music = MusicController::Main()) music->PlayDefeatSting();
  if (WeaponSelectManager* shop = WeaponSelectManager::Main()) shop->Defeat();
}

// Waits deathTimer seconds before reporting the failure and showing the panel. The victory panel
// is checked after the wait, so a win panel opened in the meantime is not covered by the defeat
// panel.
engine::Routine GameplayManager::DeathReport() {
  co_await engine::WaitSeconds{deathTimer};
  const int reported = ReportedLevelNumber();
  services::Services::GetAnalytics().LevelFailed(reported);
  services::Services::GetProgression().Fail(std::to_string(reported));
  if (!IsShown(victoryPanel)) SetShown(defeatPanel, true);
}

// --- coins ---

int GameplayManager::Coin(int amountToAdd) {
  const int total = SaveLoad::AddClamped(SaveLoad::GetInt(coinSaveName), amountToAdd);
  SaveLoad::SetInt(coinSaveName, total);
  SetUiText(coinText.get(), std::to_string(total));
  shownCollectedCoin_ = -1;  // the next frame adds back any coins swept in the level
  return total;
}

bool GameplayManager::RemoveCoin(int amount) {
  // Spending a negative amount would be a payout in disguise.
  if (!engine::debug::Accept(amount >= 0, "GameplayManager: RemoveCoin({}) refused", amount)) return false;
  // Only the saved total can be spent; coins swept in the current level do not count yet. With 50
  // saved, a price of 50 succeeds and leaves 0, while 51 returns false and changes nothing.
  const int total = SaveLoad::GetInt(coinSaveName);
  if (total < amount) return false;
  SaveLoad::SetInt(coinSaveName, total - amount);
  SetUiText(coinText.get(), std::to_string(total - amount));
  // Makes the next Update redraw the counter. With 100 saved and 5 swept, spending 30 writes 70
  // here, and Update then shows 75.
  shownCollectedCoin_ = -1;
  return true;
}

// --- power-ups ---

void GameplayManager::ActivatePowerUpPanel() {
  // The saved level is zero-based, while the start level and interval are tuned in shown numbers.
  const int shown = GetLevelSave() + 1;
  if (isInTutorialLevel_ || shown < PowerUpStartLevel) return;
  // An interval of 0 or below is not a spacing at all; it means no offers
  // (and it must never reach the modulo).
  if (PowerUpLevelInterval <= 0) return;
  // With a start level of 3 and an interval of 2, levels 3, 5 and 7 get an offer and level 4 does
  // not.
  if ((shown - PowerUpStartLevel) % PowerUpLevelInterval != 0) return;
  SetShown(powerUpPanel, true);
  kPowerUpOffered.Add();
  // Clamping lets every positive setting choose the big close button, and 0 or a negative one the
  // small button.
  const bool bigClose = engine::Clamp(PowerUpAlternate, 0, 1) != 0;
  SetShown(powerUpCloseButton, bigClose);
  SetShown(powerUpCloseButtonSmall, !bigClose);
}

// Index 0 declines and closes the panel; other indexes must match PowerUpType values, as they are
// cast directly. With ads switched off the choice is applied at once, otherwise it depends on a
// rewarded video.
void GameplayManager::RequestPowerUp(int index) {
  if (index == 0) SetShown(powerUpPanel, false);
  // Stored before the video is requested, because the ad path below does not apply the power-up
  // itself.
  requestedPowerUpType = static_cast<PlayerController::PowerUpType>(index);
  if (!BruskPanelController::CanPlayAds) {
    if (PlayerController* player = PlayerController::Main()) player->SetPowerUp(requestedPowerUpType);
    if (index != 0) kPowerUpTaken.Add();
    return;
  }
  if (index == 0) return;
  RewardController* rewards = RewardController::instance.get();
  // A refused request ends here, so it is neither counted as taken nor sent to analytics.
  if (!rewards || !rewards->RequestRewarded(RewardController::RewardType::PowerUp)) return;
  kPowerUpTaken.Add();
  const char* event = nullptr;
  switch (index) {
    case 1: event = "rw_powerup_sticky"; break;
    case 2: event = "rw_powerup_force"; break;
    case 3: event = "rw_powerup_gravity"; break;
    default: break;
  }
  if (event) services::Services::GetAnalytics().CustomEvent(event, GetLevelSave());
}

// Applies a power-up without any ad. It also sets the time scale back to normal and closes the
// tutorial popup.
void GameplayManager::SetPowerUp(int index) {
  time().SetTimeScale(1.0f);
  if (TutorialPowerUpController* popup = tutorialPowerUpController.get()) popup->gameObject().SetActive(false);
  if (PlayerController* player = PlayerController::Main())
    player->SetPowerUp(static_cast<PlayerController::PowerUpType>(index));
}

// --- advertisements ---

void GameplayManager::PlayBannerAd() {
  if (NoAdsPurchased) {
    SetShown(bannerObject, false);
    return;
  }
  // With ads switched off, the banner object keeps whatever state CheckNoAds gave it.
  if (!BruskPanelController::CanPlayAds) return;
  services::AdService& ads = services::Services::GetAds();
  ads.LoadBanner();
  ads.ShowBanner();
}

void GameplayManager::PlayInterAd() {
  if (NoAdsPurchased || !BruskPanelController::CanPlayAds) return;
  services::AdService& ads = services::Services::GetAds();
  const float now = time().unscaledTime();
  // The gap is measured in unscaled time, so slowed play does not stretch it. With the last ad at
  // 100 and a spacing of 30, 130 is still too early. When no ad is ready interTime stays put, so
  // the next call can try again.
  if (now > interTime + InterstialInterval && ads.IsInterstitialReady()) {
    interTime = now;
    ads.ShowInterstitial();
    kInterstitials.Add();
  }
}

// Revives directly when ads are switched off. Otherwise it requests a rewarded video and, once
// that is accepted, hides the panel and returns the camera to first person without calling Revive
// here. A refused request leaves the defeat panel open.
void GameplayManager::PlayDeathAd() {
  if (!BruskPanelController::CanPlayAds) {
    SetShown(defeatPanel, false);
    if (CameraController* camera = CameraController::Main()) camera->SetCameraMode(CameraMode::FPS);
    if (PlayerController* player = PlayerController::Main()) player->Revive();
    return;
  }
  RewardController* rewards = RewardController::instance.get();
  if (!rewards || !rewards->RequestRewarded(RewardController::RewardType::Revive)) return;
  services::Services::GetAnalytics().CustomEvent("rw_retry", GetLevelSave());
  SetShown(defeatPanel, false);
  if (CameraController* camera = CameraController::Main()) camera->SetCameraMode(CameraMode::FPS);
}

bool GameplayManager::CheckNoAds() {
  // A missing key reads as 0, meaning not purchased; any other saved value counts as a purchase.
  NoAdsPurchased = SaveLoad::GetInt(noAdName) != 0;
  SetShown(bannerObject, !NoAdsPurchased);
  if (BannerFrame* frame = BannerFrame::Kept()) frame->ShowHideFrame(!NoAdsPurchased);
  SetShown(noAdsButton, !NoAdsPurchased);
  return NoAdsPurchased;
}

void GameplayManager::NoAdsClicked() { services::Services::GetAnalytics().CustomEvent("noads_clicked", GetLevelSave()); }

void GameplayManager::PurchaseNoAds() {
  services::Services::GetAnalytics().CustomEvent("noads_purchased", GetLevelSave());
  // Set before the banner is taken down, so from here on PlayBannerAd and PlayInterAd refuse to
  // show ads in this session.
  NoAdsPurchased = true;
  kNoAdsPurchased.Add();
  services::AdService& ads = services::Services::GetAds();
  ads.HideBanner();
  ads.DestroyBanner();
  SetShown(bannerObject, false);
  if (BannerFrame* frame = BannerFrame::Kept()) frame->ShowHideFrame(false);
  // Carries the purchase over to later sessions, where CheckNoAds reads it.
  SaveLoad::SetInt(noAdName, 1);
}

// --- haptics ---

void GameplayManager::PlayHaptic() {
  if (HapticsEnabled) services::Services::GetHaptics().Play(HapticType);
}

void GameplayManager::SetHapticType(int i) {
  // The range is checked before the cast, so HapticType always names one of the kinds from 0 to
  // kHapticTypeCount − 1.
  if (!engine::debug::Accept(i >= 0 && i < services::kHapticTypeCount, "GameplayManager: no haptic kind {}; keeping {}",
                             i, services::ToString(HapticType)))
    return;
  HapticType = static_cast<services::HapticType>(i);
}

}  // namespace game
