#pragma once
// A replay: what a run started from (version, seed, screen, tuning, the save's
// keys, the staging script) and every input the world was fed, frame by
// frame. Runs repeat exactly for the same start and input, so playing a replay
// shows the run that was recorded. On disk it is one small JSON file:
//
//   {"format": 1, "game": "pellomar", "version": "0.26.0", "seed": 1,
//    "screen": [540, 960], "tuning": null | "<the tuning file's text>",
//    "save": {"key": value, ...}, "tester": "", "autoplay": true,
//    "pilotSkill": 1.0, "levels": 3, "frames": 7021,
//    "events": ["12 d 270 480", "13 m 271.5 470.25", "40 u 271.5 470.25", ...]}
//
// An event is "<frame> <what> ...": d, m, u a pointer press, move and release
// at x y (pixels, origin bottom-left); kd, ku a key (engine key number) going
// down and up; p, r the application going to the background and back.
#include "engine/input/input_tape.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct Replay {
  static constexpr int kFormat = 1;

  std::string version;  // the game version it was recorded on
  uint64_t seed = 1;
  int screenWidth = 540;
  int screenHeight = 960;
  // The tuning file's text; nothing when the run had no tuning file.
  std::optional<std::string> tuning;
  std::map<std::string, int32_t, std::less<>> startSave;
  std::string testerScript;
  bool autoplay = false;
  float pilotSkill = 1.0f;
  // Levels the run stopped after (0: it stopped another way) and frames it ran.
  int levels = 0;
  uint32_t frames = 0;
  std::vector<engine::InputEvent> events;
};

std::string ReplayToText(const Replay& replay);
// False, with the first problem in `error`, for anything that is not a whole replay.
bool ReplayFromText(const std::string& text, Replay* replay, std::string* error);

bool WriteReplayFile(const std::filesystem::path& file, const Replay& replay, std::string* error);
bool ReadReplayFile(const std::filesystem::path& file, Replay* replay, std::string* error);

}  // namespace game
