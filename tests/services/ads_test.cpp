// The local advertising service answers like a real one: nothing arrives from
// inside a request, results come through the listeners when the services are
// pumped, in the order a real service gives them.
#include "engine/log/log.h"
#include "services/ad_units.h"
#include "services/scoped_services.h"
#include "services/test_ad_service.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using services::AdFormat;
using services::RewardedResult;
using services::TestAdService;

// A valid unit id here is 32 lowercase hexadecimal digits; the malformed unit test uses this same
// text in capitals and is refused.
const std::string kRewardedUnit = "0123456789abcdef0123456789abcdef";
const std::string kBannerUnit = "fedcba9876543210fedcba9876543210";
const std::string kInterUnit = "00112233445566778899aabbccddeeff";

// Starts every test with the three formats initialised but nothing loaded, as no time has been
// pumped yet. Results of both kinds go into one list, so their order can be checked too.
class AdsTest : public testing::Test {
 protected:
  void SetUp() override {
    ads.Initialize(AdFormat::Rewarded, {kRewardedUnit});
    ads.Initialize(AdFormat::Banner, {kBannerUnit});
    ads.Initialize(AdFormat::Interstitial, {kInterUnit});
    ads.AddRewardedListener([this](RewardedResult r) {
      heard.push_back(std::string("rewarded ") + services::ToString(r));
    });
    ads.AddInterstitialClosedListener([this] { heard.push_back("closed"); });
  }
  // Pumps in frames of 1/60 s until `seconds` have passed.
  void Run(float seconds) {
    // Whole frames are pumped, so a run can overshoot by up to one frame. Tests that aim just
    // before or after a moment therefore keep a margin of several frames, such as 0.1 s, which is
    // six.
    for (float t = 0; t < seconds; t += 1.0f / 60) ads.Pump(1.0f / 60);
  }
  void RunUntilLoaded() { Run(ads.timings().loadSeconds + 0.05f); }

  TestAdService ads;
  std::vector<std::string> heard;
};

TEST_F(AdsTest, InitialisationKeepsUnitsAndOrder) {
  EXPECT_EQ(ads.InitializationOrder(),
            (std::vector<AdFormat>{AdFormat::Rewarded, AdFormat::Banner, AdFormat::Interstitial}));
  EXPECT_EQ(ads.Units(AdFormat::Banner), std::vector<std::string>{kBannerUnit});
  EXPECT_TRUE(ads.IsInitialized(AdFormat::Interstitial));
}

TEST_F(AdsTest, MalformedUnitNeverLoads) {
  engine::log::Capture capture;
  TestAdService other;
  other.Initialize(AdFormat::Interstitial, {"0123456789ABCDEF0123456789ABCDEF"});
  // Ten seconds of frames, far longer than a load takes, so a unit that is merely slow cannot pass
  // for one that was refused.
  for (int i = 0; i < 600; ++i) other.Pump(1.0f / 60);
  EXPECT_FALSE(other.IsInitialized(AdFormat::Interstitial));
  EXPECT_FALSE(other.IsInterstitialReady());
  EXPECT_TRUE(capture.Contains("is not a unit identifier"));
}

TEST_F(AdsTest, InterstitialLoadsShowsClosesLaterAndReloads) {
  EXPECT_FALSE(ads.IsInterstitialReady()) << "loading takes time";
  RunUntilLoaded();
  ASSERT_TRUE(ads.IsInterstitialReady());
  ads.ShowInterstitial();
  EXPECT_TRUE(ads.IsInterstitialShowing());
  // Showing uses up the loaded ad, so readiness ends at once and not when the ad closes.
  EXPECT_FALSE(ads.IsInterstitialReady());
  EXPECT_TRUE(heard.empty()) << "the closed notice never comes from inside the show";
  // Stops 0.1 s before the ad is due to close; the next run of 0.2 s crosses that moment.
  Run(ads.timings().interstitialShownSeconds - 0.1f);
  EXPECT_TRUE(heard.empty());
  Run(0.2f);
  EXPECT_EQ(heard, std::vector<std::string>{"closed"});
  EXPECT_FALSE(ads.IsInterstitialShowing());
  RunUntilLoaded();
  EXPECT_TRUE(ads.IsInterstitialReady()) << "the next one loads by itself";
}

