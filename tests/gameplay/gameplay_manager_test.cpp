// The level run: payouts, interstitial timing, power-up offers, reported level
// numbers, the death report, the rewarded offers, no-ads and haptics.
#include "engine/actions/action_list.h"
#include "engine/log/log.h"
#include "gameplay_scene.h"

#include <gtest/gtest.h>

namespace gameplay_test {
namespace {

using game::BruskPanelController;
using game::PlayerController;
using PowerUpType = game::PlayerController::PowerUpType;

// Drives a real GameplayManager in a headless scene and checks what a run leaves behind: texts,
// panels, saved totals, logged events, ads and haptics. A test seeds the save first, since the
// first frame run by Start() reads it, then calls the manager's methods directly and moves the
// clock with Step() or Wait(). Much of the state is static in GameplayManager and outlasts a
// world, so the GameplayScene constructor resets it. Many tests are tables that build a new scene
// for each row, so that one row cannot colour the next.
TEST(GameplayStart, FreshInstallShowsLevelOneNoCoinsHapticsOnAndTheFirstTutorial) {
  GameplayScene s;
  s.Start();
  // The save counts levels from 0 and the labels count from 1, so an empty save reads as 1 with 2
  // to follow.
  EXPECT_EQ(s.Text(s.manager->currentLevelText), "1");
  EXPECT_EQ(s.Text(s.manager->nextLevelText), "2");
  EXPECT_EQ(s.Text(s.manager->coinText), "0");
  EXPECT_TRUE(GameplayManager::HapticsEnabled);
  EXPECT_EQ(GameplayManager::HapticType, services::HapticType::HeavyImpact);
  EXPECT_EQ(s.CurrentLevelName(), "Tutorial0");
  EXPECT_TRUE(GameplayManager::IsInTutorialLevel());
  // The scene authors this panel active, so finding it hidden proves that the manager switched it
  // off for the tutorial.
  EXPECT_FALSE(s.Shown(s.manager->LevelProgressPanel));
  EXPECT_TRUE(s.Shown(s.manager->startButton));
  EXPECT_TRUE(s.Shown(s.manager->bannerObject));
  // The frame around the banner shows from the first frame, but the advertisement itself has to
  // load first; ReadyAds() waits out that time.
  s.ReadyAds();
  EXPECT_TRUE(services::Services::GetAds().IsBannerShowing());
  EXPECT_EQ(s.shop->initializeCount, 1);
  EXPECT_EQ(s.camera->cameraMode, game::CameraMode::TPS);
}

TEST(GameplayStart, RemoteTuningFillsTheSharedStateWithItsDefaults) {
  struct Case {
    const char* tuning;
    int alternate, start, interval, interStart;
    float interInterval;
    int enemyIncrease;
    bool healthBar;
    int storeReview;
  };
  // Two of the levels are tuned as shown numbers and kept one lower, as indexes:
  // InterstialStartLevel 5 is held as 4 and StoreReviewLevel 7 as 6. PowerUpStartLevel is kept as
  // given, so 4 stays 4.
  const Case cases[] = {
      {"{}", 0, 1, 1, 1, 30.0f, 0, true, 1},
      {R"({"PowerUpAlternate": 1, "PowerUpStartLevel": 4, "PowerUpLevelInterval": 3,
          "InterstialStartLevel": 5, "InterstialInterval": 12.5, "EnemyIncreaseAmount": 2,
          "EnemyHealthBar": false, "StoreReviewLevel": 7})",
       1, 4, 3, 4, 12.5f, 2, false, 6},
      // A negative spacing is nonsense: the default stays.
      {R"({"InterstialInterval": -4})", 0, 1, 1, 1, 30.0f, 0, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tuning);
    // The tuning goes in through the constructor because the services open there, before the
    // manager's first frame reads the values.
    GameplayScene s(c.tuning);
    s.Start();
    EXPECT_EQ(GameplayManager::PowerUpAlternate, c.alternate);
    EXPECT_EQ(GameplayManager::PowerUpStartLevel, c.start);
    EXPECT_EQ(GameplayManager::PowerUpLevelInterval, c.interval);
    EXPECT_EQ(GameplayManager::InterstialStartLevel, c.interStart);
    EXPECT_FLOAT_EQ(GameplayManager::InterstialInterval, c.interInterval);
    EXPECT_EQ(GameplayManager::EnemyIncreaseAmount, c.enemyIncrease);
    EXPECT_EQ(GameplayManager::enemyHealthBarActive, c.healthBar);
    // Unlike the values above, this one belongs to the manager object and not to the class, so it
    // begins from what the scene authored.
    EXPECT_EQ(s.manager->storeReviewLevel, c.storeReview);
  }
}

