// The shop facet of WeaponSelectManager: skins, their purchase and selection,
// the gift box that fills with each victory, and its box panel.
#include "game/shop/weapon_select_manager.h"

#include "engine/debug/guard.h"
#include "engine/log/log.h"
#include "engine/scene/world.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/gameplay/save_load.h"
#include "game/monetisation/reward_controller.h"
#include "game/report/play_counter.h"
#include "game/shop/key_gift_button.h"
#include "game/shop/shop_ui.h"
#include "game/shop/weapon_select_button.h"
#include "game/shop/weapon_select_visualizer.h"
#include "game/tester/brusk_panel_controller.h"
#include "services/services.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
// Runs the skin shop and the victory gift box on one list of skins, with the lasting state kept in
// the save. Initialize loads the owned skins into that list. A purchase, a box gift and a chest
// skin all end in UnlockWeapon(int), which saves the ownership, wears the skin and chooses the
// next gift. The box counts won levels: EvaluateNextUnlockAmount saves the new count first, then
// starts a routine that animates the fill and shows the buttons that follow. Awake must settle the
// gift interval before that, because the fill is a fraction of it.
const PlayCounter kShopOpened{"shop.opened"};
}  // namespace

// Leaves out unlocked, which Initialize fills from the save.
void Weapon::VisitFields(engine::FieldVisitor& v) {
  v.Field("mesh", mesh);
  v.Field("materials", materials);
  v.Field("button", button);
  v.Field("buttonPurchase", buttonPurchase);
  v.Field("weaponSelectButton", weaponSelectButton);
  v.Field("image", image);
  v.Field("outline", outline);
  v.Field("bg", bg);
  v.Field("sprite", sprite);
}

// weaponFilter and weaponRenderer are not visited because Initialize takes them from weaponTarget.
// The end-of-level and box settings are visited through their Default fields; the values in use
// are set by ReadRemoteTuning.
void WeaponSelectManager::VisitFields(engine::FieldVisitor& v) {
  v.Field("weaponTarget", weaponTarget);
  v.Field("weaponSelectVisualizer", weaponSelectVisualizer);
  v.Field("weapons", weapons);
  v.Field("unlockInterval", unlockInterval);
  v.Field("unselectedColor", unselectedColor);
  v.Field("selectedOutlineColor", selectedOutlineColor);
  v.Field("selectedBgColor", selectedBgColor);
  v.Field("unlockedOutlineColor", unlockedOutlineColor);
  v.Field("unlockedBGColor", unlockedBGColor);
  v.Field("purchaseButtonColor", purchaseButtonColor);
  v.Field("purchaseButtonColorDisabled", purchaseButtonColorDisabled);
  v.Field("weaponIconDisabledColor", weaponIconDisabledColor);
  v.Field("greenMaterial", greenMaterial);
  v.Field("untouchablePanel", untouchablePanel);
  v.Field("boxGroup", boxGroup);
  v.Field("box", box);
  v.Field("boxPercentText", boxPercentText);
  v.Field("boxImage", boxImage);
  v.Field("boxEffect", boxEffect);
  v.Field("rewardImage", rewardImage);
  v.Field("boxPanel", boxPanel);
  v.Field("boxPanelAdButtons", boxPanelAdButtons);
  v.Field("boxPanelFreeButtons", boxPanelFreeButtons);
  v.Field("boxPanelCloseButton", boxPanelCloseButton);
  v.Field("prizeButtons", prizeButtons);
  v.Field("prizeButtonsBox", prizeButtonsBox);
  v.Field("boxFillText", boxFillText);
  v.Field("prizeButtonsBoxOnlyCoin", prizeButtonsBoxOnlyCoin);
  v.Field("coinProgrees", coinProgrees);
  v.Field("endRewardedCoinDefault", endRewardedCoinDefault);
  v.Field("endRewardedFillDefault", endRewardedFillDefault);
  v.Field("openBoxRewardedDefault", openBoxRewardedDefault);
  v.Field("firstKeysPercent", firstKeysPercent);
  v.Field("secondKeysPercent", secondKeysPercent);
  v.Field("thirdKeysPercent", thirdKeysPercent);
  v.Field("acceptSpawnPivot", acceptSpawnPivot);
  v.Field("declineSpawnPivot", declineSpawnPivot);
  v.Field("keyProgressPanel", keyProgressPanel);
  v.Field("keyGiftPanel", keyGiftPanel);
  v.Field("keyGiftAdButton", keyGiftAdButton);
  v.Field("KeyGiftCloseButton", KeyGiftCloseButton);
  v.Field("keyGiftContinueButton", keyGiftContinueButton);
  v.Field("bestPrizeIndicators", bestPrizeIndicators);
  v.Field("bestPrizeImage", bestPrizeImage);
  v.Field("coinAmounts", coinAmounts);
  v.Field("keyParticle", keyParticle);
  v.Field("keyAnimationTime", keyAnimationTime);
  v.Field("keySize", keySize);
}

