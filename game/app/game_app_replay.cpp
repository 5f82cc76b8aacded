// Recording a run and playing a recorded one: the start a replay needs and
// the options of the run that plays it.
#include "engine/log/log.h"
#include "game/app/game_app.h"
#include "game/app/game_version.h"
#include "game/replay/replay.h"
#include "game/replay/session_recorder.h"
#include "services/services.h"
#include "services/sqlite_store.h"

#include <fmt/format.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

namespace game {

namespace {

// Only a failed open returns false. An empty file gives true and an empty text, so StartOfRun then
// records an empty tuning rather than none.
bool ReadText(const std::filesystem::path& file, std::string* text) {
  std::ifstream f(file, std::ios::binary);
  if (!f) return false;
  std::stringstream s;
  s << f.rdbuf();
  *text = s.str();
  return true;
}

}  // namespace

// `run` comes in as a copy of `given`, so what is not set here keeps the command line's value. The
// file is read and its version checked before anything is written. After a false return the caller
// removes `scratch`, which may be half filled by then.
bool GameApp::PrepareReplay(const GameOptions& given, Replay* replay, GameOptions* run, const std::string& scratch,
                            std::ostream& err) {
  std::string error;
  if (!ReadReplayFile(given.replayFile, replay, &error)) {
    err << fmt::format("pellomar: --replay {}: {}; nothing was played\n", given.replayFile, error);
    return false;
  }
  if (replay->version != kGameVersion) {
    const std::string versions =
        fmt::format("recorded on version {}, this is version {}", replay->version, kGameVersion);
    if (!given.replayAnyVersion) {
      err << fmt::format(
          "pellomar: --replay {}: {}, so it would not show the same run; nothing was played "
          "(--replay-any-version plays it anyway)\n",
          given.replayFile, versions);
      return false;
    }
    err << fmt::format("pellomar: --replay {}: {}; the run may differ from the recorded one\n", given.replayFile,
                       versions);
  }
  run->seed = replay->seed;
  run->screenWidth = replay->screenWidth;
  run->screenHeight = replay->screenHeight;
  run->testerScript = replay->testerScript;
  run->levels = replay->levels;
  // The recorded input takes the pilot's place; a live pilot would act on top of it.
  run->autoplay = false;
  run->pilotSkill = replay->pilotSkill;
  // Leaves the end to the replay itself: the run loops stop once the player is done or the
  // recorded number of levels has been played.
  run->frames = INT_MAX;
  std::error_code ec;
  std::filesystem::create_directories(scratch, ec);
  if (ec) {
    err << fmt::format("pellomar: --replay: cannot make the folder {} ({})\n", scratch, ec.message());
    return false;
  }
  // Cleared first, so a recording made without tuning plays without it even when the command line
  // names a tuning file.
  run->tuningFile.clear();
  if (replay->tuning) {
    run->tuningFile = (std::filesystem::path(scratch) / "tuning.json").string();
    std::ofstream f(run->tuningFile, std::ios::binary | std::ios::trunc);
    f << *replay->tuning;
    // Closed before the test because buffered text may reach the disk only here, and a failed
    // write would otherwise go unnoticed.
    f.close();
    if (!f) {
      err << fmt::format("pellomar: --replay: cannot write {}\n", run->tuningFile);
      return false;
    }
  }
  // Never the player's own save, unless --save asks for that file.
  if (given.saveFile.empty()) run->saveFile = (std::filesystem::path(scratch) / "save.db").string();
  return true;
}

// Run calls this before OpenServices opens the same file; the store here is local and gone by
// then. A save named with --save loses its former contents.
bool GameApp::RestoreStartSave(const Replay& replay, const std::string& saveFile, std::ostream& err) {
  services::SqliteStore store(saveFile);
  if (!store.persistent()) {
    err << fmt::format("pellomar: --replay: the save {} cannot be written\n", saveFile);
    return false;
  }
  store.DeleteAll();
  store.BeginBatch();
  for (const auto& [key, value] : replay.startSave) store.SetInt(key, value);
  store.CommitBatch();
  return true;
}

// Has to be called after OpenServices and before the main scene loads, while the store still holds
// the values the run begins with.
Replay GameApp::StartOfRun(const GameOptions& options) {
  Replay start;
  start.version = kGameVersion;
  start.seed = options.seed;
  start.screenWidth = options.screenWidth;
  start.screenHeight = options.screenHeight;
  if (!options.tuningFile.empty()) {
    std::string text;
    if (ReadText(options.tuningFile, &text))
      start.tuning = std::move(text);
    else
      engine::log::Warn("replay: the tuning file {} could not be read for the recording", options.tuningFile);
  }
  start.startSave = services::Services::GetStore().Values();
  start.testerScript = options.testerScript;
  start.autoplay = options.autoplay;
  start.pilotSkill = options.pilotSkill;
  // Only a headless run stops after a number of levels.
  start.levels = options.headless && options.screenshotFile.empty() ? options.levels : 0;
  return start;
}

// Must run while the SessionRecorder made in Run is alive. `error` starts as the text for a
// missing recorder; Take and WriteReplayFile are handed it for their own reason.
bool GameApp::WriteRecording(const GameOptions& options, std::ostream& err) {
  SessionRecorder* recorder = SessionRecorder::Current();
  Replay replay;
  std::string error = "no recording was kept";
  if (recorder && recorder->Take(&replay, &error) && WriteReplayFile(options.recordFile, replay, &error)) return true;
  err << fmt::format("pellomar: --record {}: {}\n", options.recordFile, error);
  return false;
}

}  // namespace game