// The start level is a static that is kept one below its shown number. If a second start lowered
// the kept value again, 1 would become 0 and the very first normal level would qualify for an
// interstitial.
TEST(GameplayStart, ASceneReloadDoesNotCreepTheInterstitialStartDown) {
  GameplayScene s;
  s.Start();
  ASSERT_EQ(GameplayManager::InterstialStartLevel, 1);
  // The scene comes again (a reset from the tester panel) while the statics live on.
  s.driver().ResetWorld();
  // The same GameplayScene is used on purpose: a new one would reset the statics and hide the
  // creep. Its constructor does not run again, so the new world is made current by hand.
  s.world().MakeCurrent();
  s.Start();
  EXPECT_EQ(GameplayManager::InterstialStartLevel, 1);
}

TEST(GameplayRun, StartReportsTheLevelAndStartsThePlayer) {
  GameplayScene s;
  // Index 4 in the save is the level shown and reported as 5.
  SeedNormalLevel(4);
  s.Start();
  // The flag and the panel are switched on beforehand; both are off in a new scene, so the checks
  // below would otherwise pass without BeginGameplay() doing anything.
  game::WeaponSelectManager::addKey = true;
  s.manager->powerUpPanel->SetActive(true);
  s.manager->BeginGameplay();
  EXPECT_FALSE(game::WeaponSelectManager::addKey);
  EXPECT_TRUE(s.player->running);
  EXPECT_EQ(s.camera->cameraMode, game::CameraMode::FPS);
  EXPECT_FALSE(s.Shown(s.manager->startButton));
  EXPECT_FALSE(s.Shown(s.manager->powerUpPanel));
  auto analytics = s.Events("analytics");
  ASSERT_EQ(analytics.size(), 1u);
  EXPECT_EQ(analytics[0]["event"], "level_started");
  EXPECT_EQ(analytics[0]["level"], 5);
  auto progression = s.Events("progression");
  // The progression log also holds an "initialize" event, so the start is looked for at the end.
  // This service takes the level as text, while analytics takes a number.
  ASSERT_EQ(progression.back()["event"], "start");
  EXPECT_EQ(progression.back()["level"], "5");
}

// Buttons in content name their target method as text. This goes through that lookup instead of a
// direct call, so a method that is missing from the registry or renamed there fails here and not
// on a dead button.
TEST(GameplayRun, TheStartButtonReachesBeginGameplayThroughItsBoundAction) {
  GameplayScene s;
  s.Start();
  engine::ActionList onClick;
  onClick.actions.push_back({engine::Ref<engine::Object>(s.manager), "BeginGameplay", {}});
  onClick.Invoke();
  EXPECT_TRUE(s.player->running);
  ASSERT_NE(engine::MethodRegistry::Find("GameplayManager", "Defeat"), nullptr);
  // The registered kind has to agree with the parameter: Defeat takes a bool and RequestPowerUp an
  // int.
  EXPECT_EQ(engine::MethodRegistry::Find("GameplayManager", "Defeat")->kind, engine::ArgumentKind::Bool);
  EXPECT_EQ(engine::MethodRegistry::Find("GameplayManager", "RequestPowerUp")->kind, engine::ArgumentKind::Int);
}