// --- creation ---

void WeaponSelectManager::Awake() {
  Singleton<WeaponSelectManager>::Store(this);
  // Has to run before the check below, which compares the saved count with the interval read here.
  // If 3 wins are saved and the interval drops from 4 to 2, the count becomes 1 and the next win
  // fills the box.
  ReadRemoteTuning();
  // A lowered gift interval must not leave the box fuller than it can be.
  if (SaveLoad::GetInt(nextUnlockAmountSaveName) >= unlockInterval)
    SaveLoad::SetInt(nextUnlockAmountSaveName, unlockInterval - 1);

  // The flag is static and outlives the instance, so a key picked up in a level that was never
  // finished would otherwise count at the next win.
  addKey = false;
  // A full set of keys left over from an unfinished chest is cut to 2.
  if (Key(0) == kMaxKeys) {
    // With 3 keys left in the save, the next win would open a chest without a new key. Key redraws
    // the icons only when called with 0, hence the separate call after it.
    Key(-1);
    ShowKeyIcons(kMaxKeys - 1);  // the icons must not go on showing the lost key
  }
}

// The authored values are handed to each lookup as the fallback. The three chest percentages have
// no separate default field: the same field gives the fallback and takes the result.
void WeaponSelectManager::ReadRemoteTuning() {
  const services::RemoteConfig& remote = services::Services::GetRemoteConfig();
  // The box divides by the interval: a value below 1 (remote or authored) is
  // refused for the authored one, and failing that for 1.
  const int authored = unlockInterval;
  const int fallback = authored >= 1 ? authored : 1;
  if (authored < 1)
    engine::log::Warn("WeaponSelectManager: authored gift interval {} is below 1; using 1", authored);
  const int remoteInterval = remote.GetInt(kGiftIntervalRemote, fallback);
  unlockInterval = remoteInterval;
  // With 4 authored, a remote 0 ends as 4; with 0 authored as well, it ends as 1.
  engine::debug::Replace(unlockInterval, remoteInterval >= 1, fallback,
                         "WeaponSelectManager: \"{}\" of {} is below 1; using {}", kGiftIntervalRemote, remoteInterval,
                         fallback);
  endRewardedCoin = remote.GetBool(kEndRewardedIsCoinRemote, endRewardedCoinDefault);
  endRewardedFill = remote.GetInt(kEndRewardedFillAmountRemote, endRewardedFillDefault);
  openBoxRewarded = remote.GetBool(kOpenBoxWithRewardedRemote, openBoxRewardedDefault);
  firstKeysPercent = remote.GetInt(kFirstThreeKeysPercentRemote, firstKeysPercent);
  secondKeysPercent = remote.GetInt(kSecondThreeKeysPercentRemote, secondKeysPercent);
  thirdKeysPercent = remote.GetInt(kThirdThreeKeysPercentRemote, thirdKeysPercent);
}

void WeaponSelectManager::OnEnable() {
  SetPurchasedButtons();
  // Lets the box-fill offer appear again; accepting a box or a fill, or closing the box panel,
  // sets the flag.
  cantWatchBoxRewarded = false;
}

