#pragma once
// The raw pointer and keyboard state the game reads, like a phone platform's:
// pressed this frame, held, released this frame, and the position in pixels
// with the origin at the bottom-left and y up. The application loop (or the
// headless driver) queues events; BeginFrame turns them into this frame's state.
#include "engine/input/input_tape.h"
#include "engine/math/math.h"

#include <array>
#include <vector>

namespace engine {

enum class Key {
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Space, Escape, Return, Left, Right, Up, Down,
  Count
};

struct Screen {
  int width = 540;
  int height = 960;
  float dpi = 160;
  // Frames per second the display shows; the application loop fills it in.
  int refreshRate = 60;
};

class Input {
 public:
  // --- read by the game (button 0 is the primary pointer) ---
  bool GetMouseButtonDown(int button = 0) const { return button == 0 && pressedThisFrame_; }
  bool GetMouseButton(int button = 0) const { return button == 0 && held_; }
  bool GetMouseButtonUp(int button = 0) const { return button == 0 && releasedThisFrame_; }
  const Vec2& mousePosition() const { return position_; }
  bool GetKey(Key k) const { return keys_[static_cast<size_t>(k)]; }
  bool GetKeyDown(Key k) const { return keysDown_[static_cast<size_t>(k)]; }
  bool GetKeyUp(Key k) const { return keysUp_[static_cast<size_t>(k)]; }

  // Whether this frame's press began over an interactable UI button; set by the
  // UI canvas for readers that should ignore such presses. The raw flags above
  // never hide a press.
  bool pressOverUi() const { return pressOverUi_; }
  void SetPressOverUi(bool v) { pressOverUi_ = v; }

  // --- fed by the application loop or the headless driver ---
  void QueuePointerDown(Vec2 pixels);
  void QueuePointerMove(Vec2 pixels);
  void QueuePointerUp(Vec2 pixels);
  void QueueKey(Key k, bool down);
  void BeginFrame();
  // The world tells of the application going to the background and back, so
  // a tape keeps that along with the input.
  void NoteApplicationPause(bool paused);

  // Frames begun so far: events queued now become input of frame frame()+1.
  uint32_t frame() const { return frame_; }
  // Everything queued from now on is also added to `tape` (null: nothing is).
  void SetTape(InputTape* tape) { tape_ = tape; }
  InputTape* tape() const { return tape_; }

 private:
  struct PointerEvent {
    enum Type { Down, Move, Up } type;
    Vec2 position;
  };
  void Tape(InputEventType type, Vec2 position, int key = 0) {
    if (tape_) tape_->Add({frame_, type, position, key});
  }

  std::vector<PointerEvent> pointerEvents_;
  std::vector<std::pair<Key, bool>> keyEvents_;
  Vec2 position_{0, 0};
  bool held_ = false, pressedThisFrame_ = false, releasedThisFrame_ = false;
  bool pressOverUi_ = false;
  uint32_t frame_ = 0;
  InputTape* tape_ = nullptr;
  static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
  std::array<bool, kKeys> keys_{}, keysDown_{}, keysUp_{};
};

}  // namespace engine
