#pragma once
// Runs a world without a window: tests, tools and the game's headless mode
// build a world, inject pointer input at pixel positions and step frames of a
// chosen length. Runs repeat exactly for a seed.
#include "engine/math/random.h"
#include "engine/scene/world.h"

#include <cstdint>
#include <memory>

namespace engine {

class HeadlessDriver {
 public:
  static constexpr float kDefaultFrame = 1.0f / 60.0f;

  explicit HeadlessDriver(uint64_t seed = 1, int screenWidth = 540, int screenHeight = 960);

  World& world() { return *world_; }
  Time& time() { return world_->time(); }
  Input& input() { return world_->input(); }

  void SetScreen(int width, int height);
  // Throws the world away and starts an empty one (same screen).
  void ResetWorld();

  // --- stepping ---
  void Step(float frameSeconds = kDefaultFrame);
  void StepFrames(int frames, float frameSeconds = kDefaultFrame);
  // Steps until `seconds` of real time have passed.
  void StepSeconds(float seconds, float frameSeconds = kDefaultFrame);
  // Steps until the condition holds or maxSeconds of real time pass; returns whether it held.
  template <class F>
  bool StepUntil(F&& condition, float maxSeconds, float frameSeconds = kDefaultFrame) {
    for (float t = 0; t < maxSeconds; t += frameSeconds) {
      if (condition()) return true;
      Step(frameSeconds);
    }
    return condition();
  }

  // --- pointer, in pixels with the origin at the bottom-left ---
  void Press(Vec2 pixels);
  void Move(Vec2 pixels);
  void Release();
  void Release(Vec2 pixels);
  // Press in one frame and release in the next.
  void Tap(Vec2 pixels, float frameSeconds = kDefaultFrame);
  void Key(engine::Key key, bool down) { world_->input().QueueKey(key, down); }

 private:
  std::unique_ptr<World> world_;
  Vec2 pointer_{0, 0};
};

}  // namespace engine
