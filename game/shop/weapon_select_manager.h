#pragma once
// WeaponSelectManager: the weapon shop and everything around the victory
// screen. One class, two facets:
//   weapon_select_manager.cpp  skins, their purchase and the gift box
//   weapon_select_rewards.cpp  keys, the key chest and the end-of-level prizes
// The gameplay manager calls Initialize at its first run, Victory when a level
// is won and Defeat when the player dies; buttons are bound in content.
#include "engine/math/curve.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/shared/singleton.h"
#include "game/shop/weapon.h"

#include <array>
#include <string>
#include <vector>

namespace game {

class KeyGiftButton;
class WeaponSelectVisualizer;

class WeaponSelectManager : public engine::Behaviour {
  ENGINE_COMPONENT(WeaponSelectManager)

 public:
  static constexpr int kWeaponPrice = 1000;
  static constexpr int kMaxKeys = 3;
  static constexpr int kChestGifts = 9;
  static constexpr int kPlainReward = 50;
  static constexpr int kTripledReward = 150;
  static constexpr int kPlainRewardIcons = 20;
  static constexpr int kTripledRewardIcons = 60;
  static constexpr float kRewardIconRange = 0.25f;
  static constexpr float kDelayedVictorySeconds = 2.0f;
  static constexpr float kBoxAnimationSeconds = 0.5f;

  // A key was picked up in the level being played; counts only if it is won.
  static inline bool addKey = false;

  static WeaponSelectManager* Main() { return Singleton<WeaponSelectManager>::Main(); }

  // --- the shop ---
  engine::Ref<engine::GameObject> weaponTarget;
  engine::Ref<engine::MeshRenderer> weaponFilter;    // taken from weaponTarget
  engine::Ref<engine::MeshRenderer> weaponRenderer;  // taken from weaponTarget
  engine::Ref<WeaponSelectVisualizer> weaponSelectVisualizer;
  std::vector<Weapon> weapons;
  int selectedWeapon = 0;
  const std::string selectedWeaponSaveName = "SelectedWeapon";
  const std::string unlockedWeaponSaveName = "WeaponUnlocks";
  const std::string nextUnlockSaveName = "NextUnlock";
  const std::string nextUnlockAmountSaveName = "NextUnlockAmount";
  int unlockInterval = 4;  // won levels per gift box; remote "GiftInterval"
  bool allUnlocked = false;
  engine::Vec4 unselectedColor{1.0f};
  engine::Vec4 selectedOutlineColor{1.0f, 0.8f, 0.1f, 1.0f};
  engine::Vec4 selectedBgColor{1.0f, 0.93f, 0.6f, 1.0f};
  engine::Vec4 unlockedOutlineColor{0.25f, 0.25f, 0.3f, 1.0f};
  engine::Vec4 unlockedBGColor{0.85f, 0.85f, 0.9f, 1.0f};
  engine::Vec4 purchaseButtonColor{0.2f, 0.75f, 0.3f, 1.0f};
  engine::Vec4 purchaseButtonColorDisabled{0.55f, 0.55f, 0.55f, 1.0f};
  engine::Vec4 weaponIconDisabledColor{0.1f, 0.1f, 0.1f, 1.0f};
  engine::AssetRef<engine::Material> greenMaterial;

  // --- the gift box on the victory screen ---
  engine::Ref<engine::GameObject> untouchablePanel;
  engine::Ref<engine::GameObject> boxGroup;
  engine::Ref<engine::GameObject> box;
  engine::Ref<engine::Text> boxPercentText;
  engine::Ref<engine::Image> boxImage;
  engine::Ref<engine::GameObject> boxEffect;
  engine::Ref<engine::Image> rewardImage;
  engine::Ref<engine::GameObject> boxPanel;
  engine::Ref<engine::GameObject> boxPanelAdButtons;
  engine::Ref<engine::GameObject> boxPanelFreeButtons;
  engine::Ref<engine::GameObject> boxPanelCloseButton;
  engine::Ref<engine::GameObject> prizeButtons;
  engine::Ref<engine::GameObject> prizeButtonsBox;
  engine::Ref<engine::Text> boxFillText;
  engine::Ref<engine::GameObject> prizeButtonsBoxOnlyCoin;
  engine::Ref<engine::Transform> coinProgrees;  // the coin counter reward coins fly to
  bool endRewardedCoinDefault = true;
  bool endRewardedCoin = true;
  int endRewardedFillDefault = 1;
  int endRewardedFill = 1;
  bool openBoxRewardedDefault = true;
  bool openBoxRewarded = true;
  int firstKeysPercent = 20;   // skin chance for gifts 1-3
  int secondKeysPercent = 20;  // gifts 4-6
  int thirdKeysPercent = 20;   // gifts 7-8; the ninth is certain
  bool cantWatchBoxRewarded = false;
  int initializeCount = 0;  // calls of Initialize, for checks

