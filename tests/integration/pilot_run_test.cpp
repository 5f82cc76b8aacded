// The pilot as different players, on the real executable: a run of several
// levels completes for each seed (no panel left standing), and over a table
// of seeds the players differ: one looks in the shop, one takes an offer, one
// declines one, one taps the no-ads.
#include "game_process.h"

#include "tests/support/sanitizer_build.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <string>

namespace integration_test {
namespace {

class PilotRunTest : public testing::Test {
 protected:
  void SetUp() override { folder_ = services::MakeTempFolder("pellomar-pilot-run"); }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(PilotRunTest, EachSeedPlaysFourLevelsThroughAsItsOwnKindOfPlayer) {
  if (test_support::kSanitizerBuild) GTEST_SKIP() << "played by the release build; the same steps here";
  constexpr int kLevels = 4;
  std::map<std::string, int64_t> summed;
  std::map<uint64_t, std::map<std::string, int64_t>> bySeed;
  for (uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    const std::string save = (folder_ / ("save" + std::to_string(seed) + ".db")).string();
    const std::string reportPath = (folder_ / ("report" + std::to_string(seed) + ".json")).string();
    const GameRun run = RunGame({"--headless", "--autoplay", "--levels", std::to_string(kLevels), "--seed",
                                 std::to_string(seed), "--save", save, "--report", reportPath},
                                folder_);
    // A panel the pilot sat before would stop the level's clock: exit code 1.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::ifstream file(reportPath);
    ASSERT_TRUE(file);
    const nlohmann::json report = nlohmann::json::parse(file);
    EXPECT_EQ(report["levels"].size(), static_cast<size_t>(kLevels));
    for (const auto& [name, count] : report["counts"].items())
      if (name.rfind("pilot.", 0) == 0) {
        bySeed[seed][name] = count.get<int64_t>();
        summed[name] += count.get<int64_t>();
      }
  }
  for (const char* choice : {"pilot.shopVisit", "pilot.offerTaken", "pilot.offerDeclined", "pilot.noAdsTap"})
    EXPECT_GT(summed[choice], 0) << choice;
  // The seeds did not all play alike.
  EXPECT_TRUE(bySeed[1] != bySeed[2] || bySeed[2] != bySeed[3]);
  // Nothing was pressed as a last resort: every screen on the way was understood.
  EXPECT_EQ(summed["pilot.unknownTap"], 0);
}

}  // namespace
}  // namespace integration_test