TEST(GameplayRun, LevelNumbersReportedInTutorialsAndNormalLevels) {
  struct Case {
    int tutorialsDone, levelSave, reported;
  };
  // Tutorials are reported as negative numbers, -1 for the first and -2 for the second, so they
  // never mix with normal levels. After both, the number is the save plus one: 0 gives 1 and 9
  // gives 10.
  const Case cases[] = {{0, 0, -1}, {1, 0, -2}, {2, 0, 1}, {2, 9, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tutorials " << c.tutorialsDone << " level " << c.levelSave);
    GameplayScene s;
    // The two keys are written separately because the first two rows need a save that is still
    // inside the tutorials.
    game::SaveLoad::SetInt("TutorialLevelSave", c.tutorialsDone);
    game::SaveLoad::SetInt("LevelSave", c.levelSave);
    s.Start();
    s.manager->BeginGameplay();
    s.manager->Finish();
    s.manager->Death();
    // The wait outlasts the death timer, so a failure report made when the timer runs out is in
    // the log as well.
    s.Wait(s.manager->deathTimer + 0.5f);
    std::vector<std::string> events;
    for (const auto& e : s.Events("analytics")) {
      // Finish() does not move the save on; that is left to Victory(). So the three reports of one
      // run carry the same number.
      EXPECT_EQ(e["level"], c.reported) << e.dump();
      events.push_back(e["event"]);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"level_started", "level_completed", "level_failed"}));
    std::vector<std::string> progression;
    for (const auto& e : s.Events("progression")) {
      if (e["event"] == "initialize") continue;
      EXPECT_EQ(e["level"], std::to_string(c.reported)) << e.dump();
      progression.push_back(e["event"]);
    }
    EXPECT_EQ(progression, (std::vector<std::string>{"start", "complete", "fail"}));
  }
}

TEST(GameplayRun, FinishTracksTheMilestoneLevelsAndOpensTheVictoryPanel) {
  struct Case {
    int levelSave;
    const char* token;
  };
  // The saves are indexes: 9, 19 and 29 are the levels shown as 10, 20 and 30. The rows with 8 and
  // 39, shown as 9 and 40, prove that neither a neighbour nor a later multiple of ten is tracked.
  const Case cases[] = {{9, "p4rx8c"}, {19, "w9dn2h"}, {29, "k3vq7t"}, {8, nullptr}, {39, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levelSave);
    GameplayScene s;
    SeedNormalLevel(c.levelSave);
    s.Start();
    s.manager->Finish();
    auto tracked = s.Events("attribution");
    if (c.token) {
      ASSERT_EQ(tracked.size(), 1u);
      EXPECT_EQ(tracked[0]["token"], c.token);
    } else {
      EXPECT_TRUE(tracked.empty());
    }
    // The panel opens in each row, whether or not the level is a milestone.
    EXPECT_TRUE(s.Shown(s.manager->victoryPanel));
  }
}

TEST(GameplayCoins, PayoutsWithMultipliersOnVictoryAndWithoutOnDefeat) {
  struct Case {
    int saved, collected;
    float multiplier;
    bool victory;
    int total;
  };
  // The total is the saved coins plus the collected coins times the multiplier, with the fraction
  // dropped after multiplying: 10 x 2.5 adds 25, while 1 x 0.5 is 0.5 and adds nothing.
  const Case cases[] = {
      {0, 10, 2.5f, true, 25},
      {0, 3, 1.25f, true, 3},   // 3.75 truncated
      {40, 7, 2.0f, false, 47},  // a defeat keeps the coins, unmultiplied
      {5, 0, 3.0f, true, 5},
      {0, 1, 0.5f, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.collected << " x " << c.multiplier << (c.victory ? " won" : " lost"));
    GameplayScene s;
    SeedNormalLevel(3);
    game::SaveLoad::SetInt("CoinSave", c.saved);
    s.Start();
    const int refreshes = s.info->refreshCount;  // the display refreshes at its first run too
    // Both values are static and are set after Start(), so nothing in the first frame can
    // overwrite them before the payout.
    GameplayManager::collectedCoin = c.collected;
    GameplayManager::coinMultiplier = c.multiplier;
    if (c.victory)
      s.manager->Victory();
    else
      s.manager->Defeat(true);
    EXPECT_EQ(game::SaveLoad::GetInt("CoinSave"), c.total);
    EXPECT_EQ(s.Text(s.manager->coinText), std::to_string(c.total));
    // The payout clears the run's coins and puts the multiplier back to 1. Without that the next
    // level would pay the same coins again, or inherit the bonus.
    EXPECT_EQ(GameplayManager::collectedCoin, 0);
    EXPECT_EQ(GameplayManager::coinMultiplier, 1.0f);
    EXPECT_EQ(s.info->refreshCount, refreshes + 1);
  }
}

