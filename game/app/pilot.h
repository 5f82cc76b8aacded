#pragma once
// Pilot: the game's attract mode. It plays the way a person does: it looks at
// the screen (the buttons on show, the panels, the figures and the pole's tip
// projected through the camera) and answers with the pointer alone: taps,
// drags and fast tapping. It never calls into the game; whatever it achieves
// goes through the same input a finger would give.
#include "engine/math/math.h"
#include "engine/math/random.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Input;
class World;
}  // namespace engine

namespace game {

class Pilot {
 public:
  explicit Pilot(uint64_t seed);

  // Looks at the world as last drawn and queues this frame's pointer events
  // on its input. Call once per frame, before the frame runs.
  void Update(engine::World& world, float frameSeconds);

  // What the pilot last did, for logs and tests.
  const std::string& lastAction() const { return lastAction_; }
  // Screen pixels from the pole's tip to the point aimed at, when aiming.
  engine::Vec2 lastAimError() const { return lastAimError_; }

  // Buttons the pilot knows, by object name, in the order it answers them.
  // Within a group it picks one at random (the seed decides).
  static const std::vector<std::vector<std::string>>& ButtonGroups();

 private:
  void Tap(engine::Input& input, engine::Vec2 at);
  void ReleaseDrag(engine::Input& input);
  bool AnswerButtons(engine::World& world, engine::Input& input);
  bool TapFast(engine::World& world, engine::Input& input);
  void Aim(engine::World& world, engine::Input& input, float frameSeconds);
  // The enemy the runner is about to meet: the nearest standing one ahead.
  std::optional<engine::Vec3> TargetPoint(engine::World& world) const;
  std::optional<engine::Vec3> TipPoint(engine::World& world) const;

  engine::Random random_;
  // Seconds before the next tap on a button, so panels get time to show.
  float buttonCooldown_ = 0.0f;
  float tapCooldown_ = 0.0f;
  bool dragging_ = false;
  bool releasePending_ = false;
  engine::Vec2 pointer_{0.0f};
  // The group on show and what was tapped on it, kept while that group shows.
  std::string chosenGroup_;
  std::string chosenButton_;
  std::set<const engine::GameObject*> tapped_;
  std::string lastAction_;
  engine::Vec2 lastAimError_{0.0f};
};

}  // namespace game
