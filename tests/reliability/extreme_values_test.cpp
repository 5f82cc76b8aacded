// Saved and tuned integers at the ends of the 32-bit range, as a damaged save
// or a careless tuning file holds them: each is refused with one warning and
// read as its default, and a whole run on them stays sound (the sanitizer
// build turns any overflow into a failure).
#include "engine/log/log.h"
#include "game/app/game_app.h"
#include "game/gameplay/save_keys.h"
#include "game/gameplay/save_load.h"
#include "services/services.h"
#include "services/sqlite_store.h"
#include "tests/integration/game_process.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>

namespace reliability_test {
namespace {

namespace fs = std::filesystem;
using game::SaveLoad;

size_t CountOf(const engine::log::Capture& capture, std::string_view text) {
  size_t n = 0;
  for (const std::string& line : capture.Lines()) n += line.find(text) != std::string::npos;
  return n;
}

std::string AllOf(const engine::log::Capture& capture) {
  std::string all;
  for (const std::string& line : capture.Lines()) all += line + "\n";
  return all;
}

class ExtremeValues : public testing::Test {
 protected:
  void SetUp() override { folder_ = services::MakeTempFolder("pellomar-extreme"); }
  void TearDown() override {
    services::Services::Close();
    fs::remove_all(folder_);
  }
  // A game session over a save and a tuning file written beforehand.
  void Open(const std::string& tuning = "{}") {
    std::ofstream(folder_ / "tuning.json") << tuning;
    game::GameApp::ResetSharedState();
    game::GameOptions options;
    options.saveFile = (folder_ / "save.db").string();
    options.tuningFile = (folder_ / "tuning.json").string();
    game::GameApp::OpenServices(options, true);
  }
  void Save(const std::string& key, int32_t value) {
    services::SqliteStore store(folder_ / "save.db");
    store.SetInt(key, value);
  }
  fs::path folder_;
};

TEST_F(ExtremeValues, EverySavedKeyOutsideItsRangeReadsAsMissingWithOneWarning) {
  for (const game::keys::SavedKey& key : game::keys::kSavedKeys) {
    const std::string name = key.flagList ? std::string(key.name) + "3" : std::string(key.name);
    for (int32_t value : {INT32_MIN, -1, INT32_MAX, key.hi, key.lo}) {
      SCOPED_TRACE(name + " = " + std::to_string(value));
      const bool sane = value >= key.lo && value <= key.hi;
      Save(name, value);
      Open();
      engine::log::Capture capture;
      EXPECT_EQ(SaveLoad::GetInt(name), sane ? value : key.missing);
      EXPECT_EQ(SaveLoad::GetInt(name), sane ? value : key.missing);
      EXPECT_EQ(CountOf(capture, "is outside"), sane ? 0u : 1u) << AllOf(capture);
      services::Services::Close();
    }
  }
}

TEST_F(ExtremeValues, EveryTunedIntegerOutsideItsRangeGivesTheDefaultWithAWarning) {
  for (const game::keys::RemoteKey& key : game::keys::kRemoteKeys) {
    if (key.type != game::keys::RemoteType::Integer) continue;
    for (int64_t value : {int64_t(INT32_MIN), int64_t(INT32_MAX), int64_t(key.lo), int64_t(key.hi)}) {
      SCOPED_TRACE(std::string(key.name) + " = " + std::to_string(value));
      const bool sane = value >= key.lo && value <= key.hi;
      Open("{\"" + std::string(key.name) + "\": " + std::to_string(value) + "}");
      engine::log::Capture capture;
      EXPECT_EQ(services::Services::GetRemoteConfig().GetInt(key.name, 7), sane ? value : 7);
      EXPECT_EQ(capture.Contains("should be an integer from"), !sane) << AllOf(capture);
      services::Services::Close();
    }
  }
}

// The whole game over the worst of them: the level counter at the top of the
// range and every start level at the bottom.
TEST_F(ExtremeValues, ARunOverTheExtremesPlaysOnAsAFreshGame) {
  Save("LevelSave", INT32_MAX);
  Save("KeyAmount", INT32_MIN);
  std::ofstream(folder_ / "tuning.json")
      << R"({"KeyStart": -2147483648, "PowerUpStartLevel": -2147483648, "InterstialStartLevel": -2147483648,
             "StoreReviewLevel": -2147483648, "KeyInterval": 2147483647})";
  const integration_test::GameRun run = integration_test::RunGame(
      {"--headless", "--autoplay", "--levels", "2", "--save", (folder_ / "save.db").string(), "--tuning",
       (folder_ / "tuning.json").string()},
      folder_);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.lines.size(), 3u) << run.out;
  // The level counter reads as the first level, so the tutorials come first, each won.
  EXPECT_EQ(run.lines[0].rfind("level 1 tutorial won", 0), 0u) << run.out;
  EXPECT_EQ(run.lines[1].rfind("level 1 tutorial won", 0), 0u) << run.out;
  EXPECT_NE(run.err.find("Saved 'LevelSave' of 2147483647 is outside"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Tuning 'KeyStart'"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace reliability_test