TEST(GameplayCoins, DefeatWithContinueReloadsTheSameLevel) {
  GameplayScene s;
  SeedNormalLevel(7);
  s.Start();
  const std::string before = s.CurrentLevelName();
  s.manager->BeginGameplay();
  // Nobody has died in this test, so the panel is opened by hand to show that Defeat() closes it.
  s.manager->defeatPanel->SetActive(true);
  s.manager->Defeat(true);
  s.Step();  // the old copy goes at the end of the frame
  EXPECT_EQ(s.CurrentLevelName(), before);
  // One child means that the reloaded copy has replaced the old one and does not lie on top of it.
  EXPECT_EQ(s.pivot->childCount(), 1u);
  EXPECT_EQ(game::SaveLoad::GetInt("LevelSave"), 7);
  EXPECT_FALSE(s.Shown(s.manager->defeatPanel));
  EXPECT_TRUE(s.Shown(s.manager->startButton));
  EXPECT_FALSE(s.player->running);
}

TEST(GameplayCoins, RemoveCoinNeverGoesBelowZero) {
  struct Case {
    int saved, amount;
    bool spent;
    int left;
  };
  // A refused purchase leaves the total as it was. Spending the exact balance is allowed, 1000 -
  // 1000 = 0, and so is a price of 0. A negative price is refused, since taking -10 from 50 would
  // raise it to 60.
  const Case cases[] = {{999, 1000, false, 999}, {1000, 1000, true, 0}, {50, 20, true, 30}, {0, 0, true, 0},
                        {50, -10, false, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.saved << " - " << c.amount);
    GameplayScene s;
    game::SaveLoad::SetInt("CoinSave", c.saved);
    s.Start();
    EXPECT_EQ(s.manager->RemoveCoin(c.amount), c.spent);
    EXPECT_EQ(game::SaveLoad::GetInt("CoinSave"), c.left);
    EXPECT_EQ(s.Text(s.manager->coinText), std::to_string(c.left));
  }
}

// A damaged save can hold a total at the top of the range: a payout must not
// wrap it round to a debt.
TEST(GameplayCoins, PayoutStopsAtTheTopOfTheRange) {
  GameplayScene s;
  // Two coins fit below the limit, so a payout of 5 would pass it by three. The total stops at
  // INT32_MAX, and the return value, the save and the label must agree on it.
  game::SaveLoad::SetInt("CoinSave", INT32_MAX - 2);
  s.Start();
  EXPECT_EQ(s.manager->Coin(5), INT32_MAX);
  EXPECT_EQ(game::SaveLoad::GetInt("CoinSave"), INT32_MAX);
  EXPECT_EQ(s.Text(s.manager->coinText), std::to_string(INT32_MAX));
}

