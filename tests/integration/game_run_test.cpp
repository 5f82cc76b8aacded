// The acceptance runs: headless autoplay on the real assets from a fresh
// save, a second run on the same save, a run with the tutorials tuned off,
// and the exit codes.
#include "engine/app/headless_driver.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "game/app/game_app.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/gameplay/save_load.h"
#include "game_process.h"
#include "services/services.h"

#include <gtest/gtest.h>

#include <sstream>

#include <cstring>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>

namespace integration_test {
namespace {

// Runs the game as a separate process on a save file in a temporary folder, then judges it by its
// exit code, its printed lines and what it left on disk. RunGame returns the output, LevelLines
// picks the level results out of it, and ReadSave opens the same save inside the test process once
// the run is over. Runs within one test share the save and so continue each other, while each test
// starts with a folder of its own.
class GameRunTest : public testing::Test {
 protected:
  void SetUp() override { folder_ = services::MakeTempFolder("pellomar-run"); }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string SavePath() const { return (folder_ / "save.db").string(); }
  // The seed is fixed and the save path is the same on every call, so a second call in one test
  // goes on from the first one's progress. Extra options are put after the fixed ones.
  GameRun Autoplay(int levels, std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--headless", "--autoplay", "--levels", std::to_string(levels), "--seed", "1",
                                  "--save", SavePath()};
    args.insert(args.end(), more.begin(), more.end());
    return RunGame(args, folder_);
  }
  // The saved progress as the game reads it, and the level texts the main
  // scene shows for it.
  struct Saved {
    int tutorialLevel, level, coins;
    std::string currentText, nextText, coinText;
  };
  // Reads the numbers first, then loads the main scene in this process to see how it words them.
  // Call it after the game has exited. The texts stay empty if the scene has no manager or lacks
  // one of the three text objects, so a test comparing them fails instead of crashing.
  Saved ReadSave() {
    game::GameOptions options;
    options.saveFile = SavePath();
    game::GameApp::OpenServices(options, true);
    Saved s{game::SaveLoad::GetInt("TutorialLevelSave"), game::SaveLoad::GetInt("LevelSave"),
            game::SaveLoad::GetInt("CoinSave"), "", "", ""};
    {
      // The manager keeps static state that outlives a scene, so it is cleared before this one is
      // loaded.
      game::GameplayManager::ResetSharedState();
      engine::HeadlessDriver driver(1);
      std::ostringstream err;
      EXPECT_TRUE(game::GameApp::LoadMainScene(driver.world(), err)) << err.str();
      driver.Step();
      game::GameplayManager* m = game::GameplayManager::Main();
      if (m && m->currentLevelText && m->nextLevelText && m->coinText) {
        s.currentText = m->currentLevelText->text;
        s.nextText = m->nextLevelText->text;
        s.coinText = m->coinText->text;
      }
      // The world is emptied while the services are still open, so no scene object outlives the
      // save it was reading from.
      driver.ResetWorld();
    }
    services::Services::Close();
    return s;
  }
  std::filesystem::path folder_;
};

TEST_F(GameRunTest, FromAFreshSaveThePilotWinsBothTutorialsAndTheFiveLevelsOfZoneOne) {
  const std::filesystem::path reportPath = folder_ / "report.json";
  const GameRun run = Autoplay(7, {"--report", reportPath.string()});
  // Stops the test on a failed run and prints the game's own error output, since everything below
  // depends on its lines.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<LevelLine> levels = LevelLines(run);
  ASSERT_EQ(levels.size(), 7u) << run.out;
  // Seven level lines and the summary: any other line on standard output fails here.
  ASSERT_EQ(run.lines.size(), 8u) << run.out;
  EXPECT_EQ(run.lines.back(), "summary: 7 won, 0 lost");
  int coins = 0;
  for (size_t i = 0; i < levels.size(); ++i) {
    const LevelLine& l = levels[i];
    SCOPED_TRACE(run.lines[i]);
    EXPECT_TRUE(l.won);
    // The shown number stays at 1 through both tutorials and only then counts up: index 2 is level
    // 1 and index 6 is level 5.
    if (i < 2) {
      EXPECT_EQ(l.where, "tutorial");
      EXPECT_EQ(l.shown, 1);
    } else {
      EXPECT_EQ(l.where, "zone 1");
      EXPECT_EQ(l.shown, static_cast<int>(i) - 1);
    }
    // Every won level pays at least the plain end-of-level reward; a skin the
    // pilot bought in the shop before the level cost 1000 of the total.
    const int skinBought = l.coins < coins ? 1000 : 0;
    // A total that fell means a skin was bought. For example, going from 1030 to 90 gives 90 -
    // 1030 + 1000 = 60, which still meets the reward of 50.
    EXPECT_GE(l.coins - coins + skinBought, 50);
    coins = l.coins;
    EXPECT_GE(l.seconds, 15.0);
    EXPECT_LE(l.seconds, 60.0);
  }
  // Two tutorial levels done, five normal ones: the next one shows as level 6.
  const Saved saved = ReadSave();
  EXPECT_EQ(saved.tutorialLevel, 2);
  EXPECT_EQ(saved.level, 5);
  EXPECT_EQ(saved.coins, levels.back().coins);
  EXPECT_EQ(saved.currentText, "6");
  EXPECT_EQ(saved.nextText, "7");
  EXPECT_EQ(saved.coinText, std::to_string(levels.back().coins));

  // The play report tells the same levels as the lines, in order.
  std::ifstream reportFile(reportPath);
  ASSERT_TRUE(reportFile) << "no report at " << reportPath;
  const nlohmann::json report = nlohmann::json::parse(reportFile);
  ASSERT_TRUE(report["counts"].is_object());
  ASSERT_EQ(report["levels"].size(), levels.size());
  for (size_t i = 0; i < levels.size(); ++i) {
    const nlohmann::json& entry = report["levels"][i];
    SCOPED_TRACE(run.lines[i]);
    EXPECT_EQ(entry["number"], levels[i].shown);
    EXPECT_EQ(entry["tutorial"], levels[i].where == "tutorial");
    if (levels[i].where == "tutorial") {
      // A tutorial belongs to no zone, and the report says so with null rather than with a number.
      EXPECT_TRUE(entry["zone"].is_null());
    } else {
      // The report holds the zone as a number and the line as words, so the words are rebuilt from
      // the number to compare them.
      EXPECT_EQ("zone " + std::to_string(entry["zone"].get<int>()), levels[i].where);
    }
    EXPECT_EQ(entry["result"], levels[i].won ? "won" : "lost");
    EXPECT_EQ(entry["coins"], levels[i].coins);
    // The line prints one decimal, which can move the value by up to 0.05: 23.449 in the report
    // prints as 23.4. The last thousandth is room for floating-point error.
    EXPECT_NEAR(entry["seconds"].get<double>(), levels[i].seconds, 0.051);
  }
}

TEST_F(GameRunTest, AReportThatCannotBeWrittenFailsTheRunButKeepsItsLines) {
  // The folder "missing" is never made, so the report has nowhere to go. The level is still played
  // and printed, and the exit code is 1, not the 2 that bad options give.
  const GameRun run = Autoplay(1, {"--report", (folder_ / "missing" / "report.json").string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("the play report was not written"), std::string::npos) << run.err;
  EXPECT_EQ(LevelLines(run).size(), 1u) << run.out;
  // The game must not create the folder for itself either.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "missing"));
}

TEST_F(GameRunTest, ASecondRunContinuesFromTheSavedProgress) {
  // Three levels are the two tutorials and the first normal level, so the second run is due to
  // start at level 2.
  const GameRun first = Autoplay(3);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const std::vector<LevelLine> before = LevelLines(first);
  ASSERT_EQ(before.size(), 3u) << first.out;
  EXPECT_EQ(before[2].where, "zone 1");
  EXPECT_EQ(before[2].shown, 1);

  const GameRun second = Autoplay(2);
  ASSERT_EQ(second.exitCode, 0) << second.err;
  const std::vector<LevelLine> after = LevelLines(second);
  ASSERT_EQ(after.size(), 2u) << second.out;
  EXPECT_EQ(after[0].where, "zone 1");
  EXPECT_EQ(after[0].shown, 2);
  EXPECT_EQ(after[1].shown, 3);
  // The coins carry over: the second run starts from the first one's total.
  EXPECT_GE(after[0].coins - before.back().coins, 50);
  // One normal level from the first run and two from the second; the tutorials are counted apart.
  EXPECT_EQ(ReadSave().level, 3);
}

TEST_F(GameRunTest, WithBothTutorialSwitchesTunedOffTheRunStartsAtNormalLevelOne) {
  const std::filesystem::path tuning = folder_ / "tuning.json";
  // The unnamed stream closes at the end of this statement, so the file is complete before the
  // game opens it.
  std::ofstream(tuning) << R"({"Tutorial0": false, "Tutorial1": false})";
  const GameRun run = Autoplay(1, {"--tuning", tuning.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<LevelLine> levels = LevelLines(run);
  ASSERT_EQ(levels.size(), 1u) << run.out;
  EXPECT_EQ(levels[0].where, "zone 1");
  EXPECT_EQ(levels[0].shown, 1);
  EXPECT_TRUE(levels[0].won);
  const Saved saved = ReadSave();
  EXPECT_EQ(saved.level, 1);
  // Tutorials tuned off are passed over, not marked as played, so their saved count stays at 0.
  EXPECT_EQ(saved.tutorialLevel, 0);
}

TEST_F(GameRunTest, BadOptionsExitWithTwoAndSayWhy) {
  // Most cases hold a bad value or lack one. In the two that name r.json the path itself is fine
  // and the refusal is about the options it comes with. The script " ; " separates operations but
  // contains none.
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"--levels", "-1"},
      {"--levels", "many"},
      {"--screen", "540"},
      {"--screen", "0x960"},
      {"--speed", "0"},
      {"--frames", "0"},
      {"--tuning", (folder_ / "missing.json").string()},
      {"--seed"},
      {"--report", ""},
      {"--pilot-skill", "1.5"},
      {"--pilot-skill", "-0.2"},
      {"--pilot-skill", "good"},
      {"--report", (folder_ / "r.json").string()},
      {"--headless", "--screenshot", (folder_ / "s.png").string(), "--report", (folder_ / "r.json").string()},
      {"--tester", "SetLevel three"},
      {"--tester", " ; "},
  };
  for (const auto& args : cases) {
    // The size check keeps args[1] from being read for the cases with a single argument, such as
    // "--bogus".
    SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : ""));
    const GameRun run = RunGame(args, folder_);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("pellomar:"), std::string::npos) << run.err;
    // Nothing on standard output, not even a summary line: the options are refused before any play
    // is reported.
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
}