void WeaponSelectManager::Initialize() {
  ++initializeCount;
  // Both references get the same renderer, since mesh and materials are set on one component here.
  // The target's own renderer is preferred to one found among its children.
  if (engine::GameObject* target = weaponTarget.get()) {
    engine::MeshRenderer* renderer = target->GetComponent<engine::MeshRenderer>();
    if (!renderer) renderer = target->GetComponentInChildren<engine::MeshRenderer>(true);
    weaponFilter = renderer;
    weaponRenderer = renderer;
  }
  // Asked for at the length of the shop's list, because the loop below reads one entry for each
  // skin.
  const std::vector<bool> unlocks =
      SaveLoad::GetUnlocks(unlockedWeaponSaveName, static_cast<int>(weapons.size()), true);
  for (size_t i = 0; i < weapons.size(); ++i) {
    Weapon& w = weapons[i];
    w.unlocked = unlocks[i];
    // A locked skin cannot be selected; UnlockWeapon makes its button usable later.
    if (engine::Button* button = w.button.get()) button->interactable = w.unlocked;
    if (engine::Image* image = w.image.get()) image->SetSprite(w.sprite.asset);
  }
  SetAllUnlocked();
  selectedWeapon = SaveLoad::GetInt(selectedWeaponSaveName);
  // In a shop of 5 skins a saved 7 becomes 0. An empty shop keeps the number as it is, since no
  // index would fit, and the methods that use it to look up a skin return early.
  engine::debug::Replace(selectedWeapon,
                         weapons.empty() || (selectedWeapon >= 0 && selectedWeapon < static_cast<int>(weapons.size())),
                         0, "WeaponSelectManager: saved skin {} is not in the shop; wearing skin 0", selectedWeapon);
  // Also writes the index back, so a replaced one is corrected in the save.
  SetSelectedWeapon(selectedWeapon);
  // OnEnable may have coloured the buttons before the unlocks were loaded, when each skin still
  // counted as locked.
  SetPurchasedButtons();
}

// --- selection and appearance ---

void WeaponSelectManager::SetSelectedWeapon(int index) {
  // Must be set before SetWeapon is called, because SetWeapon reads this field and not its
  // argument.
  selectedWeapon = index;
  SaveLoad::SetInt(selectedWeaponSaveName, index);
  SetWeapon(index);
  SetSelectedIndicator(index);
}

// Puts the mesh and materials of selectedWeapon on the weapon and on the shop preview. An index
// outside the list leaves the previous look in place.
void WeaponSelectManager::SetWeapon(int /*index*/) {
  if (selectedWeapon < 0 || selectedWeapon >= static_cast<int>(weapons.size())) return;
  const Weapon& w = weapons[static_cast<size_t>(selectedWeapon)];
  std::vector<std::shared_ptr<engine::Material>> own;
  own.reserve(w.materials.size());
  for (const auto& m : w.materials) own.push_back(m.asset);
  if (engine::MeshRenderer* filter = weaponFilter.get()) filter->SetMesh(w.mesh.asset);
  if (engine::MeshRenderer* renderer = weaponRenderer.get()) {
    // The green material is repeated once for each of the skin's materials, so a skin with 3 slots
    // gets 3 green ones and no slot keeps an old material.
    if (BruskPanelController::IsGreenWeapon)
      renderer->SetSharedMaterials(std::vector<std::shared_ptr<engine::Material>>(own.size(), greenMaterial.asset));
    else
      renderer->SetSharedMaterials(own);
  }
  // The preview always shows the real skin.
  if (WeaponSelectVisualizer* preview = weaponSelectVisualizer.get()) preview->SetWeapon(w.mesh.asset, own);
}