TEST(GameplayAds, InterstitialTiming) {
  struct Case {
    const char* what;
    int levelSave;        // the normal level just won (tutorials done)
    float wait;           // unscaled seconds before the victory
    bool watchedRewarded;  // a rewarded video finished 10 s before the victory
    bool shown;
  };
  // The default tuning applies: index 1 is the first level with interstitials and the spacing is
  // 30 seconds. The first row has waited long enough but its level is too early; the third has the
  // level but not the time.
  const Case cases[] = {
      {"first normal level", 0, 40.0f, false, false},
      {"second level, 30 s passed", 1, 31.0f, false, true},
      {"second level, too soon", 1, 20.0f, false, false},
      {"rewarded video restarts the spacing", 1, 40.0f, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameplayScene s;
    SeedNormalLevel(c.levelSave);
    s.Start();
    s.ReadyAds();
    if (c.watchedRewarded) {
      // The video is watched 10 seconds before the victory. The whole wait is still 40 seconds,
      // but only 10 of them fall after the video, which is less than the spacing of 30.
      s.Wait(c.wait - 10.0f);
      s.rewards->RequestRewarded(game::RewardController::RewardType::Revive);
      s.Wait(10.0f);
    } else {
      s.Wait(c.wait);
    }
    const float before = GameplayManager::interTime;
    // Victory() moves the save on as well, yet the rule looks at the level just won: a win at
    // index 0 shows nothing although the save then stands at 1.
    s.manager->Victory();
    EXPECT_EQ(services::Services::GetAds().IsInterstitialShowing(), c.shown);
    if (c.shown) {
      // Showing an interstitial restarts the spacing from the current unscaled time; a victory
      // without one must leave the old mark alone, or short levels would keep pushing the next one
      // away.
      EXPECT_FLOAT_EQ(GameplayManager::interTime, s.world().time().unscaledTime());
    } else {
      EXPECT_EQ(GameplayManager::interTime, before);
    }
  }
}

TEST(GameplayAds, NoInterstitialAfterTheStoreReviewVictoryNorWhenAdsAreOff) {
  struct Case {
    const char* what;
    int storeReview;  // authored, as a shown number
    bool canPlayAds;
    bool shown;
  };
  // Level index 1 after two tutorials: total level 3.
  const Case cases[] = {{"store review level", 4, true, false},
                        {"another level", 3, true, true},
                        {"ads switched off by the tester", 3, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameplayScene s;
    SeedNormalLevel(1);
    SceneOptions options;
    // The authored number is shown to people and is kept one lower. So 4 becomes 3 and matches the
    // total level of 3, which holds the interstitial back, while 3 becomes 2 and does not match.
    options.author = [&](GameplayManager& m) { m.storeReviewLevel = c.storeReview; };
    s.Start(options);
    BruskPanelController::CanPlayAds = c.canPlayAds;
    s.ReadyAds();
    s.Wait(31.0f);
    s.manager->Victory();
    EXPECT_EQ(services::Services::GetAds().IsInterstitialShowing(), c.shown);
  }
}

// The wait of 31 seconds satisfies the spacing in both rounds, so the level is the one thing that
// decides.
TEST(GameplayAds, DefeatShowsAnInterstitialFromTheSecondLevel) {
  for (int levelSave : {0, 1}) {
    SCOPED_TRACE(levelSave);
    GameplayScene s;
    SeedNormalLevel(levelSave);
    s.Start();
    s.ReadyAds();
    s.Wait(31.0f);
    s.manager->Defeat(true);
    EXPECT_EQ(services::Services::GetAds().IsInterstitialShowing(), levelSave >= 1);
  }
}

TEST(GameplayAds, NoAdsPurchaseHidesTheBannerAndStopsInterstitials) {
  {
    GameplayScene s;
    game::SaveLoad::SetInt("NoAdsBought", 1);
    SeedNormalLevel(5);
    s.Start();
    EXPECT_TRUE(GameplayManager::NoAdsPurchased);
    EXPECT_FALSE(s.Shown(s.manager->bannerObject));
    EXPECT_FALSE(s.Shown(s.manager->noAdsButton));
    s.ReadyAds();
    s.Wait(31.0f);
    // Victory and defeat have separate calls to the interstitial, so both are tried before
    // looking.
    s.manager->Victory();
    s.manager->Defeat(true);
    EXPECT_FALSE(services::Services::GetAds().IsInterstitialShowing());
    EXPECT_FALSE(services::Services::GetAds().IsBannerShowing());
  }
  {
    GameplayScene s;
    SeedNormalLevel(5);
    s.Start();
    EXPECT_TRUE(s.Shown(s.manager->bannerObject));
    // Clicking the button only has to be reported; the purchase that follows sets the flag, hides
    // the banner and writes the save.
    s.manager->NoAdsClicked();
    s.manager->PurchaseNoAds();
    EXPECT_TRUE(GameplayManager::NoAdsPurchased);
    EXPECT_FALSE(s.Shown(s.manager->bannerObject));
    EXPECT_EQ(game::SaveLoad::GetInt("NoAdsBought"), 1);
    std::vector<std::string> names;
    for (const auto& e : s.Events("analytics")) {
      names.push_back(e["name"]);
      // These custom events carry the index as saved, here 5, whereas the level reports of a run
      // would say 6 for the same level.
      EXPECT_EQ(e["level"], 5);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"noads_clicked", "noads_purchased"}));
  }
}