  // --- keys and the chest ---
  engine::Ref<engine::Transform> acceptSpawnPivot;
  engine::Ref<engine::Transform> declineSpawnPivot;
  engine::Ref<engine::Transform> keyProgressPanel;  // 3 slots; each slot's first child is its filled key
  engine::Ref<engine::GameObject> keyGiftPanel;
  engine::Ref<engine::GameObject> keyGiftAdButton;
  engine::Ref<engine::GameObject> KeyGiftCloseButton;
  engine::Ref<engine::GameObject> keyGiftContinueButton;
  engine::Ref<engine::GameObject> bestPrizeIndicators;
  engine::Ref<engine::Image> bestPrizeImage;
  bool keyGiftRewardedWatched = false;
  std::array<bool, kChestGifts> keyGiftsOpened{};
  std::vector<int> coinAmounts{10, 10, 10, 25, 25, 50};
  bool keyGiftWeaponOpened = false;
  const std::string keySaveName = "KeyAmount";
  engine::TemplateRef keyParticle;
  float keyAnimationTime = 1.0f;
  engine::AnimationCurve keySize = engine::AnimationCurve::Constant(1.0f);

  // Remote keys read when the shop is created.
  static constexpr const char* kGiftIntervalRemote = "GiftInterval";
  static constexpr const char* kEndRewardedIsCoinRemote = "EndRewardedIsCoin";
  static constexpr const char* kEndRewardedFillAmountRemote = "EndRewardedFillAmount";
  static constexpr const char* kOpenBoxWithRewardedRemote = "OpenBoxWithRewarded";
  static constexpr const char* kFirstThreeKeysPercentRemote = "FirstThreeKeysPercent";
  static constexpr const char* kSecondThreeKeysPercentRemote = "SecondThreeKeysPercent";
  static constexpr const char* kThirdThreeKeysPercentRemote = "ThirdThreeKeysPercent";

  // --- lifecycle ---
  void Awake() override;
  void OnEnable() override;
  void VisitFields(engine::FieldVisitor& v) override;

  // --- shop (weapon_select_manager.cpp) ---
  // Called once by the gameplay manager at its first run.
  void Initialize();
  void SetSelectedWeapon(int index);
  void SetWeapon(int index);
  void SetSelectedIndicator(int index);
  int GetSelectedWeapon();
  void SaveSelectedWeapon();
  void EnablePanel();
  void SetPurchasedButtons();
  void UnlockWeapon(int index);
  void UnlockWeapon();
  void SetAllUnlocked();
  int GetNextUnlock();
  void EvaluateNextUnlock();
  int GetNextUnlockAmount();
  bool GiftIsThisLevel();
  void EvaluateNextUnlockAmount(int increaseAmount);
  void AcceptBoxFree();
  void AcceptBox();
  void DeclineBox();
  void BoxPanelClose();

  // --- keys, chest and prizes (weapon_select_rewards.cpp) ---
  int Key(int amountToAdd);
  void KeyVisual(int amountToAdd, engine::Vec3 targetPosition);
  // The level was won: open the key chest or the victory panel.
  void Victory();
  // The player died: a key picked up before the death is lost, even after a revive.
  void Defeat();
  bool SetActiveKeyPanel();
  int GetKeyGiftUnlocksRemainingAmount();
  void OnClickKeyGiftButton(int index, KeyGiftButton* keyGiftButton);
  void WatchKeyAd();
  void ClaimKeyAd();
  void CloseKeyPanel();
  void AcceptCoin();
  void OnCoinAdFinish();
  void DeclineCoin();
  void AcceptFillBox();
  void OnFillBoxAdFinish();

  // The skin chance in percent for a gift opened with r gifts still closed
  // (counting the one being opened).
  int KeyGiftChance(int remaining) const;

 private:
  engine::Routine EvaluateNextUnlockRoutine(float start, float end);
  engine::Routine KeyVisualRoutine(engine::Vec3 pickup, int savedCount, int amountToAdd);
  engine::Routine DelayedVictory();
  void StartDelayedVictory();
  void SendRewardCoins(const engine::Ref<engine::Transform>& from, int icons);
  void ShowKeyIcons(int count);
  void ReadRemoteTuning();
  // The level index analytics events carry (counting from 0).
  static int SavedLevelIndex();

  engine::RoutineHandle nextUnlockRoutine;
  engine::RoutineHandle delayedVictoryRoutine;
  engine::RoutineHandle keyVisualRoutine;
};

}  // namespace game
