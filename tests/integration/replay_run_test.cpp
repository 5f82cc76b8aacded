// Replays on the real executable: a recorded headless autoplay run played
// again shows the same levels and leaves the same save; an edited recording
// shows another run; and files or options that cannot be played are refused
// before anything is saved.
#include "game/app/game_version.h"
#include "game/replay/replay.h"
#include "game_process.h"
#include "services/sqlite_store.h"
#include "tests/support/sanitizer_build.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace integration_test {
namespace {

using SaveValues = std::map<std::string, int32_t, std::less<>>;

SaveValues ReadSave(const std::filesystem::path& file) { return services::SqliteStore(file).Values(); }

// The level and summary lines, which a replay must repeat.
std::vector<std::string> RunLines(const GameRun& run) {
  std::vector<std::string> lines;
  for (const std::string& line : run.lines)
    if (line.rfind("level ", 0) == 0 || line.rfind("summary:", 0) == 0) lines.push_back(line);
  return lines;
}

class ReplayRunTest : public testing::Test {
 protected:
  // One recording for the suite: three levels of autoplay (one under the
  // sanitizer, which is ten times slower and looks for memory faults).
  static void SetUpTestSuite() {
    folder_ = new std::filesystem::path(services::MakeTempFolder("pellomar-replay"));
    recorded_ = new GameRun(RunGame({"--headless", "--autoplay", "--levels", kSanitizerLevels, "--seed", "2",
                                     "--save", (*folder_ / "recorded.db").string(), "--record", RecordingPath()},
                                    *folder_));
  }
  static void TearDownTestSuite() {
    std::filesystem::remove_all(*folder_);
    delete folder_;
    delete recorded_;
  }
  static std::string RecordingPath() { return (*folder_ / "run.json").string(); }
  static std::string In(const std::string& name) { return (*folder_ / name).string(); }

  static game::Replay Recording() {
    game::Replay r;
    std::string error;
    EXPECT_TRUE(game::ReadReplayFile(RecordingPath(), &r, &error)) << error;
    return r;
  }
  static std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(In(name), std::ios::binary) << text;
    return In(name);
  }

  static constexpr const char* kSanitizerLevels = test_support::kSanitizerBuild ? "1" : "3";
  static inline std::filesystem::path* folder_ = nullptr;
  static inline GameRun* recorded_ = nullptr;
};

TEST_F(ReplayRunTest, AReplayShowsTheSameLevelsAndLeavesTheSameSave) {
  ASSERT_EQ(recorded_->exitCode, 0) << recorded_->err;
  const std::vector<std::string> lines = RunLines(*recorded_);
  ASSERT_EQ(lines.size(), test_support::kSanitizerBuild ? 2u : 4u) << recorded_->out;

  const game::Replay r = Recording();
  EXPECT_EQ(r.version, game::kGameVersion);
  EXPECT_EQ(r.seed, 2u);
  EXPECT_TRUE(r.autoplay);
  EXPECT_TRUE(r.startSave.empty());  // a fresh save
  EXPECT_GT(r.events.size(), 100u);

  const GameRun played = RunGame({"--headless", "--replay", RecordingPath(), "--save", In("replayed.db")}, *folder_);
  ASSERT_EQ(played.exitCode, 0) << played.err;
  EXPECT_EQ(RunLines(played), lines);
  const SaveValues saved = ReadSave(In("recorded.db"));
  EXPECT_FALSE(saved.empty());
  EXPECT_EQ(ReadSave(In("replayed.db")), saved);
}

TEST_F(ReplayRunTest, AnEditedMoveShowsAnotherRun) {
  ASSERT_EQ(recorded_->exitCode, 0) << recorded_->err;
  game::Replay r = Recording();
  // The first press of the first level's play, moved far across the screen:
  // the drag it starts aims elsewhere from then on.
  auto press = std::find_if(r.events.begin(), r.events.end(), [](const engine::InputEvent& e) {
    return e.type == engine::InputEventType::PointerDown && e.frame > 120;
  });
  ASSERT_NE(press, r.events.end());
  press->position.x = press->position.x > 270 ? 20.0f : 520.0f;
  press->position.y = 100.0f;
  const std::string edited = Write("edited.json", game::ReplayToText(r));

  const GameRun played = RunGame({"--headless", "--replay", edited, "--save", In("edited.db")}, *folder_);
  ASSERT_EQ(played.exitCode, 0) << played.err;
  const bool linesDiffer = RunLines(played) != RunLines(*recorded_);
  const bool saveDiffers = ReadSave(In("edited.db")) != ReadSave(In("recorded.db"));
  EXPECT_TRUE(linesDiffer || saveDiffers) << played.out;
}