TEST(GameplayAds, ReviveThroughTheRewardedOfferOrDirectlyWhenAdsAreOff) {
  for (bool canPlayAds : {true, false}) {
    SCOPED_TRACE(canPlayAds);
    GameplayScene s;
    SeedNormalLevel(2);
    s.Start();
    BruskPanelController::CanPlayAds = canPlayAds;
    s.manager->BeginGameplay();
    // The death is put together by hand, as flag, camera mode and open panel, so that the revive
    // has each of them to undo.
    PlayerController::isDead = true;
    s.camera->SetCameraMode(game::CameraMode::Death);
    s.manager->defeatPanel->SetActive(true);
    // The pause gives the video time to load and moves the clock away from 0, so a restarted
    // interTime can be told from the untouched 0 expected without ads.
    s.Wait(5.0f);
    s.manager->PlayDeathAd();
    EXPECT_FALSE(PlayerController::isDead);
    EXPECT_FALSE(s.Shown(s.manager->defeatPanel));
    EXPECT_EQ(s.camera->cameraMode, game::CameraMode::FPS);
    auto custom = s.Events("analytics");
    // BeginGameplay() has logged a level start too; what remains after this are the events of the
    // offer.
    std::erase_if(custom, [](const nlohmann::json& e) { return e["event"] != "custom"; });
    if (canPlayAds) {
      ASSERT_EQ(custom.size(), 1u);
      EXPECT_EQ(custom[0]["name"], "rw_retry");
      EXPECT_EQ(custom[0]["level"], 2);
      // A watched video counts for the interstitial spacing.
      EXPECT_FLOAT_EQ(GameplayManager::interTime, s.world().time().unscaledTime());
    } else {
      EXPECT_TRUE(custom.empty());
      EXPECT_EQ(GameplayManager::interTime, 0.0f);
    }
  }
}

TEST(GameplayAds, PowerUpRequestsGrantAndReportPerKind) {
  struct Case {
    int index;
    bool canPlayAds;
    const char* event;  // nullptr: none
  };
  // Kinds 1 to 3 have an event name of their own. Kinds 4 and 6 are granted without a report, and
  // so is kind 2 when no video is played. Index 0 declines the offer.
  const Case cases[] = {{1, true, "rw_powerup_sticky"}, {2, true, "rw_powerup_force"},
                        {3, true, "rw_powerup_gravity"}, {4, true, nullptr},
                        {6, true, nullptr},              {2, false, nullptr},
                        {0, true, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "power-up " << c.index << (c.canPlayAds ? "" : " without ads"));
    GameplayScene s;
    SeedNormalLevel(6);
    s.Start();
    BruskPanelController::CanPlayAds = c.canPlayAds;
    s.player->SetPowerUp(PowerUpType::Drill);  // something to be replaced
    s.manager->powerUpPanel->SetActive(true);
    s.manager->RequestPowerUp(c.index);
    EXPECT_EQ(s.manager->requestedPowerUpType, static_cast<PowerUpType>(c.index));
    if (c.index != 0 || !c.canPlayAds) {
      EXPECT_EQ(s.player->powerUpType, static_cast<PowerUpType>(c.index));
    } else {
      EXPECT_EQ(s.player->powerUpType, PowerUpType::Drill);  // declining grants nothing
    }
    // The panel closes after a refusal too, otherwise the player could not get on with the level.
    EXPECT_FALSE(s.Shown(s.manager->powerUpPanel));
    auto custom = s.Events("analytics");
    std::erase_if(custom, [](const nlohmann::json& e) { return e["event"] != "custom"; });
    if (c.event) {
      ASSERT_EQ(custom.size(), 1u);
      EXPECT_EQ(custom[0]["name"], c.event);
      EXPECT_EQ(custom[0]["level"], 6);
    } else {
      EXPECT_TRUE(custom.empty());
    }
  }
}

