#pragma once
// Turns SDL's events into a world's input and the window's state: the mouse
// and the first finger are the primary pointer (pixels, origin bottom-left),
// keys, quitting, and whether the window is in the background.
#include "engine/scene/world.h"

#include <SDL2/SDL.h>

#include <optional>

namespace engine::app {

class SdlEventPump {
 public:
  explicit SdlEventPump(SDL_Window* window) : window_(window) {}

  void Handle(World& world, const SDL_Event& event);

  bool quit() const { return quit_; }
  bool paused() const { return paused_; }
  bool resized() const { return resized_; }
  // Off: pointer and key events are dropped instead of reaching the world.
  void SetLiveInput(bool on) { liveInput_ = on; }
  void ClearResized() { resized_ = false; }

  // Window coordinates (y down, in window points) to screen pixels with the
  // origin at the bottom-left, at pixel centres.
  Vec2 FromWindow(World& world, int x, int y) const;
  static Vec2 FromTouch(World& world, float x, float y);
  static std::optional<Key> MapKey(SDL_Keycode key);

 private:
  SDL_Window* window_;
  bool quit_ = false, paused_ = false, resized_ = false;
  bool liveInput_ = true;
  bool touching_ = false;  // the primary finger is down
  SDL_FingerID finger_ = 0;
};

}  // namespace engine::app
