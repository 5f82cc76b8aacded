// The rewards facet of WeaponSelectManager: keys and their icons, the key
// chest of nine gifts, and the end-of-level coin and box-fill prizes.
#include "engine/assets/template.h"
#include "engine/debug/guard.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/gameplay/refused_tap_toast.h"
#include "game/gameplay/save_load.h"
#include "game/report/play_counter.h"
#include "game/monetisation/reward_controller.h"
#include "game/shop/key_gift_button.h"
#include "game/shop/shop_ui.h"
#include "game/shop/ui_particle_manager.h"
#include "game/shop/weapon_select_manager.h"
#include "game/tester/brusk_panel_controller.h"
#include "services/services.h"

#include <algorithm>

namespace game {

namespace {
// Turns won levels into keys, chest gifts and end-of-level prizes. Victory counts a picked-up key,
// then either opens the chest or goes on to the victory panel and the gift box; closing the chest
// takes that second path later. An offer backed by an ad has one method that asks for the ad and
// another that pays out, and with ads off the reward is given at once. Both coin prizes end in
// DelayedVictory, which hands over to the gameplay manager after a 2 second wait.
const PlayCounter kChestOpened{"chest.opened"};
}  // namespace

// --- keys ---

int WeaponSelectManager::Key(int amountToAdd) {
  // The saved count stays within 0 to 3: Key(-1) at 0 leaves 0, and Key(1) at 3 leaves 3. Key(0)
  // reads the count and redraws the icons; other amounts leave the icons alone.
  const int count = std::clamp(SaveLoad::AddClamped(SaveLoad::GetInt(keySaveName), amountToAdd), 0, kMaxKeys);
  SaveLoad::SetInt(keySaveName, count);
  if (amountToAdd == 0) ShowKeyIcons(count);
  return count;
}

// Lights the first count slots, so 2 shows slots 0 and 1. A slot without a child has no icon to
// switch and is skipped.
void WeaponSelectManager::ShowKeyIcons(int count) {
  engine::Transform* panel = keyProgressPanel.get();
  if (!panel) return;
  for (size_t i = 0; i < panel->childCount(); ++i) {
    engine::Transform* slot = panel->GetChild(i);
    if (slot->childCount() == 0) continue;
    slot->GetChild(0)->gameObject().SetActive(static_cast<int>(i) < count);
  }
}

// Only plays the flight of the key and leaves the saved count alone. With 3 keys saved there is no
// empty slot to fly to, so nothing starts.
void WeaponSelectManager::KeyVisual(int amountToAdd, engine::Vec3 targetPosition) {
  const int saved = SaveLoad::GetInt(keySaveName);
  if (amountToAdd <= 0 || saved > kMaxKeys - 1) return;
  keyVisualRoutine = StartRoutine(KeyVisualRoutine(targetPosition, saved, amountToAdd));
}

engine::Routine WeaponSelectManager::KeyVisualRoutine(engine::Vec3 pickup, int savedCount, int amountToAdd) {
  engine::Vec3 start = pickup;
  if (engine::Camera* camera = engine::Camera::main(world())) start = camera->WorldToScreenPoint(pickup);
  // Target and flying key are held as references and fetched anew after each wait, since either
  // may be destroyed while the routine is suspended.
  engine::Ref<engine::Transform> target;
  // The saved count is also the index of the first empty slot: with 1 key saved, the new one flies
  // to slot 1.
  if (engine::Transform* panel = keyProgressPanel.get(); panel && static_cast<size_t>(savedCount) < panel->childCount())
    if (engine::Transform* slot = panel->GetChild(static_cast<size_t>(savedCount)); slot->childCount() > 0)
      target = slot->GetChild(0);
  engine::Transform* canvas = nullptr;
  if (GameplayManager* manager = GameplayManager::Main())
    if (engine::GameObject* c = manager->canvas.get()) canvas = &c->transform();
  engine::Ref<engine::GameObject> flying;
  if (keyParticle.asset) flying = keyParticle.asset->Instantiate(world(), pickup, engine::Quat(1, 0, 0, 0), canvas);

  float t = 0.0f;
  co_await engine::NextFrame{};
  while (true) {
    // A flight of no length lands on its first frame.
    t = keyAnimationTime > 0.0f ? t + time().deltaTime() / keyAnimationTime : 1.0f;
    if (engine::GameObject* key = flying.get()) {
      // Read on each frame, so the key follows a panel that moves. Without a target it stays where
      // it started.
      const engine::Vec3 end = target ? target->position() : start;
      const engine::Quat endRotation = target ? target->rotation() : engine::Quat(1, 0, 0, 0);
      key->transform().SetPosition(start + (end - start) * engine::Clamp01(t));
      key->transform().SetRotation(engine::Lerp(engine::Quat(1, 0, 0, 0), endRotation, t));
      key->transform().SetLocalScale(engine::Vec3(1.0f) * keySize.Evaluate(t));
    }
    if (t >= 1.0f) break;
    co_await engine::NextFrame{};
  }
  if (engine::GameObject* key = flying.get()) world().Destroy(key);
  // The new key shows at once, though the saved count rises only at victory.
  ShowKeyIcons(std::clamp(savedCount + amountToAdd, 0, kMaxKeys));
}

void WeaponSelectManager::Victory() {
  cantWatchBoxRewarded = false;
  // The key is counted before the chest check, so a third key opens the chest in the same victory.
  // Clearing the flag keeps it from counting twice.
  if (addKey) {
    addKey = false;
    Key(1);
  }
  // The victory panel and the box's win are put off while the chest is open; CloseKeyPanel makes
  // up for both.
  if (SetActiveKeyPanel()) return;
  if (GameplayManager* manager = GameplayManager::Main()) manager->OpenVictoryPanel();
  EvaluateNextUnlockAmount(1);
}

void WeaponSelectManager::Defeat() { addKey = false; }

// --- the chest ---

bool WeaponSelectManager::SetActiveKeyPanel() {
  const int keys = Key(0);
  if (keys < kMaxKeys) return false;
  engine::log::Info("SetActiveKeyPanel || Key Amount = {}", keys);
  kChestOpened.Add();
  // No skin is left to win, so the best prize is not advertised.
  if (allUnlocked) shop_ui::SetShown(bestPrizeIndicators, false);
  // The opened gifts belong to one chest and are not saved, so each chest starts with nine closed
  // gifts and no skin found.
  keyGiftsOpened.fill(false);
  keyGiftWeaponOpened = false;
  shop_ui::SetShown(keyGiftAdButton, false);
  shop_ui::SetShown(KeyGiftCloseButton, false);
  shop_ui::SetShown(keyGiftContinueButton, false);
  if (engine::Image* image = bestPrizeImage.get()) {
    // The same choice that UnlockWeapon() gives, so the picture shows the skin the chest can hold.
    const int next = GetNextUnlock();
    if (next >= 0 && next < static_cast<int>(weapons.size()))
      image->SetSprite(weapons[static_cast<size_t>(next)].sprite.asset);
  }
  shop_ui::SetShown(keyGiftPanel, true);
  return true;
}

int WeaponSelectManager::GetKeyGiftUnlocksRemainingAmount() {
  return static_cast<int>(std::count(keyGiftsOpened.begin(), keyGiftsOpened.end(), false));
}

// Nine gifts in groups of three: 9 to 7 closed is the first group, 6 to 4 the second, 3 to 1 the
// last. The certain skin in the final gift is decided by the caller, not here.
int WeaponSelectManager::KeyGiftChance(int remaining) const {
  if (remaining >= 7) return firstKeysPercent;
  if (remaining >= 4) return secondKeysPercent;
  return thirdKeysPercent;
}

void WeaponSelectManager::OnClickKeyGiftButton(int index, KeyGiftButton* keyGiftButton) {
  if (!engine::debug::Accept(index >= 0 && index < kChestGifts, "WeaponSelectManager: no chest gift {}", index)) return;
  engine::GameObject* gift = keyGiftButton ? &keyGiftButton->gameObject() : nullptr;
  if (keyGiftsOpened[static_cast<size_t>(index)]) {
    RefusedTapToast::Refuse("ALREADY OPENED", gift);
    return;
  }
  if (Key(0) == 0) {
    RefusedTapToast::Refuse("NO KEYS LEFT", gift);
    return;
  }
  SaveLoad::Batch opening;  // the key spent and what the gift held, together
  // Spent only after both refusals above, so a refused tap costs no key.
  Key(-1);
  // The tapped gift is marked open only further down, so it is still counted here: the first tap
  // sees 9, the last sees 1.
  int remaining = GetKeyGiftUnlocksRemainingAmount();
  bool holdsSkin = false;
  // A chest gives at most one skin. At a chance of 20, draws from 0 to 19 win; if eight gifts held
  // none, the ninth gives it without a draw.
  if (!keyGiftWeaponOpened && !allUnlocked)
    holdsSkin = remaining == 1 || engine::Random::Global().Range(0, 100) < KeyGiftChance(remaining);
  if (holdsSkin) {
    keyGiftWeaponOpened = true;
    // Read before UnlockWeapon, which already moves the choice on to the following skin.
    const int next = GetNextUnlock();
    if (keyGiftButton && next >= 0 && next < static_cast<int>(weapons.size()))
      keyGiftButton->UnlockWeapon(weapons[static_cast<size_t>(next)].sprite.asset);
    UnlockWeapon();
  } else {
    int amount = 0;
    // Repeated amounts act as weights: in the default list 10 fills three of six places, 25 two
    // and 50 one. An empty list gives 0 coins.
    if (!coinAmounts.empty())
      amount = coinAmounts[static_cast<size_t>(engine::Random::Global().Range(0, static_cast<int>(coinAmounts.size())))];
    if (keyGiftButton) keyGiftButton->UnlockCoin(amount);
    shop_ui::AddCoins(amount);
  }
  keyGiftsOpened[static_cast<size_t>(index)] = true;
  remaining = GetKeyGiftUnlocksRemainingAmount();
  const int keys = Key(0);
  // While keys remain, nothing changes and the player goes on tapping. Out of keys with gifts
  // still closed, the ad and close buttons appear; once all nine are open, only the continue
  // button is shown.
  if (remaining >= 1 && keys == 0) {
    shop_ui::SetShown(keyGiftAdButton, true);
    shop_ui::SetShown(KeyGiftCloseButton, true);
  } else if (remaining == 0 && keys == 0) {
    shop_ui::SetShown(keyGiftAdButton, false);
    shop_ui::SetShown(KeyGiftCloseButton, false);
    shop_ui::SetShown(keyGiftContinueButton, true);
  }
}

void WeaponSelectManager::WatchKeyAd() {
  if (!BruskPanelController::CanPlayAds) {
    ClaimKeyAd();
    return;
  }
  RewardController* rewards = RewardController::instance.get();
  if (!rewards || !rewards->RequestRewarded(RewardController::RewardType::Key)) return;
  // Three keys open three gifts, so 6 remain after the first set and 3 after the second; these two
  // counts tell the two refills apart.
  const int remaining = GetKeyGiftUnlocksRemainingAmount();
  if (remaining == 6)
    services::Services::GetAnalytics().CustomEvent("rw_chest1", SavedLevelIndex());
  else if (remaining == 3)
    services::Services::GetAnalytics().CustomEvent("rw_chest2", SavedLevelIndex());
}

void WeaponSelectManager::ClaimKeyAd() {
  // Gives a full set of 3 and takes the offer away, so tapping can go on in the same chest.
  Key(kMaxKeys);
  shop_ui::SetShown(keyGiftAdButton, false);
  shop_ui::SetShown(KeyGiftCloseButton, false);
  keyGiftRewardedWatched = true;
}

// Takes up the part of Victory that was skipped for the chest, including the one win added to the
// box.
void WeaponSelectManager::CloseKeyPanel() {
  if (GameplayManager* manager = GameplayManager::Main()) manager->OpenVictoryPanel();
  EvaluateNextUnlockAmount(1);
  shop_ui::SetShown(keyGiftPanel, false);
}

// --- end-of-level prizes ---

void WeaponSelectManager::AcceptCoin() {
  if (!BruskPanelController::CanPlayAds) {
    OnCoinAdFinish();
    return;
  }
  RewardController* rewards = RewardController::instance.get();
  if (!rewards || !rewards->RequestRewarded(RewardController::RewardType::Quibble)) return;
  services::Services::GetAnalytics().CustomEvent("rw_claimx3", SavedLevelIndex());
}

void WeaponSelectManager::OnCoinAdFinish() {
  // The flying icons are only for show, and their number is not the amount: 60 icons stand for 150
  // coins here. AddCoins pays even if SendRewardCoins finds something missing and shows nothing.
  SendRewardCoins(acceptSpawnPivot, kTripledRewardIcons);
  shop_ui::AddCoins(kTripledReward);
  StartDelayedVictory();
}

void WeaponSelectManager::DeclineCoin() {
  SendRewardCoins(declineSpawnPivot, kPlainRewardIcons);
  shop_ui::AddCoins(kPlainReward);
  StartDelayedVictory();
}

void WeaponSelectManager::AcceptFillBox() {
  if (!BruskPanelController::CanPlayAds) {
    // Set before the fill starts, so the routine does not make the same offer again when it ends.
    cantWatchBoxRewarded = true;
    EvaluateNextUnlockAmount(endRewardedFill);
    return;
  }
  RewardController* rewards = RewardController::instance.get();
  if (!rewards || !rewards->RequestRewarded(RewardController::RewardType::BoxFill)) return;
  services::Services::GetAnalytics().CustomEvent("rw_claimboxfill", SavedLevelIndex());
}

// Does what AcceptFillBox does with ads off. If the win left 2 of 4 and the fill is 1, the box
// goes on to 3.
void WeaponSelectManager::OnFillBoxAdFinish() {
  cantWatchBoxRewarded = true;
  EvaluateNextUnlockAmount(endRewardedFill);
}

void WeaponSelectManager::SendRewardCoins(const engine::Ref<engine::Transform>& from, int icons) {
  UIParticleManager* particles = UIParticleManager::Main();
  engine::Transform* start = from.get();
  engine::Transform* counter = coinProgrees.get();
  if (!particles || !start || !counter) return;
  particles->InitializeTargeted(0, icons, start->position(), kRewardIconRange, counter->position(), true);
}

void WeaponSelectManager::StartDelayedVictory() {
  // One victory pending at a time: a new one replaces the one waiting.
  StopRoutine(delayedVictoryRoutine);
  delayedVictoryRoutine = StartRoutine(DelayedVictory());
}

engine::Routine WeaponSelectManager::DelayedVictory() {
  shop_ui::SetShown(untouchablePanel, true);
  // The wait is the time to build the next level, so its switch frame only copies it.
  if (GameplayManager* manager = GameplayManager::Main()) manager->PrepareLevelAfterVictory();
  // The manager is looked up again after the wait, because it may be gone by then.
  co_await engine::WaitRealSeconds{kDelayedVictorySeconds};
  if (GameplayManager* manager = GameplayManager::Main()) manager->Victory();
}

}  // namespace game