TEST_F(AdsTest, ShowingAnInterstitialThatIsNotReadyDoesNothing) {
  engine::log::Capture capture;
  ads.ShowInterstitial();
  // Long enough for the ad to finish loading, which shows that the refused request was dropped and
  // not kept until the ad became ready.
  Run(3);
  EXPECT_FALSE(ads.IsInterstitialShowing());
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(capture.Contains("interstitial shown while not ready"));
}

TEST_F(AdsTest, FailingInterstitialIsNeverReadyUntilSwitchedBack) {
  TestAdService other;
  // Set before Initialize, so that the very first load already fails.
  other.SetFailing(AdFormat::Interstitial, true);
  other.Initialize(AdFormat::Interstitial, {kInterUnit});
  for (int i = 0; i < 600; ++i) other.Pump(1.0f / 60);
  EXPECT_FALSE(other.IsInterstitialReady());
  other.SetFailing(AdFormat::Interstitial, false);
  // The service retries on its own after a failed load.
  for (int i = 0; i < 60 * 6; ++i) other.Pump(1.0f / 60);
  EXPECT_TRUE(other.IsInterstitialReady());
}

// One way a rewarded ad can end. A resultAfter of zero marks the cases where the ad never appears
// and the failure comes within the next few frames.
struct RewardedCase {
  const char* name;
  bool failing;
  bool waitForLoad;
  RewardedResult outcome;
  float resultAfter;  // seconds of pumping until the result is due
  std::string expected;
};

TEST_F(AdsTest, RewardedResultsArriveThroughListenersLater) {
  const float shown = ads.timings().rewardedShownSeconds;
  const RewardedCase cases[] = {
      {"finished", false, true, RewardedResult::Finished, shown, "rewarded finished"},
      {"skipped", false, true, RewardedResult::Skipped, shown, "rewarded skipped"},
      {"failing", true, true, RewardedResult::Finished, 0, "rewarded failed"},
      {"not loaded yet", false, false, RewardedResult::Finished, 0, "rewarded failed"},
  };
  for (const RewardedCase& c : cases) {
    TestAdService fresh;
    std::vector<std::string> got;
    fresh.AddRewardedListener([&](RewardedResult r) {
      got.push_back(std::string("rewarded ") + services::ToString(r));
    });
    fresh.Initialize(AdFormat::Rewarded, {kRewardedUnit});
    if (c.waitForLoad)
      for (int i = 0; i < 60; ++i) fresh.Pump(1.0f / 60);
    // Switched on after the wait, so in the failing case the ad had already loaded and it is the
    // show that fails.
    fresh.SetFailing(AdFormat::Rewarded, c.failing);
    fresh.SetRewardedOutcome(c.outcome);
    fresh.ShowRewarded();
    EXPECT_TRUE(got.empty()) << c.name << ": nothing from inside the show";
    if (c.resultAfter > 0) {
      EXPECT_TRUE(fresh.IsRewardedShowing()) << c.name;
      // Leaves off about 0.1 s before the result is due. The twelve frames after it add 0.2 s,
      // enough to pass the due time, and they also cover the cases that fail soon after the
      // request.
      for (float t = 0; t + 0.1f < c.resultAfter; t += 1.0f / 60) fresh.Pump(1.0f / 60);
      EXPECT_TRUE(got.empty()) << c.name << ": too early";
    }
    for (int i = 0; i < 12; ++i) fresh.Pump(1.0f / 60);
    EXPECT_EQ(got, std::vector<std::string>{c.expected}) << c.name;
    EXPECT_FALSE(fresh.IsRewardedShowing()) << c.name;
  }
}

TEST_F(AdsTest, ListenersHearInTheOrderAddedAndRemovedOnesHearNothing) {
  std::vector<int> order;
  auto first = ads.AddRewardedListener([&](RewardedResult) { order.push_back(1); });
  // Declared ahead of the call because the listener captures it by reference and needs the id that
  // the call has yet to return.
  services::ListenerId second = 0;
  second = ads.AddRewardedListener([&](RewardedResult) {
    order.push_back(2);
    ads.RemoveRewardedListener(second);  // a listener may remove itself while hearing
  });
  ads.AddRewardedListener([&](RewardedResult) { order.push_back(3); });
  ads.RemoveRewardedListener(first);
  RunUntilLoaded();
  ads.ShowRewarded();
  Run(ads.timings().rewardedShownSeconds + 0.1f);
  RunUntilLoaded();
  ads.ShowRewarded();
  Run(ads.timings().rewardedShownSeconds + 0.1f);
  // The first listener is gone before any show. The first show reaches 2, which removes itself,
  // and then 3; the second reaches 3 alone. Removing a listener during delivery must not make the
  // next one miss its turn.
  EXPECT_EQ(order, (std::vector<int>{2, 3, 3}));
  EXPECT_EQ(heard, (std::vector<std::string>{"rewarded finished", "rewarded finished"}));
}

