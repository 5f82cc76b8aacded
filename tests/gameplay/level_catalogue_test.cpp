// Which level is placed: zone orders, tutorial switches, counters and texts,
// other levels, the tester's resets, and that only the current template stays
// loaded.
#include "engine/assets/template.h"
#include "engine/log/log.h"
#include "gameplay_scene.h"

#include <gtest/gtest.h>

#include <array>

namespace gameplay_test {
namespace {

// Drives a started GameplayScene through victories, defeats and resets, and checks which level
// ends up placed under the pivot. The tuning JSON given to the scene stands for the remote values,
// while progress lives in the shared SaveLoad values, so a test that expects Start to place a
// given level writes them first. A normal level number splits into a block of five, which picks
// the zone through the remote order, and a remainder, which picks the level inside it. Victory and
// Defeat place a level at once, but children of the pivot are counted only after Step has run a
// frame.
TEST(ZoneOrder, ZonesOfLevelsFollowTheRemoteOrder) {
  struct Case {
    const char* tuning;
    int zoneCount;
    std::vector<std::pair<int, int>> levelToZone;
  };
  // Pairs are saved level and expected zone index. Indexes count from zero while the digits count
  // from one: with 312, level 9 lies in block 9 / 5 = 1, whose digit 1 means zone 0. With seven
  // zones, level 35 opens block 7, which wraps to block 0.
  const Case cases[] = {
      {R"({})", 7, {{0, 0}, {4, 0}, {5, 1}, {7, 1}, {34, 6}, {35, 0}, {36, 0}}},
      {R"({"ZonesUpdate": 312})", 7, {{0, 2}, {4, 2}, {5, 0}, {9, 0}, {10, 1}, {14, 1}, {15, 3}, {19, 3}, {34, 6}}},
      // Fewer zones: the cycle is five levels per authored zone.
      {R"({"ZonesUpdate": 213})", 3, {{0, 1}, {5, 0}, {10, 2}, {15, 1}}},
      // Digits naming zones that were never authored play the block's own zone.
      {R"({"ZonesUpdate": 75})", 3, {{0, 0}, {5, 1}, {10, 2}, {15, 0}}},
      {R"({"ZonesUpdate": 93})", 3, {{0, 0}, {5, 2}, {10, 2}}},
      // More zones than the order has room for: the order's seven cycle.
      {R"({})", 8, {{30, 6}, {35, 0}, {39, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tuning << " with " << c.zoneCount << " zones");
    GameplayScene s(c.tuning);
    SceneOptions options;
    options.zoneCount = c.zoneCount;
    options.dontSpawnAtStart = true;
    s.Start(options);
    for (auto [levelIndex, zone] : c.levelToZone) {
      game::SaveLoad::SetInt("LevelSave", levelIndex);
      EXPECT_EQ(s.manager->GetZoneIndex(), zone) << "level " << levelIndex;
      // The next zone is the one a whole block later, so saving five levels less must name the
      // same zone. Below level 5 this stores a negative number, which is not read: the check is
      // skipped and the next pair overwrites it.
      game::SaveLoad::SetInt("LevelSave", levelIndex - 5);
      if (levelIndex >= 5) {
        EXPECT_EQ(s.manager->GetNextZoneIndex(), zone) << "five before " << levelIndex;
      }
    }
  }
}

// Up to seven digits are taken from the left, each held to 1..7, and places without a digit keep
// their own number. So 90 gives 7 and 1, the minus sign of -52 takes the first place as 1, and the
// digits of 1888888888 beyond the seventh are dropped.
TEST(ZoneOrder, DigitsAreClampedAndTheRestKeepTheirValues) {
  struct Case {
    const char* tuning;
    std::array<int, 7> order;
  };
  const Case cases[] = {
      {R"({})", {1, 2, 3, 4, 5, 6, 7}},
      {R"({"ZonesUpdate": 312})", {3, 1, 2, 4, 5, 6, 7}},
      {R"({"ZonesUpdate": 90})", {7, 1, 3, 4, 5, 6, 7}},
      {R"({"ZonesUpdate": -52})", {1, 5, 2, 4, 5, 6, 7}},
      {R"({"ZonesUpdate": 1888888888})", {1, 7, 7, 7, 7, 7, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tuning);
    GameplayScene s(c.tuning);
    SceneOptions options;
    options.dontSpawnAtStart = true;
    s.Start(options);
    EXPECT_EQ(s.manager->zoneIndexesArray, c.order);
  }
}

TEST(ZoneOrder, AnOrderNamingMissingZonesIsReportedOnce) {
  engine::log::Capture log;
  GameplayScene s(R"({"ZonesUpdate": 15})");
  SceneOptions options;
  options.zoneCount = 2;
  s.Start(options);
  // The message counts zones from one, as the tuning does: in 15 the digit 1 is authored, and 5 is
  // the one beyond the two zones.
  EXPECT_TRUE(log.Contains("names zone 5 but only 2 are authored"));
}

TEST(Catalogue, TheSavedLevelPlacesItsZoneLevel) {
  struct Case {
    const char* tuning;
    int levelSave;
    const char* placed;
  };
  // Level 17 under 312 is block 3, whose place keeps the value 4 and so zone index 3, with
  // remainder 2: Zone3Level2. Level 36 is block 7, wrapped to 0, with remainder 1: Zone0Level1.
  const Case cases[] = {
      {R"({})", 12, "Zone2Level2"},
      {R"({})", 0, "Zone0Level0"},
      {R"({})", 36, "Zone0Level1"},
      {R"({"ZonesUpdate": 312})", 3, "Zone2Level3"},
      {R"({"ZonesUpdate": 312})", 17, "Zone3Level2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tuning << " level " << c.levelSave);
    GameplayScene s(c.tuning);
    SeedNormalLevel(c.levelSave);
    s.Start();
    EXPECT_EQ(s.CurrentLevelName(), c.placed);
    EXPECT_FALSE(GameplayManager::IsInTutorialLevel());
    EXPECT_TRUE(s.Shown(s.manager->LevelProgressPanel));
    EXPECT_EQ(s.manager->lastLevelType, GameplayManager::LevelType::Normal);
    // The index remembered is the saved number before any wrapping, so level 36 stays 36 although
    // it plays Zone0Level1.
    EXPECT_EQ(s.manager->lastLevelIndex, c.levelSave);
  }
}

TEST(Catalogue, AFreshInstallPlaysBothTutorialsThenTheFirstZone) {
  GameplayScene s(R"({"ZonesUpdate": 312})");
  s.Start();
  std::vector<std::string> placed{s.CurrentLevelName()};
  // Start has placed the first level, so three victories give four names. The first two raise the
  // tutorial counter to 2 and only the third raises LevelSave, to 1. The first zone is Zone2
  // because the order starts with 3.
  for (int i = 0; i < 3; ++i) {
    s.manager->Victory();
    s.Step();
    placed.push_back(s.CurrentLevelName());
    EXPECT_EQ(s.pivot->childCount(), 1u);
  }
  EXPECT_EQ(placed, (std::vector<std::string>{"Tutorial0", "Tutorial1", "Zone2Level0", "Zone2Level1"}));
  EXPECT_EQ(game::SaveLoad::GetInt("TutorialLevelSave"), 2);
  EXPECT_EQ(game::SaveLoad::GetInt("LevelSave"), 1);
}

TEST(Catalogue, TutorialSwitches) {
  struct Case {
    const char* tuning;
    std::vector<std::string> firstLevels;
    std::vector<bool> inTutorial;
  };
  // The two switches decide how many tutorial levels are played, not which: with only Tutorial1
  // on, the single one is still the level named Tutorial0. In the alternative start, Tutorial1
  // stands in for Zone0Level1 and counts as a normal level, so Zone0Level2 follows it and the
  // progress panel stays shown.
  const Case cases[] = {
      {R"({"Tutorial0": false, "Tutorial1": true})", {"Tutorial0", "Zone0Level0", "Zone0Level1"},
       {true, false, false}},
      {R"({"Tutorial0": false, "Tutorial1": false})", {"Zone0Level0", "Zone0Level1"}, {false, false}},
      // The alternative start: no tutorials, and normal level 2 is the second tutorial level.
      {R"({"AlternativeTutorial": true})", {"Zone0Level0", "Tutorial1", "Zone0Level2"}, {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tuning);
    GameplayScene s(c.tuning);
    s.Start();
    std::vector<std::string> placed{s.CurrentLevelName()};
    std::vector<bool> tutorial{GameplayManager::IsInTutorialLevel()};
    EXPECT_EQ(s.Shown(s.manager->LevelProgressPanel), !tutorial[0]);
    while (placed.size() < c.firstLevels.size()) {
      s.manager->Victory();
      s.Step();
      placed.push_back(s.CurrentLevelName());
      tutorial.push_back(GameplayManager::IsInTutorialLevel());
      EXPECT_EQ(s.Shown(s.manager->LevelProgressPanel), !tutorial.back());
    }
    EXPECT_EQ(placed, c.firstLevels);
    EXPECT_EQ(tutorial, c.inTutorial);
  }
}

// The texts count from one: LevelSave 4 shows 5, and the victory that saves 5 shows 6 and 7. They
// are read before any Step, so Victory itself has to update them. A tutorial victory leaves them
// at 1 and 2.
TEST(Catalogue, LevelTextsMoveOnlyWithNormalVictories) {
  {
    GameplayScene s;
    s.Start();  // first tutorial
    s.manager->Victory();
    EXPECT_EQ(s.Text(s.manager->currentLevelText), "1");
    EXPECT_EQ(s.Text(s.manager->nextLevelText), "2");
  }
  {
    GameplayScene s;
    SeedNormalLevel(4);
    s.Start();
    EXPECT_EQ(s.Text(s.manager->currentLevelText), "5");
    s.manager->Victory();
    EXPECT_EQ(s.Text(s.manager->currentLevelText), "6");
    EXPECT_EQ(s.Text(s.manager->nextLevelText), "7");
    EXPECT_EQ(game::SaveLoad::GetInt("LevelSave"), 5);
    s.manager->Defeat(true);
    EXPECT_EQ(game::SaveLoad::GetInt("LevelSave"), 5);  // a defeat changes nothing
  }
}

TEST(Catalogue, TotalLevelAndTutorialEventNumbers) {
  struct Case {
    const char* tuning;
    int tutorialsDone, levelSave, total, event;
  };
  // The total is the normal level plus the tutorials done, capped at the number switched on: 3 + 2
  // = 5, 3 + 1 = 4 with one off, 3 + 0 = 3 with both off. The event is minus the tutorials done
  // minus one, whatever the switches say, hence -3 in all cases with two done.
  const Case cases[] = {
      {R"({})", 2, 3, 5, -3},
      {R"({})", 0, 0, 0, -1},
      {R"({})", 1, 0, 1, -2},
      // Tutorials switched off after being played: the normal level alone.
      {R"({"Tutorial0": false, "Tutorial1": false})", 2, 3, 3, -3},
      {R"({"Tutorial1": false})", 2, 3, 4, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tuning << " " << c.tutorialsDone << "/" << c.levelSave);
    GameplayScene s(c.tuning);
    game::SaveLoad::SetInt("TutorialLevelSave", c.tutorialsDone);
    game::SaveLoad::SetInt("LevelSave", c.levelSave);
    s.Start();
    EXPECT_EQ(s.manager->GetTotalLevel(), c.total);
    EXPECT_EQ(s.manager->GetTutorialLevelEvent(), c.event);
  }
}

TEST(Catalogue, OtherLevelsAndTheTestersReset) {
  GameplayScene s;
  SeedNormalLevel(6);
  SceneOptions options;
  options.missing = {OtherName(1)};
  s.Start(options);
  ASSERT_EQ(s.CurrentLevelName(), "Zone1Level1");

  // A missing template keeps the current level and what was last placed.
  s.manager->InstantiateOtherMap(1);
  s.manager->InstantiateOtherMap(9);
  s.Step();
  EXPECT_EQ(s.CurrentLevelName(), "Zone1Level1");
  EXPECT_EQ(s.manager->lastLevelType, GameplayManager::LevelType::Normal);

  // Unlike the failed calls above, this placement changes the last type and index, which is why
  // the reset that follows brings back Other0 and not the saved normal level.
  s.manager->SetOtherLevel(0);
  s.Step();
  EXPECT_EQ(s.CurrentLevelName(), "Other0");
  EXPECT_EQ(s.pivot->childCount(), 1u);
  EXPECT_EQ(s.manager->lastLevelType, GameplayManager::LevelType::Other);
  EXPECT_EQ(s.manager->lastLevelIndex, 0);

  s.manager->ResetLevel();
  s.Step();
  EXPECT_EQ(s.CurrentLevelName(), "Other0");
  EXPECT_EQ(s.pivot->childCount(), 1u);

  // Back on a normal level, the reset saves the level last placed and reloads it.
  s.manager->Defeat(true);
  s.Step();
  ASSERT_EQ(s.CurrentLevelName(), "Zone1Level1");
  // A saved 9 would place Zone1Level4, so getting 6 and Zone1Level1 back shows that the reset does
  // not go by the saved value.
  game::SaveLoad::SetInt("LevelSave", 9);
  s.manager->ResetLevel();
  s.Step();
  EXPECT_EQ(game::SaveLoad::GetInt("LevelSave"), 6);
  EXPECT_EQ(s.CurrentLevelName(), "Zone1Level1");
}

TEST(Catalogue, AMissingTemplateLeavesTheMapEmpty) {
  engine::log::Capture log;
  struct Case {
    int tutorialsDone, levelSave;
    std::vector<std::string> missing;
    int zoneCount, levelsPerZone;
  };
  // In the third case level 3 has no entry in a zone holding only levels 0 and 1, and it must not
  // wrap to another one. In the last case there is no zone count to cycle by, so it must not be
  // used as a divisor.
  const Case cases[] = {
      {2, 0, {"Zone0Level0"}, 7, 5},
      {0, 0, {"Tutorial0"}, 7, 5},
      {2, 3, {}, 7, 2},  // a zone authored short of five levels
      {2, 3, {}, 0, 5},  // no zones at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.levelSave << " zones " << c.zoneCount);
    GameplayScene s;
    game::SaveLoad::SetInt("TutorialLevelSave", c.tutorialsDone);
    game::SaveLoad::SetInt("LevelSave", c.levelSave);
    SceneOptions options;
    options.missing = c.missing;
    options.zoneCount = c.zoneCount;
    options.levelsPerZone = c.levelsPerZone;
    s.Start(options);
    EXPECT_EQ(s.pivot->childCount(), 0u);
  }
}

TEST(Catalogue, TwoPlacementsWithinOneFrameLeaveOneLevel) {
  GameplayScene s;
  SeedNormalLevel(0);
  s.Start();
  s.manager->Victory();
  s.manager->Victory();
  // No frame runs between the two victories, so the level placed by the first is still to be
  // cleared when the second places its own. The name must already be the newest one here, before
  // Step.
  EXPECT_EQ(s.CurrentLevelName(), "Zone0Level2");
  s.Step();
  EXPECT_EQ(s.pivot->childCount(), 1u);
  EXPECT_EQ(s.CurrentLevelName(), "Zone0Level2");
}

TEST(Catalogue, OnlyTheCurrentLevelTemplateStaysLoaded) {
  GameplayScene s;
  SeedNormalLevel(0);
  s.Start();
  for (int i = 0; i < 3; ++i) {
    // The manager keeps the template of the level being played (for a retry,
    // and the templates the next level shares with it), and no other.
    EXPECT_EQ(engine::Resources::Loaded<engine::Template>(), std::vector<std::string>{"Assets/Levels/" + ZoneLevelName(0, i)});
    // A template held by a zone record would stay loaded however long the level had been left, so
    // the records must not hold one.
    for (const auto& zone : s.manager->zones)
      for (const auto& record : zone.levels) EXPECT_FALSE(record.level.asset);
    s.manager->Victory();
    // The level left is let go a little later, away from the switch frame.
    s.Step();
    // These two are the level just left and the one now played.
    EXPECT_EQ(engine::Resources::Loaded<engine::Template>().size(), 2u);
    // Counting starts at 1 because the Step above was the first of the kept frames. After the last
    // one only the current template may remain, which the top of the loop checks.
    for (uint64_t f = 1; f < game::GameplayManager::kLeftLevelKeptFrames; ++f) s.Step();
  }
  EXPECT_EQ(s.CurrentLevelName(), "Zone0Level3");
}

}  // namespace
}  // namespace gameplay_test
