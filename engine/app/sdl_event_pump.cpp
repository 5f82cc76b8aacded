/*
 * Handle sorts each SDL event into queued world input or into the quit, paused and resized flags
 * that the window loop reads. Mouse and touch positions are both converted to screen pixels with y
 * up, so they share one pointer. One finger at a time owns that pointer, tracked from its down
 * event to its up event.
 */
#include "engine/app/sdl_event_pump.h"

namespace engine::app {

std::optional<Key> SdlEventPump::MapKey(SDL_Keycode k) {
  // Letters and digits map by offset, so Key must keep each run contiguous and in order: SDLK_c
  // becomes Key::A + 2.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
  switch (k) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_RETURN: return Key::Return;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    default: return std::nullopt;
  }
}

// Scales window points to screen pixels, then flips y. With a 270x480 window and a 540x960 screen,
// the point (0, 0) becomes (1, 959), the centre of the top-left point.
Vec2 SdlEventPump::FromWindow(World& w, int x, int y) const {
  int ww = 1, wh = 1;
  if (window_) SDL_GetWindowSize(window_, &ww, &wh);
  const Screen& s = w.screen();
  const float sx = static_cast<float>(s.width) / static_cast<float>(std::max(1, ww));
  const float sy = static_cast<float>(s.height) / static_cast<float>(std::max(1, wh));
  return {(static_cast<float>(x) + 0.5f) * sx, static_cast<float>(s.height) - (static_cast<float>(y) + 0.5f) * sy};
}

// SDL gives touches as fractions of the window from its top-left, so the window's size isn't
// needed.
Vec2 SdlEventPump::FromTouch(World& w, float fx, float fy) {
  const Screen& s = w.screen();
  return {fx * static_cast<float>(s.width), (1.0f - fy) * static_cast<float>(s.height)};
}

void SdlEventPump::Handle(World& w, const SDL_Event& e) {
  Input& in = w.input();
  // Only pointer and key events stop here; quitting, pausing and resizing still work with live
  // input off.
  if (!liveInput_) {
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: case SDL_MOUSEMOTION:
      case SDL_FINGERDOWN: case SDL_FINGERMOTION: case SDL_FINGERUP:
      case SDL_KEYDOWN: case SDL_KEYUP: return;
      default: break;
    }
  }
  switch (e.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: paused_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN: paused_ = false; break;
        // Stays set until ClearResized, so several size changes can be handled as one.
        case SDL_WINDOWEVENT_SIZE_CHANGED: resized_ = true; break;
        default: break;
      }
      break;
    // Touch also arrives as synthesized mouse events; those are skipped.
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        in.QueuePointerDown(FromWindow(w, e.button.x, e.button.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        in.QueuePointerUp(FromWindow(w, e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) in.QueuePointerMove(FromWindow(w, e.motion.x, e.motion.y));
      break;
    case SDL_FINGERDOWN:
      // Further fingers are ignored while one is down, so the pointer can't jump between them.
      if (!touching_) {
        touching_ = true;
        finger_ = e.tfinger.fingerId;
        in.QueuePointerDown(FromTouch(w, e.tfinger.x, e.tfinger.y));
      }
      break;
    case SDL_FINGERMOTION:
      if (touching_ && finger_ == e.tfinger.fingerId) in.QueuePointerMove(FromTouch(w, e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERUP:
      if (touching_ && finger_ == e.tfinger.fingerId) {
        in.QueuePointerUp(FromTouch(w, e.tfinger.x, e.tfinger.y));
        // A second finger still resting on the screen doesn't take over; the pointer needs a new
        // finger down.
        touching_ = false;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Key repeats are dropped, so holding a key queues a single press.
      if (!e.key.repeat)
        if (auto k = MapKey(e.key.keysym.sym)) in.QueueKey(*k, e.type == SDL_KEYDOWN);
      break;
    default: break;
  }
}

}  // namespace engine::app