TEST_F(GameRunTest, ATesterScriptStagesTheRunAndABadOperationExitsWithTwoAndSaysWhich) {
  // No pilot takes part, so the level found in the save afterwards comes from the script alone.
  const GameRun staged = RunGame({"--headless", "--frames", "30", "--save", SavePath(), "--tester", "SetLevel 3"}, folder_);
  ASSERT_EQ(staged.exitCode, 0) << staged.err;
  const Saved saved = ReadSave();
  EXPECT_EQ(saved.level, 3);
  EXPECT_EQ(saved.tutorialLevel, 2) << "the tutorial counts as played";

  // The first script starts with a valid operation, so the message must single out the one that is
  // wrong. The numbers 35 and 7 lie just past the last valid ones, 34 and 6.
  const std::pair<const char*, const char*> bad[] = {
      {"SetLevel 1; Teleport", "\"Teleport\": the tester panel has no operation of that name"},
      {"SetLevel 35", "SetLevel 35: no such level (0 to 34 exist)"},
      {"OnPressSetWeapon 40", "OnPressSetWeapon 40: no such weapon skin (0 to 5 exist)"},
      {"SetWeapon 7", "SetWeapon 7: no such power-up weapon (0 to 6 exist)"},
  };
  for (const auto& [script, message] : bad) {
    const GameRun run = RunGame({"--headless", "--frames", "5", "--save", SavePath(), "--tester", script}, folder_);
    EXPECT_EQ(run.exitCode, 2) << script;
    // Searched for rather than compared whole, so other error output may surround the message.
    EXPECT_NE(run.err.find(std::string("pellomar: --tester: ") + message), std::string::npos) << run.err;
  }
}

