#pragma once
// GameApp: the game's run loop around the main scene. It opens the services
// on the chosen save and tuning files, registers the content types, loads the
// main scene (build index 0) and runs it: in a window, offscreen for one
// screenshot, or headless, where the pilot can play level after level and
// each level played is reported on one line.
#include "game/app/game_options.h"

#include <iosfwd>
#include <memory>
#include <string>

namespace engine {
class World;
}

namespace game {

class ReplayPlayer;
struct Replay;

// One level played from its placing to the next level's placing.
struct LevelResult {
  int shownNumber = 1;  // saved level + 1, as the level text shows it
  bool tutorial = false;
  int zone = 1;         // the zone display's number; unused in tutorials
  bool won = false;
  int coins = 0;        // the saved coin total once the level is over
  double seconds = 0.0; // game time spent in the level
  int falls = 0;        // times the runner died in it (each answered by a revive or the end)
  std::string otherLevel;  // the other level's name when one was played (from the tester panel)
};

// "level 3 zone 1 won coins 250 41.2s"; an other level: "other level 'Arena' won coins 250 41.2s"
std::string FormatLevelLine(const LevelResult& result);
// "summary: 7 won, 0 lost"
std::string FormatSummaryLine(int won, int lost);

class GameApp {
 public:
  // Exit codes: 0 the run completed (lost levels included), 1 an error, 2 a
  // tester script the panel refused.
  static int Run(const GameOptions& options, std::ostream& out, std::ostream& err);

  // The game's class statics (level counters, the runner's state, the tester
  // switches, the event counts) back to how a new process starts them.
  static void ResetSharedState();
  // Opens the services and registers the content types (once per process).
  static void OpenServices(const GameOptions& options, bool headless);
  // Loads the main scene into an empty world; false (with the reasons on `err`) if it does not load.
  static bool LoadMainScene(engine::World& world, std::ostream& err);
  // Runs the --tester operations on the scene's panel, once the scene has had
  // its first frame (the first level is placed then). False, with the reason
  // on `err`, at the first operation that does not exist or is refused.
  static bool RunTesterScript(engine::World& world, const std::string& script, std::ostream& err);

 private:
  // `player`: a replay's input in place of the pilot's; null for none.
  static int RunHeadless(const GameOptions& options, ReplayPlayer* player, std::ostream& out, std::ostream& err);
  static int RunWindow(const GameOptions& options, ReplayPlayer* player, std::ostream& out, std::ostream& err);

  // --- replays (game_app_replay.cpp) ---
  // Reads and checks --replay's file and turns it into the options of the run
  // that plays it: the recorded seed, screen, staging and stop, the recorded
  // tuning in `scratch`, and the save in `scratch` unless --save names one.
  // False (the reason on `err`) for a file that cannot be played.
  static bool PrepareReplay(const GameOptions& given, Replay* replay, GameOptions* run,
                            const std::string& scratch, std::ostream& err);
  // Makes `saveFile` the save as the recording started: every key of the
  // replay, nothing else. False (the reason on `err`) if it cannot be written.
  static bool RestoreStartSave(const Replay& replay, const std::string& saveFile, std::ostream& err);
  // What a recording of this run starts from, read from the open services.
  static Replay StartOfRun(const GameOptions& options);
  // --record: writes the run's replay; false (the reason on `err`) if it could not.
  static bool WriteRecording(const GameOptions& options, std::ostream& err);
};

}  // namespace game
