// Event counts for the play report: counted where they happen, read by name,
// and back to zero for each run without losing the names.
#include "game/report/play_counter.h"
#include "game/report/play_report.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <vector>

namespace {

TEST(PlayCounter, CountersOfOneNameShareOneCountAndRunTimeNamesJoinIt) {
  // Counts are shared by name across the whole test program, so what earlier tests left behind has
  // to be cleared first.
  game::PlayCounter::ResetAll();
  const game::PlayCounter a{"test.shared"};
  const game::PlayCounter b{"test.shared"};
  a.Add();
  b.Add(2);
  game::PlayCounter::AddByName("test.shared", 4);
  game::PlayCounter::AddByName("test.bornAtRunTime");
  // Add without a number counts one, so the sum is 1 + 2 + 4 = 7. The counters can be const
  // because the count belongs to the name and not to the object.
  EXPECT_EQ(a.Value(), 7);
  EXPECT_EQ(game::PlayCounter::ValueOf("test.shared"), 7);
  EXPECT_EQ(game::PlayCounter::ValueOf("test.bornAtRunTime"), 1);
  // Reading a name nobody has counted gives zero and is no error.
  EXPECT_EQ(game::PlayCounter::ValueOf("test.neverNamed"), 0);
  EXPECT_EQ(a.Name(), "test.shared");
}

TEST(PlayCounter, ANamedEventShowsInTheReportEvenAtZeroAndResetKeepsTheName) {
  const game::PlayCounter quiet{"test.quiet"};
  const game::PlayCounter busy{"test.busy"};
  busy.Add(3);
  // The reset falls between the two adds, so the report must show 1 and not 4. The quiet counter
  // is never added to; constructing it is enough to put its name in the report.
  game::PlayCounter::ResetAll();
  busy.Add();
  const nlohmann::json report = nlohmann::json::parse(game::FormatPlayReport({}));
  EXPECT_TRUE(report["levels"].empty());
  EXPECT_EQ(report["counts"]["test.quiet"], 0);
  EXPECT_EQ(report["counts"]["test.busy"], 1);
}

TEST(PlayCounter, AMaxKeepsTheLargestValueGivenAndResetsWithTheRest) {
  game::PlayCounter::ResetAll();
  const game::PlayCounter longest{"test.longest"};
  for (int64_t value : {3, 9, 4, 9, 0}) longest.Max(value);
  EXPECT_EQ(longest.Value(), 9);
  game::PlayCounter::ResetAll();
  // A value below the old peak of 9 shows that the reset cleared the peak; had it stayed, the
  // result would still be 9.
  longest.Max(2);
  EXPECT_EQ(longest.Value(), 2);
}

TEST(PlayReport, TenthsAreAlsoShownInWholeUnitsUnderTheShorterName) {
  game::PlayCounter::ResetAll();
  const game::PlayCounter stop{"test.stopTenths"};
  stop.Max(43);
  // The ending "Tenths" brings a second entry without it, holding a tenth of the value: 43 under
  // test.stopTenths becomes 4.3 under test.stop.
  const nlohmann::json report = nlohmann::json::parse(game::FormatPlayReport({}));
  EXPECT_EQ(report["counts"]["test.stopTenths"], 43);
  // 4.3 has no exact binary form, so the comparison allows for rounding.
  EXPECT_DOUBLE_EQ(report["counts"]["test.stop"].get<double>(), 4.3);
}

TEST(PlayReport, EachLevelTellsItsNumberZoneResultSecondsAndCoins) {
  game::LevelResult tutorial;
  tutorial.tutorial = true;
  tutorial.won = true;
  tutorial.coins = 56;
  tutorial.seconds = 22.5;
  // Neither won nor the tutorial flag is set here, so this level relies on both being false by
  // default and is reported as lost.
  game::LevelResult zoned;
  zoned.shownNumber = 4;
  zoned.zone = 2;
  zoned.coins = 300;
  const nlohmann::json report = nlohmann::json::parse(game::FormatPlayReport({tutorial, zoned}));
  ASSERT_EQ(report["levels"].size(), 2u);
  EXPECT_TRUE(report["levels"][0]["zone"].is_null());
  EXPECT_EQ(report["levels"][0]["result"], "won");
  EXPECT_EQ(report["levels"][0]["seconds"], 22.5);
  EXPECT_EQ(report["levels"][1]["number"], 4);
  EXPECT_EQ(report["levels"][1]["zone"], 2);
  EXPECT_EQ(report["levels"][1]["result"], "lost");
  EXPECT_EQ(report["levels"][1]["coins"], 300);
}

TEST(PlayReport, ZonesSumTheirLevelsAndCountOnlyEachLevelsFirstResultAsItsFirstTry) {
  auto result = [](int number, int zone, bool won, int falls = 0) {
    game::LevelResult r;
    r.shownNumber = number;
    r.zone = zone;
    r.won = won;
    r.falls = falls;
    return r;
  };
  // The tutorial and the other level are both wins in zone 1. If either were counted, zone 1 would
  // appear as a third entry and the size check would fail.
  game::LevelResult tutorial = result(1, 1, true);
  tutorial.tutorial = true;
  game::LevelResult other = result(1, 1, true);
  other.otherLevel = "Arena";
  // Zone 2 is played first (a tester start): level 6 lost, then won on the retry.
  // Level 8 is won after a revive.
  const std::vector<game::LevelResult> levels = {tutorial,           result(6, 2, false, 1), result(6, 2, true),
                                                 result(7, 2, true), result(8, 2, true, 2),  other,
                                                 result(11, 3, false, 1)};
  const nlohmann::json zones = nlohmann::json::parse(game::FormatPlayReport(levels))["zones"];
  ASSERT_EQ(zones.size(), 2u) << "no entry for the tutorial's or the other level's zone";
  // Zone 2 has four results: level 6 twice, level 7 and level 8. Falls add up to 1 + 2 = 3, and
  // the first tries are those of levels 6, 7 and 8. Level 7 alone was won at first try without a
  // fall; level 8 joins it once revives are allowed.
  EXPECT_EQ(zones[0]["zone"], 2);
  EXPECT_EQ(zones[0]["played"], 4);
  EXPECT_EQ(zones[0]["won"], 3);
  EXPECT_EQ(zones[0]["falls"], 3);
  EXPECT_EQ(zones[0]["firstTries"], 3);
  EXPECT_EQ(zones[0]["firstTriesWon"], 1) << "level 8 took revives; the retry's win is no first try";
  EXPECT_EQ(zones[0]["firstTriesWonWithRevives"], 2) << "levels 7 and 8; the retry's win is no first try";
  EXPECT_EQ(zones[1]["zone"], 3);
  EXPECT_EQ(zones[1]["played"], 1);
  EXPECT_EQ(zones[1]["firstTriesWon"], 0);
  EXPECT_EQ(zones[1]["falls"], 1);
}

}  // namespace
