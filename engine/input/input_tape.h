#pragma once
// A recording of everything a world's input was fed: pointer presses, moves
// and releases, keys, and the application going to the background and back,
// each with the frame whose input it became. Fed back at the same frames,
// the same run plays again. The tape is bounded: past its cap it drops the
// whole recording (with a log line) rather than grow without end.
#include "engine/math/math.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

enum class InputEventType { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, AppPause, AppResume };

struct InputEvent {
  uint32_t frame = 0;  // the frames begun before the event was queued
  InputEventType type = InputEventType::PointerMove;
  Vec2 position{0, 0};  // pointer events: pixels, origin bottom-left
  int key = 0;          // key events: the engine::Key's number
};

class InputTape {
 public:
  // Hours of play at a pointer move a frame, in 40 MB at most.
  static constexpr size_t kDefaultCap = 2'000'000;

  explicit InputTape(size_t cap = kDefaultCap) : cap_(cap) {}

  void Add(const InputEvent& event);
  void Clear();

  const std::vector<InputEvent>& events() const { return events_; }
  // True once the cap was passed: the events are gone and no more are kept.
  bool overflowed() const { return overflowed_; }

 private:
  size_t cap_;
  std::vector<InputEvent> events_;
  bool overflowed_ = false;
};

}  // namespace engine
