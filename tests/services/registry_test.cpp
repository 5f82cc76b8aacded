// The services registry: the game's one way to its services, in memory until
// opened, on real files when opened, pumped once per frame by a world system.
#include "engine/app/headless_driver.h"
#include "services/json_remote_config.h"
#include "services/scoped_services.h"
#include "services/sdl_haptics.h"
#include "services/service_pump_system.h"
#include "services/sqlite_store.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using services::Services;

// Drives the static service registry in memory, on files and with one service swapped, then reads
// back what a caller would get. The registry is shared by the whole process, so a test that uses
// it either calls Close at both ends or holds a ScopedServices for its length. Ads move on only as
// the headless driver steps the world, which is why that test waits on conditions with a time
// limit.
TEST(Services, BeforeOpeningEverythingIsInMemory) {
  Services::Close();
  Services::GetStore().SetInt("CoinSave", 3);
  EXPECT_TRUE(Services::Config().inMemory);
  auto* store = dynamic_cast<services::SqliteStore*>(&Services::GetStore());
  ASSERT_NE(store, nullptr);
  EXPECT_FALSE(store->persistent());
  Services::GetAnalytics().LevelStarted(1);
  EXPECT_EQ(Services::GetEventLog().Lines().size(), 1u);
  Services::Close();
}

TEST(Services, OpenedOnFilesAndRestartKeepsTheStore) {
  services::ScopedServices scoped;
  Services::GetStore().SetInt("LevelSave", 4);
  scoped.Reopen();
  EXPECT_EQ(Services::GetStore().GetInt("LevelSave"), 4);
  EXPECT_TRUE(std::filesystem::exists(scoped.savePath()));
}

TEST(Services, DefaultSaveFolderFollowsXdgDataHome) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied before setenv, because a change to the environment may overwrite or free what getenv
  // returned. After that, old only tells whether the variable was set at all, so an empty value is
  // restored as empty and an unset one is unset again.
  std::string kept = old ? old : "";
  setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
  EXPECT_EQ(services::DefaultSavePath(), std::filesystem::path("/tmp/xdg-test/pellomar/save.db"));
  if (old) setenv("XDG_DATA_HOME", kept.c_str(), 1); else unsetenv("XDG_DATA_HOME");
}

TEST(Services, WorldFramesPumpTheServices) {
  services::ScopedServices scoped;
  engine::HeadlessDriver driver;
  driver.world().GetSystem<services::ServicePumpSystem>();
  services::AdService& ads = Services::GetAds();
  int closed = 0;
  ads.AddInterstitialClosedListener([&] { ++closed; });
  ads.Initialize(services::AdFormat::Interstitial, {"00112233445566778899aabbccddeeff"});
  ASSERT_TRUE(driver.StepUntil([&] { return ads.IsInterstitialReady(); }, 2));
  driver.time().SetTimeScale(0);  // real time still runs the ads, as in the pause
  ads.ShowInterstitial();
  EXPECT_TRUE(driver.StepUntil([&] { return closed == 1; }, 3));
  EXPECT_FALSE(ads.IsInterstitialShowing());
}

TEST(Services, HapticsWithoutADeviceAreRecorded) {
  services::ScopedServices scoped;
  services::SdlHaptics* haptics = Services::LocalHaptics();
  ASSERT_NE(haptics, nullptr);
  EXPECT_FALSE(haptics->hasDevice());
  for (int kind = 0; kind < services::kHapticTypeCount; ++kind)
    Services::GetHaptics().Play(static_cast<services::HapticType>(kind));
  // The loop plays the kinds in the order of their values, so an index into Played() is the kind's
  // own value. The size is asserted first because the next line indexes without a bounds check.
  ASSERT_EQ(haptics->Played().size(), 10u);
  EXPECT_EQ(haptics->Played()[6], services::HapticType::HeavyImpact);
  EXPECT_EQ(services::SdlHaptics::RumbleFor(services::HapticType::None).milliseconds, 0u);
  EXPECT_STREQ(services::ToString(services::HapticType::RigidImpact), "RigidImpact");
}

TEST(Services, SwappedServiceIsTheOneTheGameGets) {
  services::ScopedServices scoped;
  Services::Set(std::unique_ptr<services::RemoteConfig>(new services::JsonRemoteConfig(
      services::JsonRemoteConfig::FromText(R"({"KeyStart": 5})"))));
  // The fallback 1 differs from the 5 in the text, so a 5 can only come from the config just set.
  EXPECT_EQ(Services::GetRemoteConfig().GetInt("KeyStart", 1), 5);
}

}  // namespace