TEST_F(GameRunTest, AHeadlessRunWithoutThePilotStopsAfterItsFramesAndKeepsTheSave) {
  const GameRun run = RunGame({"--headless", "--frames", "120", "--save", SavePath()}, folder_);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.lines.size(), 1u) << run.out;
  // The summary is printed even when no level was finished.
  EXPECT_EQ(run.lines[0], "summary: 0 won, 0 lost");
  EXPECT_EQ(ReadSave().level, 0);
}

TEST_F(GameRunTest, SpeedHoldsTheSimulationToThatManyGameSecondsPerRealSecond) {
  const auto start = std::chrono::steady_clock::now();
  const GameRun run = Autoplay(1, {"--speed", "100"});
  // Measured around the whole process, so starting up and loading are included. They can only
  // lengthen the time, which does no harm to a lower limit.
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<LevelLine> levels = LevelLines(run);
  ASSERT_EQ(levels.size(), 1u);
  // A level of 30 game seconds at speed 100 must take at least 0.3 real seconds. There is no upper
  // limit, because a slow machine may take longer.
  EXPECT_GE(wall, levels[0].seconds / 100.0);
}

TEST_F(GameRunTest, TheGamesContentValidates) {
  // Written by tools/game and the editing tool (unbreakable joints keep an
  // infinite break force), so this also checks what the tool writes loads again.
  // Every JSON file shipped, settings included, is one the checker knows.
  const std::filesystem::path assets = std::filesystem::path(PELLOMAR_SOURCE_DIR) / "assets";
  // All files go into a single run, after the one flag.
  std::vector<std::string> args{"--validate"};
  for (const auto& entry : std::filesystem::recursive_directory_iterator(assets))
    if (entry.is_regular_file() && entry.path().extension() == ".json") args.push_back(entry.path().string());
  // Guards against a wrong folder, where an almost empty list would pass. The flag counts as an
  // entry, so at least 100 files are needed.
  ASSERT_GT(args.size(), 100u);
  const GameRun run = RunGame(args, folder_);
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  // The whole output is compared, so a run that succeeds but prints anything more fails too.
  EXPECT_EQ(run.out, "ok\n");
}

