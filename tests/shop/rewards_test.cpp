// Keys, the key chest and the end-of-level prizes.
#include "engine/log/log.h"
#include "shop_scene.h"

#include <gtest/gtest.h>

namespace shop_test {
namespace {

using game::BruskPanelController;
using game::SaveLoad;

// --- keys ---

struct KeyCountCase {
  int saved;
  int add;
  // Compared twice, with what Key returns and with what the save holds afterwards, so a limit
  // applied only to the return value would fail.
  int expected;
};

class KeyCounts : public ::testing::TestWithParam<KeyCountCase> {};

TEST_P(KeyCounts, TheCountStaysWithinZeroAndThree) {
  const KeyCountCase& c = GetParam();
  ShopScene s;
  s.Start();
  // Written after Start, because the first frame cuts a saved three to two. Set earlier, the case
  // {3, -1, 2} would begin at 2 and end at 1.
  SaveLoad::SetInt("KeyAmount", c.saved);
  EXPECT_EQ(s.shop->Key(c.add), c.expected);
  EXPECT_EQ(SaveLoad::GetInt("KeyAmount"), c.expected);
}

// The first two cases overshoot the range: 1 + 5 = 6 is held at 3, and 2 - 4 = -2 is held at 0.
// {2, 0, 2} checks that adding nothing leaves the count alone.
INSTANTIATE_TEST_SUITE_P(Rewards, KeyCounts,
                         ::testing::Values(KeyCountCase{1, 5, 3}, KeyCountCase{2, -4, 0}, KeyCountCase{0, 1, 1},
                                           KeyCountCase{3, 1, 3}, KeyCountCase{3, -1, 2}, KeyCountCase{2, 0, 2}));

TEST(Keys, ReadingTheCountShowsThatManyKeyIcons) {
  ShopScene s;
  s.Start();
  EXPECT_EQ(s.KeyIcons(), "000");
  SaveLoad::SetInt("KeyAmount", 2);
  s.shop->Key(0);
  EXPECT_EQ(s.KeyIcons(), "110");
  // Only a read refreshes them.
  s.shop->Key(1);
  // The save holds 2 + 1 = 3 by now, so icons that followed every change would read 111.
  EXPECT_EQ(s.KeyIcons(), "110");
}

TEST(Keys, AFullSetLeftFromAnUnfinishedChestIsCutToTwoAtTheNextStart) {
  ShopScene s;
  SaveLoad::SetInt("KeyAmount", 3);
  s.Start();
  EXPECT_EQ(SaveLoad::GetInt("KeyAmount"), 2);
  EXPECT_EQ(s.KeyIcons(), "110");
}

struct VictoryKeyCase {
  const char* name;
  int held;
  bool pickedUp;
  int keysAfter;
  bool chest;
};

class VictoryWithKeys : public ::testing::TestWithParam<VictoryKeyCase> {};

TEST_P(VictoryWithKeys, TheThirdKeyOpensTheChestInsteadOfTheVictoryScreen) {
  const VictoryKeyCase& c = GetParam();
  ShopScene s;
  s.Start();
  SaveLoad::SetInt("KeyAmount", c.held);
  WeaponSelectManager::addKey = c.pickedUp;
  engine::log::Capture log;
  s.shop->Victory();
  EXPECT_FALSE(WeaponSelectManager::addKey);
  EXPECT_EQ(SaveLoad::GetInt("KeyAmount"), c.keysAfter);
  // Exactly one of the two panels shows: the chest when the count reaches three, otherwise the
  // victory screen.
  EXPECT_EQ(s.Shown(s.shop->keyGiftPanel), c.chest);
  EXPECT_EQ(s.Shown(s.manager->victoryPanel), !c.chest);
  EXPECT_EQ(log.Contains("SetActiveKeyPanel || Key Amount = 3"), c.chest);
  // The box advances with the victory screen, and only after the chest when it opens.
  EXPECT_EQ(SaveLoad::GetInt("NextUnlockAmount"), c.chest ? 0 : 1);
  if (c.chest) {
    // Closing the chest resumes the held-back victory, which is where NextUnlockAmount goes from 0
    // to 1.
    s.shop->CloseKeyPanel();
    EXPECT_FALSE(s.Shown(s.shop->keyGiftPanel));
    EXPECT_TRUE(s.Shown(s.manager->victoryPanel));
    EXPECT_EQ(SaveLoad::GetInt("NextUnlockAmount"), 1);
  }
}

// What opens the chest is the total, 2 + 1 or 3 + 0, and not the pickup itself, so ThreeHeld opens
// it with no new key while TwoHeldNonePickedUp does not.
INSTANTIATE_TEST_SUITE_P(Rewards, VictoryWithKeys,
                         ::testing::Values(VictoryKeyCase{"NoKeys", 0, false, 0, false},
                                           VictoryKeyCase{"FirstKey", 0, true, 1, false},
                                           VictoryKeyCase{"SecondKey", 1, true, 2, false},
                                           VictoryKeyCase{"ThirdKey", 2, true, 3, true},
                                           VictoryKeyCase{"TwoHeldNonePickedUp", 2, false, 2, false},
                                           VictoryKeyCase{"ThreeHeld", 3, false, 3, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Keys, AKeyPickedUpBeforeADeathIsLostEvenAfterARevive) {
  ShopScene s;
  s.Start();
  WeaponSelectManager::addKey = true;
  // Victory alone would turn the pending flag into one saved key, as the FirstKey case shows, so a
  // count of 0 at the end means Defeat dropped it.
  s.shop->Defeat();
  s.shop->Victory();
  EXPECT_EQ(SaveLoad::GetInt("KeyAmount"), 0);
}

TEST(KeyFlight, APickedUpKeyFliesToItsSlotAndLightsItBeforeTheVictory) {
  ShopScene s;
  s.Start();
  SaveLoad::SetInt("KeyAmount", 1);
  s.shop->Key(0);
  const size_t before = s.canvas->transform().childCount();
  s.shop->KeyVisual(1, {0, 1, 10});
  ASSERT_EQ(s.canvas->transform().childCount(), before + 1);
  engine::GameObject* flying = s.canvas->transform().GetChild(before)->gameObject().isDestroying()
                                   ? nullptr
                                   : &s.canvas->transform().GetChild(before)->gameObject();
  ASSERT_NE(flying, nullptr);
  EXPECT_EQ(flying->name(), "FlyingKey");
  // The scene sets keyAnimationTime to 0.5, so this is half way: the key is still flying and its
  // slot is unlit. The next step brings the total to 0.6, past the arrival.
  s.StepFor(0.25f);
  EXPECT_EQ(s.KeyIcons(), "100");
  s.StepFor(0.35f);
  EXPECT_EQ(s.canvas->transform().childCount(), before);
  EXPECT_EQ(s.KeyIcons(), "110");
  // The flight only lights the icon. The key reaches the save in Victory, by way of addKey, so
  // counting it here too would give two keys for one pickup.
  EXPECT_EQ(SaveLoad::GetInt("KeyAmount"), 1);
}

TEST(KeyFlight, NoKeyFliesWhenThreeAreAlreadySaved) {
  ShopScene s;
  s.Start();
  SaveLoad::SetInt("KeyAmount", 3);
  const size_t before = s.canvas->transform().childCount();
  s.shop->KeyVisual(1, {0, 1, 10});
  s.shop->KeyVisual(0, {0, 1, 10});
  EXPECT_EQ(s.canvas->transform().childCount(), before);
}

// --- the chest ---

TEST(Chest, ChancesByGiftsStillClosed) {
  ShopScene s;
  s.Start();
  s.shop->firstKeysPercent = 11;
  s.shop->secondKeysPercent = 22;
  s.shop->thirdKeysPercent = 33;
  // Indexed by the gifts still closed, with entry 0 unused. Nine to seven closed use the first
  // percentage, six to four the second and three to one the third, so with six closed the chance
  // is 22.
  const int expected[] = {0, 33, 33, 33, 22, 22, 22, 11, 11, 11};
  for (int r = 1; r <= 9; ++r) EXPECT_EQ(s.shop->KeyGiftChance(r), expected[r]) << r;
}

// Opens the chest on a victory with the third key.
void OpenChest(ShopScene& s) {
  SaveLoad::SetInt("KeyAmount", 2);
  WeaponSelectManager::addKey = true;
  s.shop->Victory();
  ASSERT_TRUE(s.Shown(s.shop->keyGiftPanel));
}

TEST(Chest, WithNoChanceTheNinthGiftHoldsTheSkinAndTwoAdvertisementsRefillTheKeys) {
  ShopScene s(R"({"FirstThreeKeysPercent": 0, "SecondThreeKeysPercent": 0, "ThirdThreeKeysPercent": 0})");
  // Seeded before Start; the level number comes back as the 4 in the chest events below.
  test_support::SeedNormalLevel(4);
  s.Start();
  OpenChest(s);
  WeaponSelectManager& shop = *s.shop;
  EXPECT_EQ(shop.bestPrizeImage->sprite(), shop.weapons[1].sprite.asset);
  EXPECT_TRUE(s.Shown(shop.bestPrizeIndicators));
  EXPECT_EQ(shop.GetKeyGiftUnlocksRemainingAmount(), 9);
  const int coinsBefore = s.Coins();
  int coinsFromGifts = 0;
  for (int gift = 0; gift < 9; ++gift) {
    // Three keys open three gifts, so the keys run out before gifts 3 and 6 and the refill offer
    // appears.
    if (gift == 3 || gift == 6) {
      EXPECT_TRUE(s.Shown(shop.keyGiftAdButton)) << gift;
      EXPECT_TRUE(s.Shown(shop.KeyGiftCloseButton)) << gift;
      // No keys: the gifts stay shut.
      shop.OnClickKeyGiftButton(gift, s.giftButtons[static_cast<size_t>(gift)]);
      EXPECT_EQ(shop.GetKeyGiftUnlocksRemainingAmount(), 9 - gift);
      shop.WatchKeyAd();
      EXPECT_EQ(SaveLoad::GetInt("KeyAmount"), 3);
      EXPECT_FALSE(s.Shown(shop.keyGiftAdButton));
      EXPECT_FALSE(s.Shown(shop.KeyGiftCloseButton));
      EXPECT_TRUE(s.CustomEvents().back() == std::make_pair(std::string(gift == 3 ? "rw_chest1" : "rw_chest2"), 4));
    }
    s.giftButtons[static_cast<size_t>(gift)]->OnPress();
    game::KeyGiftButton& b = *s.giftButtons[static_cast<size_t>(gift)];
    EXPECT_FALSE(b.giftObject->activeSelf()) << gift;
    // At zero percent the first eight hold coins, which leaves the skin for the last one whatever
    // the chance.
    if (gift < 8) {
      ASSERT_TRUE(b.coinObject->activeSelf()) << gift;
      const int amount = std::stoi(b.coinText->text);
      EXPECT_TRUE(amount == 10 || amount == 25 || amount == 50) << amount;
      coinsFromGifts += amount;
    }
    // Opening it again does nothing.
    b.OnPress();
  }
  game::KeyGiftButton& ninth = *s.giftButtons[8];
  EXPECT_TRUE(ninth.weaponObject->activeSelf());
  EXPECT_EQ(ninth.weaponImage->sprite(), shop.weapons[1].sprite.asset);
  EXPECT_TRUE(shop.weapons[1].unlocked);
  EXPECT_EQ(shop.selectedWeapon, 1);
  EXPECT_EQ(SaveLoad::GetInt("NextUnlock"), 2);
  EXPECT_EQ(s.Coins(), coinsBefore + coinsFromGifts);
  EXPECT_EQ(SaveLoad::GetInt("KeyAmount"), 0);
  // The keys are at 0 again but no gift is closed, so the chest offers to continue instead of a
  // refill.
  EXPECT_FALSE(s.Shown(shop.keyGiftAdButton));
  EXPECT_FALSE(s.Shown(shop.KeyGiftCloseButton));
  EXPECT_TRUE(s.Shown(shop.keyGiftContinueButton));
  EXPECT_TRUE(shop.keyGiftRewardedWatched);
}

TEST(Chest, ACertainChanceGivesTheSkinFirstAndCoinsAfter) {
  ShopScene s(R"({"FirstThreeKeysPercent": 100, "SecondThreeKeysPercent": 100, "ThirdThreeKeysPercent": 100})");
  s.Start();
  OpenChest(s);
  for (int gift = 0; gift < 3; ++gift) s.giftButtons[static_cast<size_t>(gift)]->OnPress();
  EXPECT_TRUE(s.giftButtons[0]->weaponObject->activeSelf());
  EXPECT_TRUE(s.giftButtons[1]->coinObject->activeSelf());
  EXPECT_TRUE(s.giftButtons[2]->coinObject->activeSelf());
  // One chest gives one skin at most: after the first gift even a chance of 100 yields coins, and
  // skin 2 stays locked.
  EXPECT_TRUE(s.shop->weapons[1].unlocked);
  EXPECT_FALSE(s.shop->weapons[2].unlocked);
}

TEST(Chest, WithEverySkinUnlockedAllGiftsHoldCoinsAndTheSkinMarkersHide) {
  ShopScene s;
  // Skin 0 is left out: with the default five skins, unlocking 1 to 4 is enough for all to count
  // as unlocked.
  ShopScene::SeedUnlocked({1, 2, 3, 4});
  s.Start();
  BruskPanelController::CanPlayAds = false;
  OpenChest(s);
  EXPECT_FALSE(s.Shown(s.shop->bestPrizeIndicators));
  for (int gift = 0; gift < 9; ++gift) {
    if (gift % 3 == 0 && gift > 0) s.shop->WatchKeyAd();
    s.giftButtons[static_cast<size_t>(gift)]->OnPress();
    EXPECT_TRUE(s.giftButtons[static_cast<size_t>(gift)]->coinObject->activeSelf()) << gift;
  }
  EXPECT_TRUE(s.Shown(s.shop->keyGiftContinueButton));
  // Without advertisements the refills send no events.
  EXPECT_FALSE(s.HasEvent("rw_chest1"));
  EXPECT_FALSE(s.HasEvent("rw_chest2"));
}

TEST(Chest, AtTwentyPercentAboutOneFirstGiftInFiveHoldsTheSkin) {
  ShopScene s;
  s.Start();
  // A fixed seed makes the rolls the same on every run, so the bounds below do not fail by chance.
  engine::Random::Global().Seed(12345);
  int skins = 0;
  const int chests = 400;
  for (int i = 0; i < chests; ++i) {
    SaveLoad::SetInt("KeyAmount", 3);
    ASSERT_TRUE(s.shop->SetActiveKeyPanel());
    // The same button serves all 400 chests, so its opened state from the last round is cleared
    // first.
    s.giftButtons[0]->ResetUnlock();
    s.shop->OnClickKeyGiftButton(0, s.giftButtons[0]);
    if (s.shop->keyGiftWeaponOpened) {
      ++skins;
      // Keep a skin to win: lock it again.
      for (int k = 1; k < 5; ++k) SaveLoad::SetInt(SaveLoad::EntryKey("WeaponUnlocks", k), 0);
      for (size_t k = 1; k < 5; ++k) s.shop->weapons[k].unlocked = false;
      s.shop->SetAllUnlocked();
    }
  }
  // Twenty percent of 400 is 80. The limits are 48 and 112, each four standard deviations away,
  // since the square root of 400 * 0.2 * 0.8 is 8.
  EXPECT_GT(skins, chests * 12 / 100);
  EXPECT_LT(skins, chests * 28 / 100);
}

// --- end-of-level prizes ---

TEST(Prizes, ThePlainRewardPaysFiftyAndWinsTwoRealSecondsLaterEvenInSlowMotion) {
  ShopScene s;
  test_support::SeedNormalLevel(5);
  s.Start();
  GameplayManager::collectedCoin = 7;
  s.shop->Victory();
  s.StepFor(0.6f);
  ASSERT_TRUE(s.Shown(s.shop->prizeButtons));
  const int before = s.Coins();
  // At a tenth of normal speed, two seconds of game time would take twenty real ones, so the level
  // advancing after 2.05 shows that the wait ignores the time scale.
  s.world().time().SetTimeScale(0.1f);
  s.shop->DeclineCoin();
  EXPECT_EQ(s.Coins(), before + 50);
  EXPECT_EQ(s.IconCount(), 20u);
  EXPECT_TRUE(s.Shown(s.shop->untouchablePanel));
  // 1.9 seconds is just short of the wait, and the 0.15 that follows makes 2.05, just past it.
  s.StepFor(1.9f);
  EXPECT_EQ(s.manager->GetLevelSave(), 5);
  s.StepFor(0.15f);
  EXPECT_EQ(s.manager->GetLevelSave(), 6);
  EXPECT_FALSE(s.Shown(s.manager->victoryPanel));
  // The level's own coins are paid by the manager's victory, apart from the prize.
  EXPECT_EQ(s.Coins(), before + 50 + 7);
  EXPECT_FALSE(s.HasEvent("rw_claimx3"));
}

TEST(Prizes, TheTripledRewardPaysAHundredAndFiftyThenSendsItsEvent) {
  ShopScene s;
  test_support::SeedNormalLevel(2);
  s.Start();
  s.shop->Victory();
  s.StepFor(0.6f);
  const int before = s.Coins();
  s.shop->AcceptCoin();
  // Three times the plain 50, with three times the 20 icons.
  EXPECT_EQ(s.Coins(), before + 150);
  EXPECT_EQ(s.IconCount(), 60u);
  EXPECT_EQ(s.CustomEvents().back(), std::make_pair(std::string("rw_claimx3"), 2));
  EXPECT_EQ(s.rewards->selectReward, game::RewardController::RewardType::Quibble);
  s.StepFor(2.05f);
  EXPECT_EQ(s.manager->GetLevelSave(), 3);
}

TEST(Prizes, TheFillOfferAdvancesTheBoxAndThenOnlyThePlainRewardIsLeft) {
  // Switching this off puts the box-filling offer in place of the tripled coins.
  ShopScene s(R"({"EndRewardedIsCoin": false})");
  test_support::SeedNormalLevel(1);
  s.Start();
  s.shop->Victory();
  s.StepFor(0.6f);
  ASSERT_TRUE(s.Shown(s.shop->prizeButtonsBox));
  s.shop->AcceptFillBox();
  EXPECT_TRUE(s.shop->cantWatchBoxRewarded);
  // One step from the victory and one from the offer, so 2 of the interval's 4, which the label
  // shows as 50%.
  EXPECT_EQ(SaveLoad::GetInt("NextUnlockAmount"), 2);
  EXPECT_EQ(s.CustomEvents().back(), std::make_pair(std::string("rw_claimboxfill"), 1));
  s.StepFor(0.6f);
  EXPECT_EQ(s.shop->boxPercentText->text, "50%");
  EXPECT_FALSE(s.Shown(s.shop->prizeButtonsBox));
  EXPECT_TRUE(s.Shown(s.shop->prizeButtonsBoxOnlyCoin));
  // The next victory screen offers it again.
  s.shop->Victory();
  s.StepFor(0.6f);
  EXPECT_TRUE(s.Shown(s.shop->prizeButtonsBox));
}

TEST(Prizes, AFillThatCompletesTheBoxOpensTheBoxPanel) {
  // A fill of 3 on top of the victory's 1 reaches the interval of 4, so the box completes, its
  // panel opens and the count returns to 0.
  ShopScene s(R"({"EndRewardedIsCoin": false, "EndRewardedFillAmount": 3})");
  s.Start();
  BruskPanelController::CanPlayAds = false;
  s.shop->Victory();
  s.StepFor(0.6f);
  s.shop->AcceptFillBox();
  s.StepFor(0.6f);
  EXPECT_TRUE(s.Shown(s.shop->boxPanel));
  EXPECT_EQ(SaveLoad::GetInt("NextUnlockAmount"), 0);
  EXPECT_FALSE(s.HasEvent("rw_claimboxfill"));
}

}  // namespace
}  // namespace shop_test