TEST_F(ReplayRunTest, ReplaysAndOptionsThatCannotBePlayedAreRefusedAndTouchNothing) {
  ASSERT_EQ(recorded_->exitCode, 0) << recorded_->err;
  // Half a second of the run, so the one that is played stays short.
  game::Replay other = Recording();
  other.version = "0.0.1";
  other.levels = 0;
  other.frames = 30;
  std::erase_if(other.events, [](const engine::InputEvent& e) { return e.frame > 30; });
  const std::string otherVersion = Write("other_version.json", game::ReplayToText(other));
  std::string text = game::ReplayToText(Recording());
  const std::string damaged = Write("damaged.json", text.substr(0, text.size() / 3));
  const std::string badEvent = Write("bad_event.json", text.replace(text.find(" d "), 3, " z "));

  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--replay", damaged}, "not JSON"},
      {{"--replay", badEvent}, "no event is called \"z\""},
      {{"--replay", otherVersion}, "recorded on version 0.0.1"},
      {{"--replay", In("missing.json")}, "--replay"},
      {{"--replay", RecordingPath(), "--record", In("again.json")}, "--record"},
      {{"--replay", RecordingPath(), "--autoplay"}, "--autoplay"},
      {{"--replay", RecordingPath(), "--seed", "3"}, "--seed"},
      {{"--replay-any-version"}, "--replay"},
  };
  // A save already there stays as it was.
  const std::string save = In("untouched.db");
  services::SqliteStore(save).SetInt("CoinSave", 1234);
  for (const Case& c : cases) {
    std::vector<std::string> args{"--headless", "--save", save};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const GameRun run = RunGame(args, *folder_);
    EXPECT_EQ(run.exitCode, 2) << c.args[0] << " " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << "expected \"" << c.message << "\" in: " << run.err;
    EXPECT_TRUE(RunLines(run).empty()) << run.out;
    EXPECT_EQ(ReadSave(save), (SaveValues{{"CoinSave", 1234}}));
  }
  EXPECT_FALSE(std::filesystem::exists(In("again.json")));

  // A recording that cannot be written fails the run, saying where.
  const std::string nowhere = RecordingPath() + "/inside_a_file.json";
  const GameRun unwritten = RunGame({"--headless", "--frames", "2", "--save", In("unwritten.db"), "--record", nowhere},
                                    *folder_);
  EXPECT_EQ(unwritten.exitCode, 1);
  EXPECT_NE(unwritten.err.find("--record " + nowhere), std::string::npos) << unwritten.err;

  // The override plays it, saying that it may differ.
  const GameRun anyway = RunGame({"--headless", "--replay", otherVersion, "--replay-any-version", "--save",
                                  In("anyway.db")}, *folder_);
  EXPECT_EQ(anyway.exitCode, 0) << anyway.err;
  EXPECT_NE(anyway.err.find("may differ"), std::string::npos) << anyway.err;
}

TEST_F(ReplayRunTest, AWindowedRecordingPlaysBackToTheSamePicture) {
  // Drawn offscreen: the pilot taps start and drags the pole within these frames.
  const GameRun recorded = RunGame({"--autoplay", "--screenshot", In("recorded.png"), "--frames", "120", "--save",
                                    In("window.db"), "--record", In("window.json")},
                                   *folder_);
  ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
  const GameRun played = RunGame({"--replay", In("window.json"), "--screenshot", In("played.png")}, *folder_);
  ASSERT_EQ(played.exitCode, 0) << played.err;
  auto bytes = [](const std::string& file) {
    std::ifstream f(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  const std::string picture = bytes(In("recorded.png"));
  ASSERT_FALSE(picture.empty());
  EXPECT_TRUE(picture == bytes(In("played.png"))) << "the replayed picture differs from the recorded one";
}

TEST_F(ReplayRunTest, TheTesterPanelSavesTheSessionNextToTheSave) {
  const std::filesystem::path data = *folder_ / "data";
  std::filesystem::create_directories(data);
  const GameRun run = RunGame({"--headless", "--frames", "20", "--save", (data / "save.db").string(), "--tester",
                               "SetLevel 2; OnPressSaveReplay"},
                              *folder_);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::filesystem::path> saved;
  for (const auto& entry : std::filesystem::directory_iterator(data / "replays")) saved.push_back(entry.path());
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_NE(run.err.find(saved[0].string()), std::string::npos) << run.err;
  game::Replay r;
  std::string error;
  ASSERT_TRUE(game::ReadReplayFile(saved[0], &r, &error)) << error;
  EXPECT_EQ(r.testerScript, "SetLevel 2; OnPressSaveReplay");
  EXPECT_EQ(r.frames, 1u);  // the session so far: the frame before the staging
}

}  // namespace
}  // namespace integration_test
