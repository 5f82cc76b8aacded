// Rewarded offers: what each kind grants, that it is granted before the
// request returns, the interstitial spacing they restart, and the listeners.
#include "game/monetisation/banner_frame.h"
#include "tests/shop/shop_scene.h"

#include <gtest/gtest.h>

namespace monetisation_test {
namespace {

using game::GameplayManager;
using game::RewardController;
using game::SaveLoad;
using RewardType = game::RewardController::RewardType;
using shop_test::ShopScene;

TEST(RewardSetUp, TheServiceIsInitialisedWithOneUnitPerFormatRewardedFirst) {
  ShopScene s;
  s.Start();
  services::TestAdService* ads = services::Services::LocalAds();
  ASSERT_NE(ads, nullptr);
  // Comparing whole vectors checks the order as well as the members, so a format initialised
  // twice, left out or moved would fail here.
  EXPECT_EQ(ads->InitializationOrder(), std::vector<services::AdFormat>({services::AdFormat::Rewarded,
                                                                          services::AdFormat::Banner,
                                                                          services::AdFormat::Interstitial}));
  for (const auto* units : {&s.rewards->bannerAdUnits, &s.rewards->interstitialAdUnits,
                            &s.rewards->rewardedVideoAdUnits}) {
    // An assertion rather than an expectation, because front() on an empty vector is undefined
    // behaviour.
    ASSERT_EQ(units->size(), 1u);
    EXPECT_TRUE(services::TestAdService::IsValidUnitId(units->front())) << units->front();
  }
  EXPECT_EQ(ads->Units(services::AdFormat::Rewarded), s.rewards->rewardedVideoAdUnits);
  EXPECT_EQ(RewardController::instance.get(), s.rewards);
}

// One row of the table below. The hook before may be null when the started scene needs no
// preparation, but granted is called without a check, so each row has to supply one, even an empty
// one.
struct GrantCase {
  const char* name;
  RewardType kind;
  // Sets the scene up for the grant and checks it afterwards.
  std::function<void(ShopScene&)> before;
  std::function<void(ShopScene&)> granted;
};

class RewardGrant : public ::testing::TestWithParam<GrantCase> {};

// Nothing steps the world between the request and the checks, so a grant that arrived a frame
// later would fail. Each row builds its own ShopScene in the body, which is why the fixture is
// empty.
TEST_P(RewardGrant, IsInPlaceWhenTheRequestReturnsAndRestartsTheInterstitialWait) {
  const GrantCase& c = GetParam();
  ShopScene s;
  s.Start();
  // Moves the clock well off zero. At time 0 a restarted wait would look the same as an interTime
  // that was never written.
  s.StepFor(1.0f);
  if (c.before) c.before(s);
  // Read before the request. The clock does not advance until the next step, so interTime can be
  // compared with this very value.
  const float now = s.world().time().unscaledTime();
  ASSERT_GT(now, 0.5f);
  EXPECT_TRUE(s.rewards->RequestRewarded(c.kind));
  EXPECT_EQ(s.rewards->selectReward, c.kind);
  EXPECT_FLOAT_EQ(GameplayManager::interTime, now);
  c.granted(s);
}

INSTANTIATE_TEST_SUITE_P(
    Rewards, RewardGrant,
    ::testing::Values(
        GrantCase{"GiftBoxSkin", RewardType::Tarnvale, nullptr,
                  [](ShopScene& s) {
                    EXPECT_TRUE(s.shop->weapons[1].unlocked);
                    EXPECT_EQ(s.shop->selectedWeapon, 1);
                  }},
        GrantCase{"TripledCoins", RewardType::Quibble, nullptr,
                  [](ShopScene& s) {
                    EXPECT_EQ(s.Coins(), 150);
                    EXPECT_EQ(s.IconCount(), 60u);
                    EXPECT_TRUE(s.Shown(s.shop->untouchablePanel));
                  }},
        GrantCase{"KeysWithTheChestOpen", RewardType::Key,
                  [](ShopScene& s) {
                    SaveLoad::SetInt("KeyAmount", 3);
                    // A failed ASSERT inside this lambda leaves only the lambda; the test body
                    // still goes on to the request and the granted checks.
                    ASSERT_TRUE(s.shop->SetActiveKeyPanel());
                    for (int g = 0; g < 3; ++g) s.giftButtons[static_cast<size_t>(g)]->OnPress();
                    ASSERT_TRUE(s.Shown(s.shop->keyGiftAdButton));
                  },
                  [](ShopScene& s) {
                    EXPECT_EQ(SaveLoad::GetInt("KeyAmount"), 3);
                    EXPECT_FALSE(s.Shown(s.shop->keyGiftAdButton));
                    EXPECT_FALSE(s.Shown(s.shop->KeyGiftCloseButton));
                  }},
        GrantCase{"BoxFill", RewardType::BoxFill, nullptr,
                  [](ShopScene& s) {
                    EXPECT_TRUE(s.shop->cantWatchBoxRewarded);
                    EXPECT_EQ(SaveLoad::GetInt("NextUnlockAmount"), 1);
                    EXPECT_TRUE(s.Shown(s.shop->boxGroup));
                  }},
        GrantCase{"Revive", RewardType::Revive,
                  [](ShopScene& s) {
                    s.world().CreateObject("Player")->AddComponent<game::PlayerController>();
                    // Set after the component is added, so that the request meets this value
                    // whatever adding the player does to the static flag.
                    game::PlayerController::isDead = true;
                  },
                  [](ShopScene&) { EXPECT_FALSE(game::PlayerController::isDead); }},
        GrantCase{"PowerUp", RewardType::PowerUp,
                  [](ShopScene& s) {
                    s.world().CreateObject("Player")->AddComponent<game::PlayerController>();
                    // The reward kind does not say which power-up is wanted. The manager's field
                    // does, and the player must end up with that same type.
                    s.manager->requestedPowerUpType = game::PlayerController::PowerUpType::Force;
                  },
                  [](ShopScene&) {
                    EXPECT_EQ(game::PlayerController::Main()->powerUpType, game::PlayerController::PowerUpType::Force);
                  }},
        // Without a player in the scene these grant nothing, but still count as watched.
        GrantCase{"ReviveWithoutAPlayer", RewardType::Revive, nullptr, [](ShopScene&) {}}),
    [](const auto& p) { return std::string(p.param.name); });

// selectReward holds a single kind, so the second request overwrites the first. With no step
// between them, both rewards show up only if the first was granted before its call returned.
TEST(RewardGrants, TwoRequestsInARowEachGrantTheirOwnReward) {
  ShopScene s;
  s.Start();
  s.rewards->RequestRewarded(RewardType::BoxFill);
  s.rewards->RequestRewarded(RewardType::Tarnvale);
  EXPECT_EQ(SaveLoad::GetInt("NextUnlockAmount"), 1);
  EXPECT_TRUE(s.shop->weapons[1].unlocked);
  EXPECT_EQ(s.Coins(), 0);
}

TEST(RewardResults, OnlyAFinishedVideoFromTheServiceGrantsTheLatestRequestedKind) {
  ShopScene s;
  s.Start();
  services::TestAdService& ads = *services::Services::LocalAds();
  // Waits out the load time plus a tenth of a second, so the first video is loaded when it is
  // shown.
  s.StepFor(ads.timings().loadSeconds + 0.1f);
  // Set by hand because RequestRewarded would grant the skin at once, and the loop below could no
  // longer tell which outcome unlocked it.
  s.rewards->selectReward = RewardType::Tarnvale;
  for (auto outcome : {services::RewardedResult::Failed, services::RewardedResult::Skipped}) {
    ads.SetRewardedOutcome(outcome);
    ads.ShowRewarded();
    s.StepFor(ads.timings().rewardedShownSeconds + 0.1f);
    EXPECT_FALSE(s.shop->weapons[1].unlocked);
    EXPECT_EQ(GameplayManager::interTime, 0.0f);
    // Leaves time for another load before the next show, which is the next pass of the loop or,
    // after the last pass, the finished video.
    s.StepFor(ads.timings().loadSeconds + 0.1f);
  }
  ads.SetRewardedOutcome(services::RewardedResult::Finished);
  ads.ShowRewarded();
  s.StepFor(ads.timings().rewardedShownSeconds + 0.1f);
  EXPECT_TRUE(s.shop->weapons[1].unlocked);
  // The video ends somewhere inside the step above, so only a time later than the start can be
  // expected, not an exact one.
  EXPECT_GT(GameplayManager::interTime, 0.0f);
}

TEST(RewardListeners, ADisabledControllerHearsNoVideosButStillNotesClosedInterstitials) {
  ShopScene s;
  s.Start();
  services::TestAdService& ads = *services::Services::LocalAds();
  // Counts are compared with this starting value, so other rewarded listeners in the scene do not
  // matter.
  const size_t listening = ads.rewardedListenerCount();
  s.rewards->SetEnabled(false);
  EXPECT_EQ(ads.rewardedListenerCount(), listening - 1);
  s.StepFor(ads.timings().loadSeconds + 0.1f);
  s.rewards->selectReward = RewardType::Tarnvale;
  ads.ShowRewarded();
  s.StepFor(ads.timings().rewardedShownSeconds + 0.1f);
  EXPECT_FALSE(s.shop->weapons[1].unlocked);
  // Without a loaded interstitial the show below would prove nothing about the closing being
  // noted.
  ASSERT_TRUE(ads.IsInterstitialReady());
  ads.ShowInterstitial();
  s.StepFor(ads.timings().interstitialShownSeconds + 0.1f);
  EXPECT_GT(GameplayManager::interTime, 0.0f);
  // Enabled again: one rewarded listener, not two.
  s.rewards->SetEnabled(true);
  EXPECT_EQ(ads.rewardedListenerCount(), listening);
}

// Worked through with an interval of 10: the grant comes at about 11 seconds. The first victory,
// at about 20, is 9 seconds after it and shows nothing, though 20 seconds have passed since the
// start. The second, at about 21.5, is 10.5 seconds after the grant and shows the interstitial.
TEST(RewardSpacing, AnInterstitialDueAtTheNextVictoryWaitsAFullIntervalFromTheGrant) {
  ShopScene s(R"({"InterstialInterval": 10, "InterstialStartLevel": 1})");
  // Level 3 is past the configured start level of 1, so the level cannot be what holds the
  // interstitial back.
  test_support::SeedNormalLevel(3);
  s.Start();
  services::TestAdService& ads = *services::Services::LocalAds();
  s.StepFor(11.0f);
  ASSERT_TRUE(ads.IsInterstitialReady());
  s.rewards->RequestRewarded(RewardType::BoxFill);
  s.StepFor(9.0f);
  s.manager->Victory();
  EXPECT_FALSE(ads.IsInterstitialShowing());
  s.StepFor(1.5f);
  s.manager->Victory();
  EXPECT_TRUE(ads.IsInterstitialShowing());
}

TEST(BannerFrame, ShowsItsFrameAtItsFirstRunAndHidesItOnRequest) {
  ShopScene s;
  s.Start();
  engine::LoadErrors errors;
  // The value 2 in the bannerFrame field is the id of the child object, which starts inactive so
  // that the first run has something to change.
  auto t = engine::Template::Parse(R"({"format": 1, "root": {"id": 1, "name": "Banner",
      "components": [{"type": "BannerFrame", "fields": {"bannerFrame": 2}}],
      "children": [{"id": 2, "name": "Frame", "active": false}]}})",
                                   "banner.json", "Assets/Test/Banner", errors);
  ASSERT_TRUE(t) << ::testing::PrintToString(errors.Lines());
  engine::GameObject* banner = t->Instantiate(s.world());
  engine::GameObject* frame = &banner->transform().GetChild(0)->gameObject();
  // Checked before any step, so being kept across scene loads must already be settled by
  // Instantiate.
  EXPECT_TRUE(s.world().IsKeptOnSceneLoad(banner));
  EXPECT_FALSE(frame->activeSelf());
  s.Step();
  EXPECT_TRUE(frame->activeSelf());
  // Takes effect within the call: the frame is checked again with no step in between.
  banner->GetComponent<game::BannerFrame>()->ShowHideFrame(false);
  EXPECT_FALSE(frame->activeSelf());
}

}  // namespace
}  // namespace monetisation_test
