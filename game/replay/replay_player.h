#pragma once
// Plays a replay's input into a world: before each frame, the events recorded
// for that frame, in their order, in place of the pilot's or a player's.
#include "game/replay/replay.h"

#include <cstddef>

namespace engine {
class World;
}

namespace game {

class ReplayPlayer {
 public:
  explicit ReplayPlayer(const Replay& replay) : replay_(replay) {}

  // Queues what the frame about to run was fed when it was recorded.
  void Feed(engine::World& world);
  // True once the world has run as many frames as the recording did.
  bool Done(const engine::World& world) const;

 private:
  const Replay& replay_;
  size_t next_ = 0;
};

}  // namespace game
