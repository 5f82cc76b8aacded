#pragma once
// LevelWatcher: tells when a level ends and how. A level lasts from the moment
// it is placed under the map pivot until another copy takes its place; it was
// won when the saved progress moved on in between, lost otherwise (a declined
// revive reloads the same level). The run loop calls Update after each frame.
#include "engine/scene/object.h"
#include "game/app/game_app.h"

#include <cstdint>
#include <optional>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

class LevelWatcher {
 public:
  // The result of the level that ended in the last frame, if one did.
  std::optional<LevelResult> Update(engine::World& world);
  // Game seconds since the level on show was placed.
  double SecondsInLevel(engine::World& world) const;
  bool HasLevel() const { return hasLevel_; }

 private:
  void Begin(engine::World& world, engine::GameObject* level);

  bool hasLevel_ = false;
  engine::Ref<engine::GameObject> level_;
  LevelResult pending_;
  int progressAtStart_ = 0;
  int64_t fallsAtStart_ = 0;
  double startTime_ = 0.0;
};

}  // namespace game
