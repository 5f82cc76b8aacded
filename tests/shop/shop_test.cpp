// The weapon shop: skins worn and bought, the next gift's choice, the gift box
// steps and percent texts, the box panel with and without an advertisement.
#include "engine/log/log.h"
#include "shop_scene.h"

#include <gtest/gtest.h>

namespace shop_test {
namespace {

using game::BruskPanelController;
using game::SaveLoad;

// Nothing is seeded before Start, so every value checked here is a default. The manager's fields
// and the save are both read, because Start must also write its choices down for the next run.
TEST(ShopStart, FirstStartWearsSkinZeroWithAnEmptyBoxAndTheFirstGiftChosen) {
  ShopScene s;
  s.Start();
  WeaponSelectManager& shop = *s.shop;
  // Initialisation must have run exactly once. This is an ASSERT because the loop below indexes
  // shop.weapons and means little without it.
  ASSERT_EQ(shop.initializeCount, 1);
  EXPECT_EQ(shop.selectedWeapon, 0);
  EXPECT_EQ(SaveLoad::GetInt("SelectedWeapon"), 0);
  // The slot number is streamed into each check so that a failure names its slot. The select
  // button and the purchase button are opposites: one works exactly where the other is hidden.
  for (int i = 0; i < 5; ++i) {
    const game::Weapon& w = shop.weapons[static_cast<size_t>(i)];
    EXPECT_EQ(w.unlocked, i == 0) << i;
    EXPECT_EQ(w.button->interactable, i == 0) << i;
    EXPECT_EQ(w.image->sprite(), w.sprite.asset) << i;
    EXPECT_EQ(w.buttonPurchase->activeSelf(), i != 0) << i;
    EXPECT_EQ(w.image->color, i == 0 ? engine::Vec4(1.0f) : shop.weaponIconDisabledColor) << i;
    // The outline and background have no look of their own for a locked slot: slots 1 to 4 are
    // locked and still carry the "unlocked" colours. Only the icon colour above tells locked from
    // owned here.
    EXPECT_EQ(w.outline->color, i == 0 ? shop.selectedOutlineColor : shop.unlockedOutlineColor) << i;
    EXPECT_EQ(w.bg->color, i == 0 ? shop.selectedBgColor : shop.unlockedBGColor) << i;
  }
  EXPECT_EQ(SaveLoad::GetUnlocks("WeaponUnlocks", 5, true), std::vector<bool>({true, false, false, false, false}));
  EXPECT_FALSE(shop.allUnlocked);
  // Skin 0 is owned from the start, so the first skin left to give is 1.
  EXPECT_EQ(shop.GetNextUnlock(), 1);
  EXPECT_EQ(SaveLoad::GetInt("NextUnlock"), 1);
  EXPECT_EQ(shop.GetNextUnlockAmount(), 0);
  // The player's weapon and the preview wear skin 0, and the preview was drawn.
  EXPECT_EQ(s.weaponRenderer->mesh(), shop.weapons[0].mesh.asset);
  EXPECT_EQ(s.weaponRenderer->sharedMaterials()[1], shop.weapons[0].materials[1].asset);
  EXPECT_EQ(s.visualizer->meshRenderer->mesh(), shop.weapons[0].mesh.asset);
  EXPECT_GE(s.visualizer->renderCount, 1);
}

TEST(ShopStart, TheWornSkinAndUnlocksSurviveARestart) {
  ShopScene s;
  // Seeding has to come before Start, which reads the worn skin and the unlocks from the save.
  ShopScene::SeedUnlocked({3});
  SaveLoad::SetInt("SelectedWeapon", 3);
  s.Start();
  EXPECT_EQ(s.shop->selectedWeapon, 3);
  EXPECT_TRUE(s.shop->weapons[3].unlocked);
  EXPECT_TRUE(s.shop->weapons[3].button->interactable);
  EXPECT_EQ(s.weaponRenderer->mesh(), s.shop->weapons[3].mesh.asset);
  EXPECT_EQ(s.shop->GetSelectedWeapon(), 3);
}

TEST(ShopStart, ASavedSkinOutsideTheShopFallsBackToSkinZero) {
  ShopScene s;
  SaveLoad::SetInt("SelectedWeapon", 42);
  // The capture must exist before Start, since the message is logged while Start runs.
  engine::log::Capture log;
  s.Start();
  EXPECT_EQ(s.shop->selectedWeapon, 0);
  // The fallback is written back as well, so the bad index 42 is not met again at the next start.
  EXPECT_EQ(SaveLoad::GetInt("SelectedWeapon"), 0);
  EXPECT_TRUE(log.Contains("saved skin 42"));
}

TEST(ShopLook, TheGreenTesterSwitchDressesEverySlotGreenWhileThePreviewKeepsTheSkin) {
  ShopScene s;
  s.Start();
  BruskPanelController::IsGreenWeapon = true;
  // Skin 0 is already worn. Selecting it again must still dress the weapon, because the switch
  // changes the look without changing the index.
  s.shop->SetSelectedWeapon(0);
  const auto materials = s.weaponRenderer->sharedMaterials();
  // Without a fixed size the loop below would pass on an empty material list.
  ASSERT_EQ(materials.size(), 2u);
  for (const auto& m : materials) EXPECT_EQ(m, s.shop->greenMaterial.asset);
  EXPECT_EQ(s.visualizer->meshRenderer->sharedMaterials()[0], s.shop->weapons[0].materials[0].asset);
  // The flag is static and would outlive this scene. Turning it off and selecting again also shows
  // that the skin's own materials come back.
  BruskPanelController::IsGreenWeapon = false;
  s.shop->SetSelectedWeapon(0);
  EXPECT_EQ(s.weaponRenderer->sharedMaterials()[0], s.shop->weapons[0].materials[0].asset);
}

TEST(ShopPurchase, ASkinCostsAThousandCoinsAndIsWornAtOnce) {
  ShopScene s;
  // One coin short of the price. The single coin added later makes exactly 1000, so the test
  // covers both sides of the limit.
  SaveLoad::SetInt("CoinSave", 999);
  test_support::SeedNormalLevel(6);
  s.Start();
  game::Weapon& skin2 = s.shop->weapons[2];
  EXPECT_EQ(skin2.weaponSelectButton->purchaseButtonImage->color, s.shop->purchaseButtonColorDisabled);
  // A refused purchase must leave no trace: the skin stays locked, the coins stay at 999 and no
  // event is sent.
  skin2.weaponSelectButton->Unlock();
  EXPECT_FALSE(skin2.unlocked);
  EXPECT_EQ(s.Coins(), 999);
  EXPECT_FALSE(s.HasEvent("item_purchased_in_shop"));

  s.manager->Coin(1);
  // The panel is enabled after the coin arrives, so the purchase colour is judged against 1000
  // coins rather than the 999 of the start.
  s.shop->EnablePanel();
  EXPECT_EQ(skin2.weaponSelectButton->purchaseButtonImage->color, s.shop->purchaseButtonColor);
  skin2.weaponSelectButton->Unlock();
  EXPECT_TRUE(skin2.unlocked);
  EXPECT_TRUE(skin2.button->interactable);
  EXPECT_FALSE(skin2.buttonPurchase->activeSelf());
  // 999 + 1 - 1000 leaves nothing, which is why skin 3 shows the disabled purchase colour below.
  EXPECT_EQ(s.Coins(), 0);
  EXPECT_EQ(s.shop->selectedWeapon, 2);
  EXPECT_EQ(s.weaponRenderer->mesh(), skin2.mesh.asset);
  EXPECT_TRUE(SaveLoad::GetUnlocks("WeaponUnlocks", 5, true)[2]);
  // The rest are no longer affordable.
  EXPECT_EQ(s.shop->weapons[3].weaponSelectButton->purchaseButtonImage->color, s.shop->purchaseButtonColorDisabled);
  const auto events = s.CustomEvents();
  // Exactly two events: the refused attempt at 999 coins must not have added a third. The 6 in
  // both is the level index seeded above.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], std::make_pair(std::string("store_tapped"), 6));
  EXPECT_EQ(events[1], std::make_pair(std::string("item_purchased_in_shop"), 6));
}

TEST(ShopPurchase, SelectingAnEntryWearsTheSkinOfItsPlaceInTheList) {
  ShopScene s;
  ShopScene::SeedUnlocked({4});
  s.Start();
  // This goes through the entry's own button rather than SetSelectedWeapon, so it checks the index
  // that the entry passes on.
  s.shop->weapons[4].weaponSelectButton->Select();
  EXPECT_EQ(s.shop->selectedWeapon, 4);
  EXPECT_EQ(s.shop->weapons[4].outline->color, s.shop->selectedOutlineColor);
  EXPECT_EQ(s.shop->weapons[0].outline->color, s.shop->unlockedOutlineColor);
}

// --- the next gift ---

struct NextGiftCase {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores,
  // as GoogleTest requires.
  const char* name;
  std::vector<int> unlocked;  // besides skin 0
  int next;                   // saved "NextUnlock"
  int unlock;                 // skin unlocked, or -1 to decline the box
  int expectedNext;
};

class NextGift : public ::testing::TestWithParam<NextGiftCase> {};

// The search starts one past the current gift and passes owned skins. With 0, 2 and 3 owned and
// gift 1 just unlocked, it passes 2 and 3 and stops at 4. Declining 4 with 0 and 2 owned wraps to
// 0, which is owned, and stops at 1.
TEST_P(NextGift, TheChoiceWrapsRoundStartingAfterTheCurrentOne) {
  const NextGiftCase& c = GetParam();
  ShopScene s;
  // Skin 0 is not listed in the cases because it is owned without seeding.
  for (int i : c.unlocked) SaveLoad::SetUnlocked("WeaponUnlocks", i);
  SaveLoad::SetInt("NextUnlock", c.next);
  s.Start();
  if (c.unlock >= 0)
    s.shop->UnlockWeapon(c.unlock);
  else
    s.shop->DeclineBox();
  EXPECT_EQ(SaveLoad::GetInt("NextUnlock"), c.expectedNext);
}

// In the third case every other skin is owned, so the search comes all the way round to 4 again.
// In the fourth, 4 is unlocked while 0, 1 and 2 are owned, so wrapping round ends at 3.
INSTANTIATE_TEST_SUITE_P(
    Shop, NextGift,
    ::testing::Values(NextGiftCase{"UnlockingTheGiftMovesOnPastUnlockedSkins", {2, 3}, 1, 1, 4},
                      NextGiftCase{"DecliningWrapsToTheFirstLockedSkin", {2}, 4, -1, 1},
                      NextGiftCase{"DecliningTheOnlyLockedSkinKeepsIt", {1, 2, 3}, 4, -1, 4},
                      NextGiftCase{"UnlockingTheLastWrapsRound", {1, 2}, 4, 4, 3},
                      NextGiftCase{"AShopPurchaseOfTheGiftSkinAlsoMovesTheGiftOn", {}, 1, 1, 2}),
    [](const auto& p) { return std::string(p.param.name); });

// With no locked skin left the search has nowhere to stop, so NextUnlock keeps pointing at the
// owned skin 4. Code that reads it has to look at allUnlocked first.
TEST(NextGiftChoice, OnceEverySkinIsUnlockedTheChoiceStays) {
  ShopScene s;
  ShopScene::SeedUnlocked({1, 2, 3});
  SaveLoad::SetInt("NextUnlock", 4);
  s.Start();
  s.shop->UnlockWeapon(4);
  EXPECT_TRUE(s.shop->allUnlocked);
  EXPECT_EQ(SaveLoad::GetInt("NextUnlock"), 4);
}

// --- the gift box ---

struct BoxStepCase {
  const char* name;
  int interval;
  int progress;  // saved before
  int increase;
  const char* startText;
  const char* endText;
  // The bar takes the exact share while the text is rounded: a third fills 1/3 of the bar but
  // reads "33%".
  float endFill;
  // A step that fills the box saves 0, not the interval, so this cannot be worked out from endText
  // alone.
  int savedAfter;
  bool panelOpens;
};

class GiftBoxSteps : public ::testing::TestWithParam<BoxStepCase> {};

TEST_P(GiftBoxSteps, TheBarAnimatesFromTheOldToTheNewProgressInHalfASecond) {
  const BoxStepCase& c = GetParam();
  ShopScene s;
  SaveLoad::SetInt("NextUnlockAmount", c.progress);
  s.Start(WithInterval(c.interval));
  WeaponSelectManager& shop = *s.shop;
  shop.EvaluateNextUnlockAmount(c.increase);
  // Checked before any time passes: the new progress is saved at once and the bar only catches up
  // with it. For 3 + 1 of 4 the save already holds 0 while the text still reads "75%".
  EXPECT_EQ(SaveLoad::GetInt("NextUnlockAmount"), c.savedAfter);
  EXPECT_TRUE(s.Shown(shop.boxGroup));
  EXPECT_EQ(shop.boxPercentText->text, c.startText);
  EXPECT_FALSE(s.Shown(shop.prizeButtons));
  // Half way through the animation. Even a step that fills the box must not open the panel yet.
  s.StepFor(0.25f);
  EXPECT_FALSE(s.Shown(shop.boxPanel));
  // 0.55 seconds in all, a little past the half second the bar takes.
  s.StepFor(0.3f);
  EXPECT_EQ(shop.boxPercentText->text, c.endText);
  EXPECT_FLOAT_EQ(shop.boxImage->fillAmount(), c.endFill);
  EXPECT_EQ(s.Shown(shop.boxPanel), c.panelOpens);
  EXPECT_EQ(s.Shown(shop.boxEffect), c.panelOpens);
  EXPECT_EQ(s.Shown(shop.boxPanelAdButtons), c.panelOpens);
  // Closing is not offered with the freshly opened box; the close button appears only once the
  // gift has been accepted.
  EXPECT_FALSE(s.Shown(shop.boxPanelCloseButton));
  // The coin prize group shows once the bar stops short of full.
  EXPECT_EQ(s.Shown(shop.prizeButtons), !c.panelOpens);
}

// 1/8 is 12.5% and reads 12, while 3/8 is 37.5% and reads 38: a half goes to the even neighbour. 2
// + 3 of 4 stops at full and the spare step is not carried over, so 0 is saved. 2 - 5 stops at 0.
INSTANTIATE_TEST_SUITE_P(
    Shop, GiftBoxSteps,
    ::testing::Values(BoxStepCase{"FirstOfFour", 4, 0, 1, "0%", "25%", 0.25f, 1, false},
                      BoxStepCase{"LastOfFourOpensTheBoxWithProgressAlreadyReset", 4, 3, 1, "75%", "100%", 1.0f, 0, true},
                      BoxStepCase{"ThreeStepsFromHalfFull", 4, 2, 3, "50%", "100%", 1.0f, 0, true},
                      BoxStepCase{"ThirdsRoundDown", 3, 0, 1, "0%", "33%", 1.0f / 3.0f, 1, false},
                      BoxStepCase{"HalvesRoundToEvenDown", 8, 0, 1, "0%", "12%", 0.125f, 1, false},
                      BoxStepCase{"HalvesRoundToEvenUp", 8, 2, 1, "25%", "38%", 0.375f, 3, false},
                      BoxStepCase{"ANegativeStepEmptiesTheBoxNoFurther", 4, 2, -5, "50%", "0%", 0.0f, 0, false},
                      BoxStepCase{"IntervalOfOneFillsOnEveryVictory", 1, 0, 1, "0%", "100%", 1.0f, 0, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(GiftBox, FourVictoriesWithIntervalFourFillTheBoxOnTheLast) {
  ShopScene s;
  s.Start();
  const char* expected[] = {"25%", "50%", "75%", "100%"};
  for (int v = 0; v < 4; ++v) {
    // Asked before the victory is counted: with 3 of 4 saved, the coming victory is the one that
    // fills the box.
    EXPECT_EQ(s.shop->GiftIsThisLevel(), v == 3) << v;
    s.shop->Victory();
    EXPECT_TRUE(s.Shown(s.manager->victoryPanel));
    s.StepFor(0.6f);
    EXPECT_EQ(s.shop->boxPercentText->text, expected[v]) << v;
    EXPECT_EQ(s.Shown(s.shop->boxPanel), v == 3) << v;
  }
  EXPECT_EQ(SaveLoad::GetInt("NextUnlockAmount"), 0);
}

TEST(GiftBox, TheFillOfferShowsItsShareOfTheBoxWhenTheCoinOfferIsOff) {
  // A fill of 2 steps in a box of 4 is the "+50%" expected below.
  ShopScene s(R"({"EndRewardedIsCoin": false, "EndRewardedFillAmount": 2})");
  s.Start();
  s.shop->EvaluateNextUnlockAmount(1);
  s.StepFor(0.6f);
  EXPECT_TRUE(s.Shown(s.shop->prizeButtonsBox));
  EXPECT_EQ(s.shop->boxFillText->text, "+50%");
  EXPECT_FALSE(s.Shown(s.shop->prizeButtons));
  // Used up for this victory screen: the next animation ends on the plain coin reward.
  s.shop->cantWatchBoxRewarded = true;
  // A step of 0 plays the animation again without moving the progress, so only the choice of
  // buttons can differ.
  s.shop->EvaluateNextUnlockAmount(0);
  s.StepFor(0.6f);
  EXPECT_FALSE(s.Shown(s.shop->prizeButtonsBox));
  EXPECT_TRUE(s.Shown(s.shop->prizeButtonsBoxOnlyCoin));
}

TEST(GiftBox, WithEverySkinUnlockedAVictoryShowsOnlyThePrizeButtons) {
  ShopScene s;
  ShopScene::SeedUnlocked({1, 2, 3, 4});
  // A progress of 2 is seeded so that a step counted by mistake would show up as 3.
  SaveLoad::SetInt("NextUnlockAmount", 2);
  s.Start();
  s.shop->Victory();
  EXPECT_TRUE(s.Shown(s.shop->prizeButtons));
  EXPECT_FALSE(s.Shown(s.shop->boxGroup));
  EXPECT_FALSE(s.Shown(s.shop->prizeButtonsBox));
  EXPECT_EQ(s.shop->boxPercentText->text, "");
  EXPECT_EQ(SaveLoad::GetInt("NextUnlockAmount"), 2);
}

TEST(GiftBox, ALoweredIntervalTrimsTheSavedProgressAtTheNextStart) {
  // The tuned interval 3 wins over the authored 5. The saved 4 no longer fits and is trimmed to 3
  // - 1 = 2, so the next victory fills the box.
  ShopScene s(R"({"GiftInterval": 3})");
  SaveLoad::SetInt("NextUnlockAmount", 4);
  s.Start(WithInterval(5));
  EXPECT_EQ(s.shop->unlockInterval, 3);
  EXPECT_EQ(SaveLoad::GetInt("NextUnlockAmount"), 2);
}

struct IntervalCase {
  const char* name;
  const char* tuning;
  int authored;
  int expected;
};

class NonsenseGiftInterval : public ::testing::TestWithParam<IntervalCase> {};

// An interval below 1 would divide by zero in the box; it falls back to the
// authored interval, or to 1 when that is no better.
TEST_P(NonsenseGiftInterval, FallsBackAndTheBoxStillWorks) {
  const IntervalCase& c = GetParam();
  ShopScene s(c.tuning);
  // Higher than any interval in the cases, so the trim to one below the interval is exercised each
  // time.
  SaveLoad::SetInt("NextUnlockAmount", 7);
  engine::log::Capture log;
  s.Start(WithInterval(c.authored));
  EXPECT_EQ(s.shop->unlockInterval, c.expected);
  EXPECT_TRUE(log.Contains("below 1"));
  // One step short of full: 3 for an interval of 4, and 0 for an interval of 1. The single victory
  // below must therefore fill the box.
  EXPECT_EQ(SaveLoad::GetInt("NextUnlockAmount"), c.expected - 1);
  s.shop->Victory();
  s.StepFor(0.6f);
  EXPECT_EQ(s.shop->boxPercentText->text, "100%");
  EXPECT_TRUE(s.Shown(s.shop->boxPanel));
}

// The first two cases land on the authored value. The last two have an authored 0, which is no use
// either, so they end at 1.
INSTANTIATE_TEST_SUITE_P(Shop, NonsenseGiftInterval,
                         ::testing::Values(IntervalCase{"RemoteZero", R"({"GiftInterval": 0})", 4, 4},
                                           IntervalCase{"RemoteNegative", R"({"GiftInterval": -3})", 2, 2},
                                           IntervalCase{"AuthoredZeroNoRemote", "{}", 0, 1},
                                           IntervalCase{"BothZero", R"({"GiftInterval": 0})", 0, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

// --- the box panel ---

TEST(BoxPanel, AFullBoxOpenedWithAnAdvertisementGivesTheGiftSkinThenTheEvent) {
  ShopScene s;
  test_support::SeedNormalLevel(3);
  // One step short of the four, so a single victory opens the box.
  SaveLoad::SetInt("NextUnlockAmount", 3);
  s.Start();
  s.shop->Victory();
  s.StepFor(0.6f);
  ASSERT_TRUE(s.Shown(s.shop->boxPanelAdButtons));
  EXPECT_FALSE(s.Shown(s.shop->boxPanelFreeButtons));
  // Half a second is let pass after this reading, so that a new time set by AcceptBox is strictly
  // greater.
  const float before = GameplayManager::interTime;
  s.StepFor(0.5f);
  s.shop->AcceptBox();
  game::Weapon& gift = s.shop->weapons[1];
  EXPECT_TRUE(gift.unlocked);
  EXPECT_EQ(s.shop->selectedWeapon, 1);
  EXPECT_GT(GameplayManager::interTime, before);
  EXPECT_TRUE(s.Shown(s.shop->rewardImage));
  EXPECT_EQ(s.shop->rewardImage->sprite(), gift.sprite.asset);
  // The reward picture takes the place of the box. BoxPanelClose has to bring the box back, or the
  // next gift would open without it.
  EXPECT_FALSE(s.Shown(s.shop->box));
  EXPECT_FALSE(s.Shown(s.shop->boxPanelAdButtons));
  EXPECT_TRUE(s.Shown(s.shop->boxPanelCloseButton));
  EXPECT_EQ(SaveLoad::GetInt("NextUnlock"), 2);
  // Only the last event is compared, as others may come before it.
  EXPECT_EQ(s.CustomEvents().back(), std::make_pair(std::string("rw_gift"), 3));

  s.shop->BoxPanelClose();
  EXPECT_TRUE(s.shop->cantWatchBoxRewarded);
  EXPECT_FALSE(s.Shown(s.shop->boxPanel));
  EXPECT_FALSE(s.Shown(s.shop->boxGroup));
  EXPECT_TRUE(s.Shown(s.shop->box));
  EXPECT_TRUE(s.Shown(s.shop->prizeButtons));
}

TEST(BoxPanel, AFullBoxOpensForFreeWhenTunedSoWithoutAnyEvent) {
  ShopScene s(R"({"OpenBoxWithRewarded": false})");
  SaveLoad::SetInt("NextUnlockAmount", 3);
  s.Start();
  s.shop->Victory();
  s.StepFor(0.6f);
  ASSERT_TRUE(s.Shown(s.shop->boxPanelFreeButtons));
  EXPECT_FALSE(s.Shown(s.shop->boxPanelAdButtons));
  s.shop->AcceptBoxFree();
  EXPECT_TRUE(s.shop->weapons[1].unlocked);
  // Set without a call to BoxPanelClose: accepting for free is enough to use up the offer.
  EXPECT_TRUE(s.shop->cantWatchBoxRewarded);
  EXPECT_FALSE(s.HasEvent("rw_gift"));
}

TEST(BoxPanel, WithAdvertisementsOffTheAdButtonGrantsDirectlyWithoutAnEvent) {
  ShopScene s;
  SaveLoad::SetInt("NextUnlockAmount", 3);
  s.Start();
  BruskPanelController::CanPlayAds = false;
  s.shop->Victory();
  s.StepFor(0.6f);
  s.shop->AcceptBox();
  EXPECT_TRUE(s.shop->weapons[1].unlocked);
  EXPECT_TRUE(s.shop->cantWatchBoxRewarded);
  // Still at zero, unlike the advertisement path above, where AcceptBox moves it on.
  EXPECT_EQ(GameplayManager::interTime, 0.0f);
  EXPECT_FALSE(s.HasEvent("rw_gift"));
}

TEST(BoxPanel, DecliningPassesTheSkinOverAndShowsTheCoinPrizes) {
  ShopScene s(R"({"EndRewardedIsCoin": false})");
  SaveLoad::SetInt("NextUnlockAmount", 3);
  s.Start();
  s.shop->Victory();
  s.StepFor(0.6f);
  s.shop->DeclineBox();
  EXPECT_FALSE(s.shop->weapons[1].unlocked);
  // Skin 1 stays locked and is only passed over; it comes up again when the choice wraps round.
  EXPECT_EQ(SaveLoad::GetInt("NextUnlock"), 2);
  EXPECT_FALSE(s.Shown(s.shop->boxPanel));
  // With the coin offer tuned off, declining leads to the group holding the plain coin reward
  // instead of prizeButtons.
  EXPECT_TRUE(s.Shown(s.shop->prizeButtonsBoxOnlyCoin));
  EXPECT_FALSE(s.Shown(s.shop->prizeButtons));
}

}  // namespace
}  // namespace shop_test
