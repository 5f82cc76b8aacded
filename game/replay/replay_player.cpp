/*
 * Feeds recorded input back into a world by walking the replay's event list once, front to back;
 * the Replay is held by reference and must outlive the player.
 */
#include "game/replay/replay_player.h"

#include "engine/scene/world.h"

namespace game {

void ReplayPlayer::Feed(engine::World& world) {
  using engine::InputEventType;
  engine::Input& input = world.input();
  const uint32_t frame = input.frame();
  // next_ keeps its place between calls, so an event is queued once. Comparing with <= also
  // delivers events from frames already passed, which an equality test would get stuck on.
  for (; next_ < replay_.events.size() && replay_.events[next_].frame <= frame; ++next_) {
    const engine::InputEvent& e = replay_.events[next_];
    switch (e.type) {
      case InputEventType::PointerDown: input.QueuePointerDown(e.position); break;
      case InputEventType::PointerMove: input.QueuePointerMove(e.position); break;
      case InputEventType::PointerUp: input.QueuePointerUp(e.position); break;
      case InputEventType::KeyDown: input.QueueKey(static_cast<engine::Key>(e.key), true); break;
      case InputEventType::KeyUp: input.QueueKey(static_cast<engine::Key>(e.key), false); break;
      case InputEventType::AppPause: world.NotifyApplicationPause(true); break;
      case InputEventType::AppResume: world.NotifyApplicationPause(false); break;
    }
  }
}

bool ReplayPlayer::Done(const engine::World& world) const {
  return world.input().frame() >= replay_.frames;
}

}  // namespace game
