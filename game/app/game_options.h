#pragma once
// The command line of `pellomar`: windowed by default, headless autoplay for
// unattended runs, and the files and numbers that make a run repeat.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace game {

struct GameOptions {
  bool headless = false;
  bool autoplay = false;
  // Levels to play before a headless run stops (0: no limit).
  int levels = 0;
  // Empty: the user's data folder.
  std::string saveFile;
  // Empty: no tuning file, every tuned value keeps its default.
  std::string tuningFile;
  uint64_t seed = 1;
  // How well the pilot plays, 0 (a beginner: late and scattered) to 1 (its best).
  float pilotSkill = 1.0f;
  int screenWidth = 540;
  int screenHeight = 960;
  std::string screenshotFile;
  int frames = 30;
  // Simulated seconds per real second in headless mode; 0 runs flat out.
  double speed = 0.0;
  std::vector<std::string> validateFiles;
  // Headless: where the play report (levels and event counts) is written at the end; empty: none.
  std::string reportFile;
  // Tester panel operations run once the main scene is up ("SetLevel 3; SetWeapon 6").
  std::string testerScript;
  // Where the run's replay is written when it ends; empty: none.
  std::string recordFile;
  // A replay to play instead of the pilot or the player's input; empty: none.
  std::string replayFile;
  // Play a replay recorded on another game version anyway (it may drift).
  bool replayAnyVersion = false;
};

// What to do after parsing: run the game, or leave with this exit code (help
// printed: 0; a bad option, reported on `err`: 2).
struct ParsedOptions {
  bool run = false;
  int exitCode = 0;
  GameOptions options;
};

ParsedOptions ParseGameOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// "0.6" into a pilot skill; false for anything but a plain number from 0 to 1.
bool ParsePilotSkill(const std::string& text, float* skill);

// "540x960" into its two numbers; false for anything else (sizes 16..8192).
bool ParseScreenSize(const std::string& text, int* width, int* height);

}  // namespace game