// Repaints each entry in the plain colours before marking one, so the previous selection need not
// be known. An index outside the list just clears the mark.
void WeaponSelectManager::SetSelectedIndicator(int index) {
  for (Weapon& w : weapons) {
    if (engine::Image* outline = w.outline.get()) outline->color = unlockedOutlineColor;
    if (engine::Image* bg = w.bg.get()) bg->color = unlockedBGColor;
  }
  if (index < 0 || index >= static_cast<int>(weapons.size())) return;
  Weapon& w = weapons[static_cast<size_t>(index)];
  if (engine::Image* outline = w.outline.get()) outline->color = selectedOutlineColor;
  if (engine::Image* bg = w.bg.get()) bg->color = selectedBgColor;
}

// Overwrites the field with the saved index but does not change the weapon's look;
// SetSelectedWeapon does both.
int WeaponSelectManager::GetSelectedWeapon() {
  selectedWeapon = SaveLoad::GetInt(selectedWeaponSaveName);
  return selectedWeapon;
}

void WeaponSelectManager::SaveSelectedWeapon() { SaveLoad::SetInt(selectedWeaponSaveName, selectedWeapon); }

// --- shop ---

int WeaponSelectManager::SavedLevelIndex() {
  // Without a gameplay manager the level is read straight from the save, so the event still
  // carries one.
  if (GameplayManager* manager = GameplayManager::Main()) return manager->GetLevelSave();
  return SaveLoad::GetInt("LevelSave");
}

void WeaponSelectManager::EnablePanel() {
  kShopOpened.Add();
  services::Services::GetAnalytics().CustomEvent("store_tapped", SavedLevelIndex());
  // The coins may have changed since the buttons were last coloured.
  SetPurchasedButtons();
}

// Brings icons and buy buttons in line with the unlocked flags and the coins, so it has to be
// called after either changes. At 999 coins a buy button gets the disabled colour, at 1000 the
// normal one. Only the colour differs: the button can still be tapped, and
// WeaponSelectButton::Unlock is what turns down a player who is short of coins.
void WeaponSelectManager::SetPurchasedButtons() {
  const int coins = shop_ui::Coins();
  for (Weapon& w : weapons) {
    if (engine::Image* image = w.image.get()) image->color = w.unlocked ? engine::Vec4(1.0f) : weaponIconDisabledColor;
    if (w.unlocked) {
      shop_ui::SetShown(w.buttonPurchase, false);
    } else if (WeaponSelectButton* button = w.weaponSelectButton.get()) {
      button->SetPurchaseButtonImageColor(coins >= kWeaponPrice ? purchaseButtonColor : purchaseButtonColorDisabled);
    }
  }
}

// --- unlocking ---

void WeaponSelectManager::UnlockWeapon(int index) {
  // Takes no payment: a purchase has removed the coins before it gets here, and gifts are free.
  if (!engine::debug::Accept(index >= 0 && index < static_cast<int>(weapons.size()),
                             "WeaponSelectManager: no skin {} to unlock", index))
    return;
  Weapon& w = weapons[static_cast<size_t>(index)];
  SaveLoad::Batch unlock;  // the skin, the selection and the next unlock together
  // Turns the box panel into its result: the box and both sets of opening buttons go, the skin's
  // picture and the close button come.
  shop_ui::SetShown(box, false);
  shop_ui::SetShown(boxPanelAdButtons, false);
  shop_ui::SetShown(boxPanelFreeButtons, false);
  if (engine::Image* reward = rewardImage.get()) {
    reward->SetSprite(w.sprite.asset);
    reward->gameObject().SetActive(true);
  }
  shop_ui::SetShown(boxPanelCloseButton, true);
  SaveLoad::SetUnlocked(unlockedWeaponSaveName, index);
  // Must be set before SetAllUnlocked and EvaluateNextUnlock, which read it; otherwise this skin
  // could be chosen again as the next gift.
  w.unlocked = true;
  if (engine::Button* button = w.button.get()) button->interactable = true;
  SetSelectedWeapon(index);
  SetAllUnlocked();
  if (!allUnlocked) EvaluateNextUnlock();
  SetPurchasedButtons();
}

// Gives the skin already chosen as the next gift, for the box and the chest.
void WeaponSelectManager::UnlockWeapon() { UnlockWeapon(GetNextUnlock()); }