// The main scene's level records name their levels by name: a name with no
// file behind it, or one that climbs out of the assets, is caught by the check
// rather than when the level is due.
TEST_F(GameRunTest, ValidationFollowsTheLevelRecordsOfTheMainScene) {
  const std::filesystem::path assets = std::filesystem::path(PELLOMAR_SOURCE_DIR) / "assets";
  std::ifstream in(assets / "Scenes" / "Main.json");
  std::stringstream text;
  text << in.rdbuf();
  const std::string shipped = text.str();
  struct Case {
    const char* refName;
    const char* expected;
  };
  const Case cases[] = {{"Level 99", "names level 'Level 99', but there is no file"},
                        {"../../../etc/passwd", "which is outside the assets"}};
  for (const Case& c : cases) {
    // Each case edits a fresh copy of the shipped text, so only one name is wrong at a time.
    std::string edited = shipped;
    // The closing quote is part of the search, so a name such as "Level 20" does not match. If the
    // scene could not be read, the text is empty and the assertion below stops the test before
    // replace() is given a bad position.
    const size_t at = edited.find("\"refName\": \"Level 2\"");
    ASSERT_NE(at, std::string::npos);
    edited.replace(at, std::strlen("\"refName\": \"Level 2\""), std::string("\"refName\": \"") + c.refName + "\"");
    // Its references resolve through the assets root, wherever the file lies.
    const std::filesystem::path file = folder_ / "Main.json";
    std::ofstream(file) << edited;
    const GameRun run = RunGame({"--validate", file.string()}, folder_);
    EXPECT_EQ(run.exitCode, 1) << c.refName;
    // Positions count from zero: the record changed above is the second level of the first zone.
    // The message must lead to the record, not just name the file.
    EXPECT_NE(run.out.find("GameplayManager.zones[0].levels[1]"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(c.expected), std::string::npos) << run.out;
  }
}

TEST_F(GameRunTest, ValidationReadsTheAdUnitSettings) {
  const std::filesystem::path file = folder_ / "ad_units.json";
  // One list holds a malformed id, one is empty and one is not a list at all.
  std::ofstream(file) << R"({"banner": ["XYZ"], "interstitial": [], "rewarded": 3})";
  const GameRun run = RunGame({"--validate", file.string()}, folder_);
  EXPECT_EQ(run.exitCode, 1);
  // Both messages are expected from one run, so the checker has to go on after the first problem
  // it finds.
  EXPECT_NE(run.out.find("\"banner\" holds \"XYZ\", not 32 lowercase hexadecimal digits"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"rewarded\" should be a list of unit ids"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace integration_test
