// What a played game reaches: three pilots (seeds 1, 2 and 3) play seven
// levels each from a fresh save, and between them every event the game counts
// for its play report happens at least once; seed 1 wins every level, a death
// answered by a revive included. What each pilot sees holds up too: the pole's
// tip stays on screen while it steers (off it in under 5% of those frames) and
// no living enemy's head comes within a metre of the camera. A weak pilot gets
// through the same seven levels without dead time: no level drags on, and no
// stop lasts long.
#include "game_process.h"
#include "services/scoped_services.h"

#include "tests/support/sanitizer_build.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <future>
#include <map>

namespace integration_test {
namespace {

struct SeedRun {
  GameRun run;
  nlohmann::json report;
};

SeedRun PlaySeed(int seed, const std::filesystem::path& folder, const char* skill = "1", const std::string& tuning = {}) {
  SeedRun r;
  const std::filesystem::path report = folder / "report.json";
  std::vector<std::string> args = {"--headless", "--autoplay", "--levels", "7", "--seed", std::to_string(seed),
                                   "--pilot-skill", skill, "--save", (folder / "save.db").string(),
                                   "--report", report.string()};
  if (!tuning.empty()) args.insert(args.end(), {"--tuning", tuning});
  r.run = RunGame(args, folder);
  std::ifstream file(report);
  if (file) r.report = nlohmann::json::parse(file, nullptr, false);
  return r;
}

// Seeds 1 to 3 at full skill, side by side, each in a folder of its own that
// is gone once the runs are back.
std::vector<SeedRun> PlayThreeSeeds(const char* folderPrefix, const std::string& tuning = {}) {
  std::vector<std::filesystem::path> folders;
  std::vector<std::future<SeedRun>> runs;
  for (int seed = 1; seed <= 3; ++seed) {
    folders.push_back(services::MakeTempFolder(folderPrefix));
    runs.push_back(std::async(std::launch::async, PlaySeed, seed, folders.back(), "1", tuning));
  }
  std::vector<SeedRun> done;
  for (auto& run : runs) done.push_back(run.get());
  for (const auto& folder : folders) std::filesystem::remove_all(folder);
  return done;
}

TEST(PlayReportAcceptance, ThreeSeedsOfSevenLevelsReachEveryCountedEvent) {
  const std::vector<SeedRun> runs = PlayThreeSeeds("pellomar-accept");
  std::map<std::string, int64_t> sums;
  for (size_t i = 0; i < runs.size(); ++i) {
    const SeedRun& r = runs[i];
    SCOPED_TRACE("seed " + std::to_string(i + 1));
    ASSERT_EQ(r.run.exitCode, 0) << r.run.err;
    ASSERT_TRUE(r.report.is_object()) << "no readable report";
    ASSERT_EQ(r.report["levels"].size(), 7u) << r.run.out;
    if (i == 0) {
      EXPECT_EQ(r.run.lines.back(), "summary: 7 won, 0 lost") << r.run.out;
    }
    for (const auto& [name, count] : r.report["counts"].items()) sums[name] += count.get<int64_t>();
    const nlohmann::json& counts = r.report["counts"];
    const int64_t steered = counts.value("aim.runningFrames", int64_t{0});
    const int64_t tipOff = counts.value("aim.tipOffScreen", int64_t{0});
    EXPECT_GT(steered, 0);
    EXPECT_LT(static_cast<double>(tipOff), 0.05 * static_cast<double>(steered)) << tipOff << " of " << steered;
    EXPECT_EQ(counts.value("camera.enemyTooClose", int64_t{-1}), 0);
  }

  const char* const expected[] = {
      "weapon.shove",   "enemy.killed",       "robot.limbBroken",      "enemy.throwAtPlayer", "player.death",
      "player.revive",  "multiplier.above1",  "sound.throw",           "sound.pike",          "sound.coin",
      "sound.hit",      "powerUp.tutorialShown", "powerUp.offered",    "powerUp.taken",       "shop.opened",
      "shop.skinBought", "noAds.purchased",   "key.collected",         "chest.opened",        "ad.interstitial",
      "ad.rewarded",    "danger.warned",
      "enemy.spawned",  "accessory.dropped",  "kingpin.throw",         "kingpin.defeated",    "bullet.fired",
      "bullet.deflected", "enemy.killedBySurface",
      "powerUp.used.Sticky",   "powerUp.used.Drill",  "drillWall.cleared",
      "extendable.segmentAdded", "extendable.segmentLost", "throwTip.pinned", "gameplayTip.carried",
      "glass.broken",   "sound.glass",        "wall.crumbled",         "crate.broken",        "spike.impaled",
      "button.pressed", "wall.tipped",        "spring.launched",       "traffic.car",
      "music.started",  "music.sting",
  };
  for (const char* name : expected) EXPECT_GT(sums[name], 0) << name;
}

// With a power-up offered before every level, the three pilots between them
// take each power-up into play and each one does its own thing there.
TEST(PlayReportAcceptance, WithAPowerUpOfferedEveryLevelEveryPowerUpIsPlayed) {
  const std::string tuning = PELLOMAR_SOURCE_DIR "/tests/integration/data/power_ups_every_level.json";
  const std::vector<SeedRun> runs = PlayThreeSeeds("pellomar-powerups", tuning);
  std::map<std::string, int64_t> sums;
  for (size_t i = 0; i < runs.size(); ++i) {
    const SeedRun& r = runs[i];
    SCOPED_TRACE("seed " + std::to_string(i + 1));
    ASSERT_EQ(r.run.exitCode, 0) << r.run.err;
    ASSERT_TRUE(r.report.is_object()) << "no readable report";
    ASSERT_EQ(r.report["levels"].size(), 7u) << r.run.out;
    for (const auto& [name, count] : r.report["counts"].items()) sums[name] += count.get<int64_t>();
  }

  const char* const expected[] = {
      "powerUp.used.Sticky", "powerUp.used.Force", "powerUp.used.Push", "powerUp.used.Circular",
      "powerUp.used.Drill",  "powerUp.used.Whip",  "whip.fling",        "drillWall.cleared",
      "extendable.segmentAdded", "extendable.segmentLost", "throwTip.pinned", "gameplayTip.carried",
  };
  for (const char* name : expected) EXPECT_GT(sums[name], 0) << name;
}

TEST(PlayReportAcceptance, AWeakPilotsLevelsEndWithinAMinuteAndNoStopLastsLong) {
  if (test_support::kSanitizerBuild) GTEST_SKIP() << "played by the release build; the same steps here";
  const std::filesystem::path folder = services::MakeTempFolder("pellomar-weak");
  const SeedRun r = PlaySeed(1, folder, "0.3");
  std::filesystem::remove_all(folder);
  ASSERT_EQ(r.run.exitCode, 0) << r.run.err;
  ASSERT_TRUE(r.report.is_object()) << "no readable report";
  ASSERT_EQ(r.report["levels"].size(), 7u) << r.run.out;
  for (const auto& level : r.report["levels"]) EXPECT_LE(level["seconds"].get<double>(), 60.0) << level.dump();
  ASSERT_TRUE(r.report["counts"].contains("runner.longestStop"));
  const double longest = r.report["counts"]["runner.longestStop"].get<double>();
  EXPECT_GT(longest, 0.0) << "the runner stops for enemies at some point";
  EXPECT_LT(longest, 8.0);
}

}  // namespace
}  // namespace integration_test