void WeaponSelectManager::SetAllUnlocked() {
  // An empty list counts as all unlocked, which also turns the gift box off.
  allUnlocked = std::all_of(weapons.begin(), weapons.end(), [](const Weapon& w) { return w.unlocked; });
}

// A saved 0 is read as no choice made yet. Skin 1 then becomes the first gift and is saved at
// once, so the chest's picture and the later unlock agree on it.
int WeaponSelectManager::GetNextUnlock() {
  const int next = SaveLoad::GetInt(nextUnlockSaveName);
  if (next != 0) return next;
  SaveLoad::SetInt(nextUnlockSaveName, 1);
  return 1;
}

void WeaponSelectManager::EvaluateNextUnlock() {
  if (allUnlocked) return;
  const int count = static_cast<int>(weapons.size());
  const int current = SaveLoad::GetInt(nextUnlockSaveName);
  // Checks the range as well, because the saved index may come from a longer list.
  auto lockedAt = [&](int i) { return i >= 0 && i < count && !weapons[static_cast<size_t>(i)].unlocked; };
  // Wraps round, starting after the current choice; may land on it again.
  for (int i = current + 1; i < count; ++i)
    if (lockedAt(i)) return SaveLoad::SetInt(nextUnlockSaveName, i);
  // With 5 skins, a current choice of 3 and only 1 and 3 locked, the first loop finds 4 owned and
  // this one stops at 1. The current choice is tried last, so it is kept only when no other skin
  // is locked.
  for (int i = 0; i <= current && i < count; ++i)
    if (lockedAt(i)) return SaveLoad::SetInt(nextUnlockSaveName, i);
}

// --- gift box ---

int WeaponSelectManager::GetNextUnlockAmount() { return SaveLoad::GetInt(nextUnlockAmountSaveName); }

// True when one more win fills the box, such as 3 saved with an interval of 4. Ask before the win
// is counted, because a full box sets the saved count back to 0.
bool WeaponSelectManager::GiftIsThisLevel() { return unlockInterval == SaveLoad::AddClamped(SaveLoad::GetInt(nextUnlockAmountSaveName), 1); }

void WeaponSelectManager::EvaluateNextUnlockAmount(int increaseAmount) {
  using shop_ui::SetShown;
  // There is no skin left to give, so the box is skipped and the coin prizes show at once.
  if (allUnlocked) {
    SetShown(untouchablePanel, false);
    SetShown(boxPanel, false);
    SetShown(box, false);
    SetShown(boxEffect, false);
    shop_ui::SetShown(rewardImage, false);
    SetShown(endRewardedCoin ? prizeButtons : prizeButtonsBoxOnlyCoin, true);
    SetShown(prizeButtonsBox, false);
    return;
  }
  const int before = SaveLoad::GetInt(nextUnlockAmountSaveName);
  // What goes beyond a full box is dropped: 3 saved plus 2 gives 4 with an interval of 4, and
  // nothing carries over.
  const int after = std::clamp(SaveLoad::AddClamped(before, increaseAmount), 0, unlockInterval);
  if (after == unlockInterval) {
    GetNextUnlock();  // so that a gift skin is chosen
    // The next box starts from 0 already, while the animation still runs to full because it works
    // from the fractions passed to it.
    SaveLoad::SetInt(nextUnlockAmountSaveName, 0);
  } else {
    SaveLoad::SetInt(nextUnlockAmountSaveName, after);
  }
  // With an interval of 4, a win that takes the count from 2 to 3 animates from 0.5 to 0.75.
  const float interval = static_cast<float>(unlockInterval);
  // Not stopping a running one: a fill offer taken mid-animation runs its own.
  nextUnlockRoutine = StartRoutine(EvaluateNextUnlockRoutine(
      static_cast<float>(before) / interval, engine::Clamp01(static_cast<float>(after) / interval)));
}