TEST(GameplayPowerUps, OfferedBeforeTheTunedLevelsOnly) {
  struct Case {
    const char* tuning;
    std::vector<int> offeredBefore;  // shown numbers among 1..9
  };
  // A level qualifies when it is at or past the start and a whole number of intervals beyond it.
  // With start 3 and interval 2 that gives 3, 5, 7 and 9; with start 2 and interval 4 it gives 2
  // and 6, the next being 10.
  const Case cases[] = {
      {R"({"PowerUpStartLevel": 3, "PowerUpLevelInterval": 2})", {3, 5, 7, 9}},
      {R"({})", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {R"({"PowerUpStartLevel": 2, "PowerUpLevelInterval": 4})", {2, 6}},
      // Not a spacing at all: no offers, and no division by zero.
      {R"({"PowerUpStartLevel": 1, "PowerUpLevelInterval": 0})", {}},
      {R"({"PowerUpStartLevel": 1, "PowerUpLevelInterval": -3})", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tuning);
    GameplayScene s(c.tuning);
    SeedNormalLevel(0);
    s.Start();
    std::vector<int> offered;
    for (int shown = 1; shown <= 9; ++shown) {
      // The save is changed under a running scene, which relies on ActivatePowerUpPanel() reading
      // it afresh at each call.
      game::SaveLoad::SetInt("LevelSave", shown - 1);
      // The panel is closed before each try, so that one left open by an earlier level is not
      // counted as a new offer.
      s.manager->powerUpPanel->SetActive(false);
      s.manager->ActivatePowerUpPanel();
      if (s.Shown(s.manager->powerUpPanel)) offered.push_back(shown);
    }
    EXPECT_EQ(offered, c.offeredBefore);
  }
}

TEST(GameplayPowerUps, NeverBeforeATutorialLevelAndTheCloseButtonFollowsTheSwitch) {
  {
    // This tuning allows an offer before any normal level, so a closed panel after the first
    // victory can only come from the tutorial that follows.
    GameplayScene s(R"({"PowerUpStartLevel": 1, "PowerUpLevelInterval": 1})");
    s.Start();  // fresh install: the first tutorial
    s.manager->Victory();
    EXPECT_EQ(s.CurrentLevelName(), "Tutorial1");
    EXPECT_FALSE(s.Shown(s.manager->powerUpPanel));
    s.manager->Victory();
    EXPECT_EQ(s.CurrentLevelName(), "Zone0Level0");
    EXPECT_TRUE(s.Shown(s.manager->powerUpPanel));
  }
  struct Case {
    int alternate;
    bool big;
  };
  // A value above 0 picks the large close button; 0 and negative values pick the small one.
  // Exactly one of the two shows.
  for (const Case& c : {Case{0, false}, Case{1, true}, Case{5, true}, Case{-2, false}}) {
    SCOPED_TRACE(c.alternate);
    // The doubled braces are how fmt writes a literal brace; the single pair takes the number.
    GameplayScene s(fmt::format(R"({{"PowerUpAlternate": {}}})", c.alternate));
    SeedNormalLevel(0);
    s.Start();
    s.manager->ActivatePowerUpPanel();
    ASSERT_TRUE(s.Shown(s.manager->powerUpPanel));
    EXPECT_EQ(s.Shown(s.manager->powerUpCloseButton), c.big);
    EXPECT_EQ(s.Shown(s.manager->powerUpCloseButtonSmall), !c.big);
  }
}

TEST(GameplayPowerUps, TheTutorialPopupRestoresTimeAndEquips) {
  GameplayScene s;
  SeedNormalLevel(0);
  s.Start();
  // The popup stops the game by setting the time scale to 0, which is imitated here. A choice that
  // did not restore it would leave the game frozen.
  s.world().time().SetTimeScale(0.0f);
  s.manager->SetPowerUp(static_cast<int>(PowerUpType::Whip));
  EXPECT_EQ(s.world().time().timeScale(), 1.0f);
  EXPECT_FALSE(s.manager->tutorialPowerUpController->gameObject().activeSelf());
  EXPECT_EQ(s.player->powerUpType, PowerUpType::Whip);
}

TEST(GameplayDeath, TheDefeatPanelFollowsAfterTheDeathTimerOfGameTime) {
  GameplayScene s;
  SeedNormalLevel(0);
  SceneOptions options;
  options.deathTimer = 2.0f;
  s.Start(options);
  s.manager->BeginGameplay();
  game::WeaponSelectManager::addKey = true;
  s.world().time().SetTimeScale(0.5f);  // game time runs at half speed
  s.manager->Death();
  EXPECT_FALSE(game::WeaponSelectManager::addKey);
  s.Wait(3.5f);  // 1.75 s of game time
  EXPECT_FALSE(s.Shown(s.manager->defeatPanel));
  // This makes 4.5 seconds of unscaled time, or 2.25 of game time, which is past the timer of 2. A
  // timer on unscaled time would already have opened the panel at the earlier check.
  s.Wait(1.0f);
  EXPECT_TRUE(s.Shown(s.manager->defeatPanel));
  auto failed = s.Events("analytics");
  ASSERT_FALSE(failed.empty());
  EXPECT_EQ(failed.back()["event"], "level_failed");
}

TEST(GameplayDeath, NoDefeatPanelOverTheVictoryPanel) {
  GameplayScene s;
  SeedNormalLevel(0);
  s.Start();
  s.manager->Death();
  // The victory comes while the death timer is still running, so the check has to happen when the
  // timer ends and not when Death() is called.
  s.manager->OpenVictoryPanel();
  s.Wait(s.manager->deathTimer + 0.5f);
  EXPECT_FALSE(s.Shown(s.manager->defeatPanel));
}

TEST(GameplayHaptics, PlayedOnlyWhenSwitchedOnWithTheChosenKind) {
  struct Case {
    std::optional<int> saved;  // "HapticSave"
    bool enabled;
  };
  // The save stores "off" and not "on": 1 switches haptics off, while a missing key, 0 or another
  // value such as 2 leaves them on.
  for (const Case& c : {Case{std::nullopt, true}, Case{0, true}, Case{1, false}, Case{2, true}}) {
    SCOPED_TRACE(c.saved.value_or(-1));
    GameplayScene s;
    if (c.saved) game::SaveLoad::SetInt("HapticSave", *c.saved);
    s.Start();
    EXPECT_EQ(GameplayManager::HapticsEnabled, c.enabled);
    auto* haptics = services::Services::LocalHaptics();
    ASSERT_NE(haptics, nullptr);
    // Played before a kind is chosen, so it uses the default HeavyImpact. Of the three choices
    // after it only 4 counts, which makes the second one a LightImpact.
    s.manager->PlayHaptic();
    s.manager->SetHapticType(4);
    s.manager->SetHapticType(10);  // no such kind: kept
    s.manager->SetHapticType(-1);
    s.manager->PlayHaptic();
    if (c.enabled) {
      EXPECT_EQ(haptics->Played(),
                (std::vector<services::HapticType>{services::HapticType::HeavyImpact,
                                                   services::HapticType::LightImpact}));
    } else {
      EXPECT_TRUE(haptics->Played().empty());
    }
  }
}

TEST(GameplayProgress, TheBarFollowsThePlayerTowardsTheFinish) {
  GameplayScene s;
  SeedNormalLevel(0);
  SceneOptions options;
  // This distance is written into the level file's finish marker, so the test also covers the way
  // from the marker to the shared finish position.
  options.finishZ = 80.0f;
  s.Start(options);
  s.Step();  // the finish marker's first run
  EXPECT_FLOAT_EQ(GameplayManager::finishPosition.z, 80.0f);
  struct Case {
    float z, fill;
  };
  // The fill is the player's z divided by the finish distance, held between 0 and 1: 20 / 80 is
  // 0.25, 120 / 80 would be 1.5 and stops at 1, and a player behind the start gives 0.
  for (const Case& c : {Case{0.0f, 0.0f}, Case{20.0f, 0.25f}, Case{80.0f, 1.0f}, Case{120.0f, 1.0f},
                        Case{-5.0f, 0.0f}}) {
    s.player->transform().SetPosition({0.0f, 0.0f, c.z});
    s.Step();
    EXPECT_FLOAT_EQ(game::GetUiFill(s.manager->progressFill.get()), c.fill) << c.z;
  }
}

}  // namespace
}  // namespace gameplay_test
