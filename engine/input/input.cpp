/*
 * Queues pointer and key events as they arrive and folds them into one frame's state in
 * BeginFrame. Each queue call also writes to the tape, if one is set, under the number of frames
 * begun so far. An event queued while frame() is 7 is taped as 7 and read in frame 8.
 */
#include "engine/input/input.h"

namespace engine {

void Input::QueuePointerDown(Vec2 pixels) {
  Tape(InputEventType::PointerDown, pixels);
  pointerEvents_.push_back({PointerEvent::Down, pixels});
}

void Input::QueuePointerMove(Vec2 pixels) {
  Tape(InputEventType::PointerMove, pixels);
  pointerEvents_.push_back({PointerEvent::Move, pixels});
}

void Input::QueuePointerUp(Vec2 pixels) {
  Tape(InputEventType::PointerUp, pixels);
  pointerEvents_.push_back({PointerEvent::Up, pixels});
}

void Input::QueueKey(Key k, bool down) {
  Tape(down ? InputEventType::KeyDown : InputEventType::KeyUp, {0, 0}, static_cast<int>(k));
  keyEvents_.emplace_back(k, down);
}

void Input::NoteApplicationPause(bool paused) {
  Tape(paused ? InputEventType::AppPause : InputEventType::AppResume, {0, 0});
}

void Input::BeginFrame() {
  ++frame_;
  pressedThisFrame_ = releasedThisFrame_ = false;
  // A press and a release inside one frame both show: a quick tap is never lost.
  for (const auto& e : pointerEvents_) {
    position_ = e.position;
    if (e.type == PointerEvent::Down) {
      // Only a change counts: a second Down while held is no new press.
      if (!held_) pressedThisFrame_ = true;
      held_ = true;
    } else if (e.type == PointerEvent::Up) {
      if (held_) releasedThisFrame_ = true;
      held_ = false;
    }
  }
  pointerEvents_.clear();

  keysDown_.fill(false);
  keysUp_.fill(false);
  for (auto [k, down] : keyEvents_) {
    const size_t i = static_cast<size_t>(k);
    // Compared with the state so far, so a repeated down is ignored, while down then up in one
    // frame sets both flags.
    if (down && !keys_[i]) keysDown_[i] = true;
    if (!down && keys_[i]) keysUp_[i] = true;
    keys_[i] = down;
  }
  keyEvents_.clear();
}

}  // namespace engine