TEST_F(AdsTest, BannerShowsOnceLoadedHidesAndIsDestroyed) {
  ads.LoadBanner();
  // Asking to show before the load has finished is remembered, so the banner appears later without
  // a second request.
  ads.ShowBanner();
  EXPECT_FALSE(ads.IsBannerShowing()) << "not loaded yet";
  RunUntilLoaded();
  EXPECT_TRUE(ads.IsBannerShowing());
  ads.HideBanner();
  EXPECT_FALSE(ads.IsBannerShowing());
  ads.ShowBanner();
  EXPECT_TRUE(ads.IsBannerShowing());
  ads.HideBanner();
  ads.DestroyBanner();
  ads.ShowBanner();
  Run(2);
  EXPECT_FALSE(ads.IsBannerShowing()) << "a destroyed banner has to be loaded again";
  // No new ShowBanner is needed here: the request made while the banner was destroyed still stands
  // and takes effect with this load.
  ads.LoadBanner();
  RunUntilLoaded();
  EXPECT_TRUE(ads.IsBannerShowing());
}

TEST_F(AdsTest, DestroyDropsALoadInFlightAndFailingBannerNeverShows) {
  ads.LoadBanner();
  ads.ShowBanner();
  // Destroyed before any time is pumped, so the load is still under way and its result must not
  // bring the banner back.
  ads.DestroyBanner();
  RunUntilLoaded();
  EXPECT_FALSE(ads.IsBannerShowing());
  EXPECT_FALSE(ads.IsBannerLoaded());
  ads.SetFailing(AdFormat::Banner, true);
  ads.LoadBanner();
  ads.ShowBanner();
  Run(2);
  EXPECT_FALSE(ads.IsBannerShowing());
}

TEST_F(AdsTest, ReinitialisingWithTheSameUnitsKeepsWhatIsLoaded) {
  RunUntilLoaded();
  ASSERT_TRUE(ads.IsInterstitialReady());
  ads.Initialize(AdFormat::Interstitial, {kInterUnit});
  // Nothing is pumped after the second Initialize, so being ready can only come from the earlier
  // load.
  EXPECT_TRUE(ads.IsInterstitialReady());
}

TEST(AdUnits, ShippedSettingsHoldOneValidUnitPerFormat) {
  services::AdUnits units =
      services::LoadAdUnits(std::string(PELLOMAR_SOURCE_DIR) + "/assets/Settings/ad_units.json");
  for (const auto* list : {&units.banner, &units.interstitial, &units.rewarded}) {
    // Must stop the test on an empty list, since the next line reads the first element.
    ASSERT_EQ(list->size(), 1u);
    EXPECT_TRUE(TestAdService::IsValidUnitId(list->front())) << list->front();
  }
}

TEST(AdUnits, BrokenSettingsLeaveTheFormatWithoutUnits) {
  auto folder = services::MakeTempFolder("pellomar-units");
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // loaded. The first entry is no list, the second is a list holding a number, and the third is a
  // proper list that happens to be empty.
  std::ofstream(folder / "units.json") << R"({"banner": "abc", "interstitial": [1], "rewarded": []})";
  engine::log::Capture capture;
  services::AdUnits units = services::LoadAdUnits(folder / "units.json");
  EXPECT_TRUE(units.banner.empty());
  EXPECT_TRUE(units.interstitial.empty());
  EXPECT_TRUE(capture.Contains("\"banner\" should be a list of unit ids"));
  EXPECT_TRUE(capture.Contains("\"interstitial\" holds 1, not a unit id"));
  services::AdUnits none = services::LoadAdUnits(folder / "missing.json");
  EXPECT_TRUE(capture.Contains("could not be read"));
  EXPECT_TRUE(none.rewarded.empty());
  std::filesystem::remove_all(folder);
}

}  // namespace
