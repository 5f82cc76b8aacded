// The command line: defaults, every option read, and the bad ones refused.
#include "game/app/game_app.h"
#include "game/app/game_options.h"

#include <gtest/gtest.h>

#include <sstream>

namespace integration_test {
namespace {

// Runs the command line parser in process and checks what it hands back: whether to run, the exit
// code and the option values. Tests that need only the result go through Parse, which puts a
// program name in front of the arguments and drops both output streams. Tests that also read the
// refusal text build argv themselves and keep the error stream. Every call gets fresh streams and
// its own argument list, so no case leans on an earlier one.
game::ParsedOptions Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "pellomar");
  std::vector<const char*> argv;
  // The pointers look into the strings of args, so args must be complete before this loop: a later
  // insert could move the strings and leave argv dangling.
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  return game::ParseGameOptions(static_cast<int>(argv.size()), argv.data(), out, err);
}

TEST(Options, DefaultsOpenTheWindowOnTheUsersSave) {
  const game::ParsedOptions p = Parse({});
  ASSERT_TRUE(p.run);
  EXPECT_FALSE(p.options.headless);
  EXPECT_FALSE(p.options.autoplay);
  EXPECT_EQ(p.options.levels, 0);
  EXPECT_TRUE(p.options.saveFile.empty());
  EXPECT_EQ(p.options.screenWidth, 540);
  EXPECT_EQ(p.options.screenHeight, 960);
  EXPECT_EQ(p.options.speed, 0.0);
}

TEST(Options, EveryOptionIsRead) {
  // Flags stand alone, while the other options take the next argument as their value. Levels, save
  // file, screen and speed are given values unlike the defaults checked above, so an option that
  // was skipped would show.
  const game::ParsedOptions p =
      Parse({"--headless", "--autoplay", "--levels", "7", "--save", "s.db", "--seed", "42", "--screen", "720x1280",
             "--screenshot", "a.png", "--frames", "5", "--speed", "2.5"});
  ASSERT_TRUE(p.run);
  EXPECT_TRUE(p.options.headless);
  EXPECT_TRUE(p.options.autoplay);
  EXPECT_EQ(p.options.levels, 7);
  EXPECT_EQ(p.options.saveFile, "s.db");
  EXPECT_EQ(p.options.seed, 42u);
  EXPECT_EQ(p.options.screenWidth, 720);
  EXPECT_EQ(p.options.screenHeight, 1280);
  EXPECT_EQ(p.options.screenshotFile, "a.png");
  EXPECT_EQ(p.options.frames, 5);
  EXPECT_DOUBLE_EQ(p.options.speed, 2.5);
}

