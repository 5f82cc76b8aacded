#pragma once
// The run's own recording: what it started from and every input its world is
// fed, kept in memory for as long as the run lasts (a bounded tape), so a
// tester can save the session so far as a replay at any moment, and
// `--record` writes it when the run ends. One recorder per run; the tester
// panel finds it through Current().
#include "game/replay/replay.h"

#include "engine/input/input_tape.h"

#include <filesystem>
#include <string>

namespace engine {
class World;
}

namespace game {

class SessionRecorder {
 public:
  // `start` is everything but the frames and events; it becomes Current().
  explicit SessionRecorder(Replay start);
  ~SessionRecorder();
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  // The run's recorder, or null outside a run.
  static SessionRecorder* Current();

  // Records what `world`'s input is fed from now on; Detach stops before the
  // world goes, keeping its frame count.
  void Attach(engine::World& world);
  void Detach();

  // Records a world with the current recorder (if any) for as long as it is alive.
  class Scope {
   public:
    explicit Scope(engine::World& world) {
      if (SessionRecorder* r = Current()) r->Attach(world);
    }
    ~Scope() {
      if (SessionRecorder* r = Current()) r->Detach();
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
  };

  // The replay of the session so far: from the start up to the frames begun.
  // False (with the reason) when the tape overflowed and nothing is kept.
  bool Take(Replay* replay, std::string* error) const;

  // Writes the session so far to <data folder>/replays/<date>-<time>.json
  // (next to the save); `where` is the file written.
  bool SaveToDataFolder(std::filesystem::path* where, std::string* error) const;

 private:
  Replay start_;
  engine::InputTape tape_;
  engine::World* world_ = nullptr;
  uint32_t framesWhenDetached_ = 0;
};

}  // namespace game
