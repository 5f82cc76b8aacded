/*
 * Collects the input a world receives and joins it with the starting conditions given at
 * construction to make a Replay. Attach puts the tape on the world's input, Detach takes it off,
 * and Take works in either state. The attached world must still exist when Detach or the
 * destructor runs, because both read from it.
 */
#include "game/replay/session_recorder.h"

#include "engine/scene/world.h"
#include "services/services.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <chrono>
#include <ctime>

namespace game {

namespace {
SessionRecorder* current = nullptr;
}  // namespace

SessionRecorder::SessionRecorder(Replay start) : start_(std::move(start)) {
  start_.frames = 0;
  start_.events.clear();
  current = this;
}

SessionRecorder::~SessionRecorder() {
  Detach();
  // A recorder created later may have taken this place, and it must stay registered.
  if (current == this) current = nullptr;
}

SessionRecorder* SessionRecorder::Current() { return current; }

void SessionRecorder::Attach(engine::World& world) {
  Detach();
  world_ = &world;
  world.input().SetTape(&tape_);
}

void SessionRecorder::Detach() {
  if (!world_) return;
  // Kept because Take can no longer ask the world once world_ is cleared.
  framesWhenDetached_ = world_->input().frame();
  // Another tape may have been set since Attach; that one is left in place.
  if (world_->input().tape() == &tape_) world_->input().SetTape(nullptr);
  world_ = nullptr;
}

bool SessionRecorder::Take(Replay* replay, std::string* error) const {
  if (tape_.overflowed()) {
    *error = "the recording grew past its cap and was dropped";
    return false;
  }
  *replay = start_;
  replay->frames = world_ ? world_->input().frame() : framesWhenDetached_;
  replay->events = tape_.events();
  return true;
}

bool SessionRecorder::SaveToDataFolder(std::filesystem::path* where, std::string* error) const {
  Replay replay;
  if (!Take(&replay, error)) return false;
  std::filesystem::path save = services::Services::Config().savePath;
  if (save.empty()) save = services::DefaultSavePath();
  const std::filesystem::path folder = save.parent_path() / "replays";
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  const std::string stamp = fmt::format("{:%Y%m%d-%H%M%S}", fmt::localtime(now));
  std::filesystem::path file = folder / (stamp + ".json");
  // A second recording within the same second gets "-2" after the stamp, then "-3", so an existing
  // replay is not replaced.
  for (int n = 2; std::filesystem::exists(file); ++n) file = folder / fmt::format("{}-{}.json", stamp, n);
  if (!WriteReplayFile(file, replay, error)) return false;
  *where = file;
  return true;
}

}  // namespace game
