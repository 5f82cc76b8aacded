/*
 * Turns the command line into a ParsedOptions, which tells the caller either to run with the
 * filled-in options or to leave with an exit code. CLI11 writes most values straight into the
 * options; screen size and pilot skill arrive as text, which the two small parsers check during
 * parsing and convert afterwards. Rules about a single value sit in checks on the option, and
 * rules about pairs in needs and excludes. The --report rule is tested by hand once parsing has
 * succeeded.
 */
#include "game/app/game_options.h"

#include "game/tester/tester_script.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ostream>

namespace game {

// Writes the outputs only on success, so a refused text leaves the caller's defaults in place.
bool ParseScreenSize(const std::string& text, int* width, int* height) {
  const size_t x = text.find_first_of("xX");
  // Both sides need at least one character: "x960" stops at x == 0, and "540x" at 3 + 1 >= 4.
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  int w = 0, h = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [wEnd, wErr] = std::from_chars(begin, begin + x, w);
  auto [hEnd, hErr] = std::from_chars(begin + x + 1, end, h);
  // Each number must use up its whole side: in "540x960x2" the height stops at the second x, short
  // of the end, and is refused. A number too big for int comes back as an error from from_chars.
  if (wErr != std::errc() || hErr != std::errc() || wEnd != begin + x || hEnd != end) return false;
  constexpr int kMin = 16, kMax = 8192;
  // Also turns away negative sizes, since from_chars accepts a minus sign.
  if (w < kMin || h < kMin || w > kMax || h > kMax) return false;
  *width = w;
  *height = h;
  return true;
}

bool ParsePilotSkill(const std::string& text, float* skill) {
  // strtod skips leading white space, so " 0.6" would pass the end check below if it were not
  // refused here.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return false;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // NaN fails both comparisons, so it is refused along with the rest.
  if (end != text.c_str() + text.size() || !(value >= 0.0 && value <= 1.0)) return false;
  *skill = static_cast<float>(value);
  return true;
}

ParsedOptions ParseGameOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  ParsedOptions parsed;
  // The options added below keep references into this struct, so it has to stay in place until
  // parse has run.
  GameOptions& o = parsed.options;
  CLI::App app{"Pellomar: a 3D action game for phones. Opens a portrait window unless --headless is given."};
  app.name("pellomar");
  app.add_flag("--headless", o.headless, "Run without a window (no drawing, no sound device)");
  app.add_flag("--autoplay", o.autoplay, "Let the built-in pilot play through the pointer, as a player would");
  app.add_option("--levels", o.levels, "Stop after this many levels (headless; in a window the pilot hands over then; default: no limit)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--save", o.saveFile, "Save file (default: the user's data folder)");
  app.add_option("--tuning", o.tuningFile, "Tuning file (default: none, every tuned value keeps its default)")
      ->check(CLI::ExistingFile);
  app.add_option("--seed", o.seed, "Seed for everything random, pilot included (default 1)");
  // Still empty after parsing means the option was not given, because its check refuses an empty
  // text.
  std::string skill;
  app.add_option("--pilot-skill", skill, "How well the pilot plays, 0 (late and scattered) to 1 (default, its best)")
      ->check(CLI::Validator(
          [](std::string& s) {
            float value = 0.0f;
            // CLI11 reads an empty string from a check as accepted and any other text as the error
            // message.
            return ParsePilotSkill(s, &value) ? std::string() : std::string("expected a number from 0 to 1");
          },
          "0..1"));
  std::string screen;
  app.add_option("--screen", screen, "Screen size in pixels, WxH (default 540x960)")
      ->check(CLI::Validator(
          [](std::string& s) {
            int w = 0, h = 0;
            return ParseScreenSize(s, &w, &h) ? std::string()
                                              : std::string("expected WxH with each side from 16 to 8192 pixels, e.g. 540x960");
          },
          "WxH"));
  app.add_option("--screenshot", o.screenshotFile, "Write a PNG of the picture after --frames frames (drawn offscreen)");
  app.add_option("--frames", o.frames, "Frames to run: before the screenshot, or in a headless run without autoplay")
      ->check(CLI::PositiveNumber);
  app.add_option("--speed", o.speed, "Simulation speed in headless mode, game seconds per real second (default: unlimited)")
      ->check(CLI::PositiveNumber);
  app.add_option("--report", o.reportFile, "Headless: write the play report (levels and event counts, JSON) to this file at the end")
      ->check(CLI::Validator(
          [](std::string& path) { return path.empty() ? std::string("the report file name is empty") : std::string(); },
          "FILE"));
  app.add_option("--tester", o.testerScript,
                 "Tester panel operations to run at start-up, e.g. \"SetLevel 3; SetWeapon 6; OnPressRoofIsGlass\"")
      ->check(CLI::Validator(
          [](std::string& script) {
            // These steps are thrown away. RunTesterScript parses the text again and also runs
            // CheckTesterSteps, so a script accepted here can still be refused at start-up.
            std::vector<TesterStep> steps;
            std::string error;
            return ParseTesterScript(script, &steps, &error) ? std::string() : error;
          },
          "SCRIPT"));
  CLI::Option* record = app.add_option("--record", o.recordFile,
                                       "Write a replay of the run (start, settings and every input) to FILE when it ends")
                            ->check(CLI::Validator(
                                [](std::string& path) {
                                  return path.empty() ? std::string("the replay file name is empty") : std::string();
                                },
                                "FILE"));
  CLI::Option* replay = app.add_option("--replay", o.replayFile,
                                       "Play a recorded replay (headless or in a window) and print its level lines")
                            ->check(CLI::ExistingFile);
  app.add_flag("--replay-any-version", o.replayAnyVersion,
               "With --replay: play a replay recorded on another version (it may not show the same run)")
      ->needs(replay);
  // Exclusion goes by whether an option was given, not by its value: --replay with --seed 1 is
  // refused although 1 is the default. The loop below looks options up by name, so it must come
  // after they are added.
  record->excludes(replay);
  // A replay brings its own seed, screen, tuning, staging and input.
  for (const char* own : {"--autoplay", "--seed", "--screen", "--tuning", "--pilot-skill", "--levels", "--frames",
                          "--tester"})
    replay->excludes(app.get_option(own));
  // Takes one or more file names after a single --validate.
  app.add_option("--validate", o.validateFiles, "Check content files; prints ok or one line per problem")
      ->expected(1, -1);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // CallForHelp is itself a ParseError, so it must be caught first; otherwise help would be
    // reported as a bad option with exit code 2.
    out << app.help();
    parsed.exitCode = 0;
    return parsed;
  } catch (const CLI::ParseError& e) {
    err << "pellomar: " << e.what() << "\n" << "Run with --help for the options.\n";
    parsed.exitCode = 2;
    return parsed;
  }
  if (!o.reportFile.empty() && (!o.headless || !o.screenshotFile.empty())) {
    // Only a headless run plays to an end that the report could tell.
    err << "pellomar: --report needs --headless (and no --screenshot)\n" << "Run with --help for the options.\n";
    parsed.exitCode = 2;
    return parsed;
  }
  // The result can be ignored because the option's check has already accepted this same text.
  if (!skill.empty()) ParsePilotSkill(skill, &o.pilotSkill);
  if (!screen.empty()) ParseScreenSize(screen, &o.screenWidth, &o.screenHeight);
  // Set for --validate too, so the caller has to look at validateFiles itself.
  parsed.run = true;
  return parsed;
}

}  // namespace game