// Hides what an earlier run may have left showing, fills the box from start to end in half a
// second, then shows one follow-up: the box panel, the coin prizes, or the fill offer.
engine::Routine WeaponSelectManager::EvaluateNextUnlockRoutine(float start, float end) {
  using shop_ui::SetShown;
  SetShown(boxGroup, true);
  SetShown(box, true);
  SetShown(untouchablePanel, false);
  SetShown(prizeButtons, false);
  SetShown(prizeButtonsBox, false);
  SetShown(prizeButtonsBoxOnlyCoin, false);
  SetShown(boxPanel, false);
  SetShown(boxPanelAdButtons, false);
  SetShown(boxPanelFreeButtons, false);
  SetShown(boxEffect, false);
  shop_ui::SetShown(rewardImage, false);
  float t = 0.0f;
  while (true) {
    const float v = start + (end - start) * engine::Clamp01(t);
    if (engine::Image* fill = boxImage.get()) fill->SetFillAmount(v);
    if (engine::Text* label = boxPercentText.get()) label->text = shop_ui::PercentText(v);
    // Tested after drawing, so the final fill is shown even when a long frame carries t past 1.
    if (t >= 1.0f) break;
    co_await engine::NextFrame{};
    t += time().deltaTime() / kBoxAnimationSeconds;
  }
  // A full box divides two equal counts, which gives exactly 1, so a plain comparison is enough.
  if (end == 1.0f) {
    SetShown(boxPanel, true);
    SetShown(openBoxRewarded ? boxPanelAdButtons : boxPanelFreeButtons, true);
    // Stays hidden until UnlockWeapon has revealed the skin.
    SetShown(boxPanelCloseButton, false);
    SetShown(boxEffect, true);
  } else if (endRewardedCoin) {
    // The fill offer is made only while cantWatchBoxRewarded is false. Accepting it sets the flag,
    // so the run it starts ends with the coin-only buttons or a full box.
    SetShown(prizeButtons, true);
  } else if (!cantWatchBoxRewarded) {
    SetShown(prizeButtonsBox, true);
    // A fill of 1 with an interval of 4 is shown as a quarter of the box; a fill larger than the
    // interval is shown as a whole one.
    if (engine::Text* label = boxFillText.get())
      label->text = "+" + shop_ui::PercentText(engine::Clamp01(static_cast<float>(endRewardedFill) /
                                                               static_cast<float>(unlockInterval)));
  } else {
    SetShown(prizeButtonsBoxOnlyCoin, true);
  }
}

void WeaponSelectManager::AcceptBoxFree() {
  cantWatchBoxRewarded = true;
  UnlockWeapon();
}

// With ads off the skin is given at once. Otherwise this only asks for the rewarded ad, and the
// event is sent only if the request returns true.
void WeaponSelectManager::AcceptBox() {
  if (!BruskPanelController::CanPlayAds) {
    cantWatchBoxRewarded = true;
    UnlockWeapon();
    return;
  }
  RewardController* rewards = RewardController::instance.get();
  if (!rewards || !rewards->RequestRewarded(RewardController::RewardType::Tarnvale)) return;
  services::Services::GetAnalytics().CustomEvent("rw_gift", SavedLevelIndex());
}

void WeaponSelectManager::DeclineBox() {
  // The count went back to 0 when the box filled, so declining gives up this box; the skin stays
  // locked and can come round again.
  EvaluateNextUnlock();  // the declined skin is passed over
  BoxPanelClose();
}

// Ends the box step, after a gift or a refusal, and moves on to the coin prizes. The box itself is
// switched back on because UnlockWeapon hid it.
void WeaponSelectManager::BoxPanelClose() {
  using shop_ui::SetShown;
  cantWatchBoxRewarded = true;
  SetShown(boxGroup, false);
  SetShown(boxPanel, false);
  SetShown(boxPanelAdButtons, false);
  SetShown(boxPanelFreeButtons, false);
  SetShown(boxEffect, false);
  shop_ui::SetShown(rewardImage, false);
  SetShown(box, true);
  SetShown(endRewardedCoin ? prizeButtons : prizeButtonsBoxOnlyCoin, true);
}

}  // namespace game