TEST(Options, AReplayBringsItsOwnRunSoTheOptionsItDecidesAreRefusedWithIt) {
  // Any file that exists will do: the parser only checks that it is there.
  const std::string file = std::string(PELLOMAR_SOURCE_DIR) + "/README.md";
  // --save may go with --replay, unlike the options in the refused table below.
  game::ParsedOptions p = Parse({"--headless", "--replay", file, "--replay-any-version", "--save", "s.db"});
  ASSERT_TRUE(p.run);
  EXPECT_EQ(p.options.replayFile, file);
  EXPECT_TRUE(p.options.replayAnyVersion);
  p = Parse({"--headless", "--autoplay", "--record", "r.json"});
  ASSERT_TRUE(p.run);
  EXPECT_EQ(p.options.recordFile, "r.json");

  // Rows longer than two strings hold the refused option at index 2, right after --replay and its
  // file, because the message check looks there. Shorter rows are at fault in args[0]. So the
  // --seed row must get a message with "--seed", and the row with an empty record name one with
  // "--record". Keep this layout when adding rows.
  const std::vector<std::vector<std::string>> refused = {
      {"--replay", file, "--record", "r.json"},  {"--replay", file, "--autoplay"},
      {"--replay", file, "--seed", "2"},         {"--replay", file, "--screen", "720x1280"},
      {"--replay", file, "--tuning", file},      {"--replay", file, "--pilot-skill", "0.5"},
      {"--replay", file, "--levels", "3"},       {"--replay", file, "--frames", "10"},
      {"--replay", file, "--tester", "SetLevel 1"}, {"--replay-any-version"},
      {"--replay", "/no/such/replay.json"},      {"--record", ""},
  };
  for (const std::vector<std::string>& args : refused) {
    std::vector<std::string> all{"pellomar", "--headless"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<const char*> argv;
    for (const std::string& a : all) argv.push_back(a.c_str());
    std::ostringstream out, err;
    const game::ParsedOptions q = game::ParseGameOptions(static_cast<int>(argv.size()), argv.data(), out, err);
    EXPECT_FALSE(q.run) << args[0] << " " << args.back();
    EXPECT_EQ(q.exitCode, 2) << args.back();
    // The reason names the option at fault.
    const std::string& named = args.size() > 2 ? args[2] : args[0];
    EXPECT_NE(err.str().find(named), std::string::npos) << err.str();
  }
}

TEST(Options, HelpLeavesWithZero) {
  const game::ParsedOptions p = Parse({"--help"});
  // A false run does not by itself mean an error: the exit code tells help (0) from a refusal (2).
  EXPECT_FALSE(p.run);
  EXPECT_EQ(p.exitCode, 0);
}

TEST(Options, ScreenSizes) {
  struct Case {
    const char* text;
    bool ok;
    int w, h;
  };
  // 16x16 sits on the lower bound and passes, 15 is one below it, and 99999 is over the upper
  // bound of 8192. Either case of the x will do, but spaces, a sign, a missing side or a third
  // part will not. The zeros in refused rows are never compared.
  const Case cases[] = {{"540x960", true, 540, 960}, {"1080X1920", true, 1080, 1920}, {"16x16", true, 16, 16},
                        {"15x960", false, 0, 0},     {"540", false, 0, 0},            {"x960", false, 0, 0},
                        {"540x", false, 0, 0},       {"540x960x2", false, 0, 0},      {"-540x960", false, 0, 0},
                        {"99999x960", false, 0, 0},  {"540 x 960", false, 0, 0}};
  for (const Case& c : cases) {
    int w = 0, h = 0;
    EXPECT_EQ(game::ParseScreenSize(c.text, &w, &h), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(w, c.w) << c.text;
      EXPECT_EQ(h, c.h) << c.text;
    }
  }
  // Refused on the command line, the message gives the bounds as well as the form.
  for (const char* tooBig : {"99999x960", "15x960"}) {
    // The second size is too small, not too big: one message has to serve both ends of the range.
    const char* argv[] = {"pellomar", "--screen", tooBig};
    std::ostringstream out, err;
    const game::ParsedOptions p = game::ParseGameOptions(3, argv, out, err);
    EXPECT_EQ(p.exitCode, 2);
    EXPECT_NE(err.str().find("from 16 to 8192"), std::string::npos) << err.str();
  }
}

TEST(Options, PilotSkillIsANumberFromZeroToOneAndAnythingElseIsRefusedWithTheReason) {
  EXPECT_EQ(Parse({}).options.pilotSkill, 1.0f);
  struct Case {
    const char* text;
    bool ok;
    float skill;
  };
  // "nan" and "inf" are spellings the standard float parsers accept, so the range check has to
  // turn them away; NaN compares false with both bounds. "0.5x" shows that the whole text must be
  // a number, and " 0.5" that leading space is not skipped.
  const Case cases[] = {{"0", true, 0.0f},     {"1", true, 1.0f},      {"0.3", true, 0.3f},  {".6", true, 0.6f},
                        {"1e-1", true, 0.1f},  {"1.01", false, 0.0f},  {"-0.1", false, 0.0f}, {"nan", false, 0.0f},
                        {"inf", false, 0.0f},  {"half", false, 0.0f},  {"0.5x", false, 0.0f}, {"", false, 0.0f},
                        {" 0.5", false, 0.0f}};
  for (const Case& c : cases) {
    // The empty text is still passed as an argument of its own, so that case tests an empty value
    // and not a missing one.
    std::vector<std::string> args{"pellomar", "--pilot-skill", c.text};
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    const game::ParsedOptions p = game::ParseGameOptions(static_cast<int>(argv.size()), argv.data(), out, err);
    EXPECT_EQ(p.run, c.ok) << "'" << c.text << "'";
    if (c.ok) {
      EXPECT_FLOAT_EQ(p.options.pilotSkill, c.skill) << c.text;
    } else {
      EXPECT_EQ(p.exitCode, 2) << "'" << c.text << "'";
      EXPECT_NE(err.str().find("from 0 to 1"), std::string::npos) << "'" << c.text << "': " << err.str();
    }
  }
}

TEST(Options, LevelLinesReadAsTheRunPrintsThem) {
  game::LevelResult r;
  r.shownNumber = 3;
  r.zone = 1;
  r.won = true;
  r.coins = 250;
  // Printed with one decimal, so 41.26 comes out as 41.3s.
  r.seconds = 41.26;
  EXPECT_EQ(game::FormatLevelLine(r), "level 3 zone 1 won coins 250 41.3s");
  // The same result is changed step by step from here on. The tutorial flag puts "tutorial" in
  // place of the zone, though zone is still 1.
  r.tutorial = true;
  r.won = false;
  EXPECT_EQ(game::FormatLevelLine(r), "level 3 tutorial lost coins 250 41.3s");
  // A named other level wins over the tutorial flag, which is still set, and the level number is
  // left out too.
  r.otherLevel = "Arena";
  EXPECT_EQ(game::FormatLevelLine(r), "other level 'Arena' lost coins 250 41.3s");
  EXPECT_EQ(game::FormatSummaryLine(7, 0), "summary: 7 won, 0 lost");
}

}  // namespace
}  // namespace integration_test
