#include "engine/app/windowed_app.h"

#include "engine/log/log.h"
#include "engine/render/png_writer.h"
#include "engine/render/render_context.h"
#include "engine/render/render_system.h"

#include <SDL2/SDL.h>

#include <optional>

namespace engine::app {

namespace {

std::optional<Key> MapKey(SDL_Keycode k) {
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

// Feeds SDL's events into a world's input and tracks the window's state.
struct EventPump {
  SDL_Window* window = nullptr;
  bool quit = false;
  bool paused = false;
  bool resized = false;
  bool touching = false;  // the primary touch is down
  SDL_FingerID finger = 0;

  Vec2 FromWindow(World& w, int x, int y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    const Screen& s = w.screen();
    const float sx = static_cast<float>(s.width) / static_cast<float>(std::max(1, ww));
    const float sy = static_cast<float>(s.height) / static_cast<float>(std::max(1, wh));
    // Pixel centres, y flipped so the origin is the bottom-left.
    return {(static_cast<float>(x) + 0.5f) * sx, static_cast<float>(s.height) - (static_cast<float>(y) + 0.5f) * sy};
  }
  static Vec2 FromTouch(World& w, float fx, float fy) {
    const Screen& s = w.screen();
    return {fx * static_cast<float>(s.width), (1.0f - fy) * static_cast<float>(s.height)};
  }

  void Handle(World& w, const SDL_Event& e) {
    Input& in = w.input();
    switch (e.type) {
      case SDL_QUIT: quit = true; break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN: paused = true; break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN: paused = false; break;
          case SDL_WINDOWEVENT_SIZE_CHANGED: resized = true; break;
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
        if (!touching) {
          touching = true;
          finger = e.tfinger.fingerId;
          in.QueuePointerDown(FromTouch(w, e.tfinger.x, e.tfinger.y));
        }
        break;
      case SDL_FINGERMOTION:
        if (touching && finger == e.tfinger.fingerId) in.QueuePointerMove(FromTouch(w, e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERUP:
        if (touching && finger == e.tfinger.fingerId) {
          in.QueuePointerUp(FromTouch(w, e.tfinger.x, e.tfinger.y));
          touching = false;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (!e.key.repeat)
          if (auto k = MapKey(e.key.keysym.sym)) in.QueueKey(*k, e.type == SDL_KEYDOWN);
        break;
      default: break;
    }
  }
};

}  // namespace

bool SaveScreenshot(World& world, const std::string& path, std::string* error) {
  RenderSystem* rs = world.FindSystem<RenderSystem>();
  if (!rs || !RenderSystem::Available()) {
    if (error) *error = "nothing has been drawn";
    return false;
  }
  int w = 0, h = 0;
  const std::vector<uint8_t> pixels = rs->ReadScreen(&w, &h);
  return WritePng(path, w, h, pixels, error);
}

int RunWindowed(World& firstWorld, const WindowOptions& o) {
  const bool shooting = !o.screenshotPath.empty();
  RenderContextOptions co;
  co.title = o.title;
  co.width = std::max(1, o.width);
  co.height = std::max(1, o.height);
  co.visible = !shooting;
  co.resizable = o.resizable;
  co.vsync = o.vsync && !shooting;
  std::string error;
  auto ctx = RenderContext::Create(co, &error);
  if (!ctx) {
    log::Error("app: {}", error);
    return 1;
  }
  auto worldNow = [&]() -> World& {
    World* w = o.currentWorld ? o.currentWorld() : nullptr;
    return w ? *w : firstWorld;
  };
  // A screenshot is drawn into a texture: a hidden window's own pixels are undefined.
  std::shared_ptr<RenderTexture> offscreen;
  if (shooting) offscreen = std::make_shared<RenderTexture>(co.width, co.height);

  auto prepare = [&](World& w) {
    RenderSystem& rs = w.GetSystem<RenderSystem>();
    if (offscreen) {
      w.screen().width = co.width;
      w.screen().height = co.height;
      rs.SetScreenTarget(offscreen);
    } else {
      ctx->DrawableSize(&w.screen().width, &w.screen().height);
    }
  };

  EventPump pump;
  pump.window = ctx->window();
  World* prepared = nullptr;
  Uint64 last = SDL_GetPerformanceCounter();
  const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
  int frame = 0;
  while (!pump.quit) {
    World& w = worldNow();
    if (&w != prepared || pump.resized) {
      prepare(w);
      prepared = &w;
      pump.resized = false;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) pump.Handle(w, e);
    if (pump.quit) break;
    if (pump.paused && !shooting && o.frames == 0) {
      // In the background: wait for the window to come back, then carry on
      // as if no time had passed.
      SDL_WaitEventTimeout(nullptr, 100);
      last = SDL_GetPerformanceCounter();
      continue;
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    const float real = static_cast<float>(static_cast<double>(now - last) / ticks);
    last = now;
    w.RunFrame(o.fixedFrameSeconds > 0.0f ? o.fixedFrameSeconds : real);
    ++frame;
    if (o.frames > 0 && frame >= o.frames) {
      if (shooting && !SaveScreenshot(w, o.screenshotPath, &error)) {
        log::Error("app: screenshot: {}", error);
        return 1;
      }
      if (shooting) log::Info("app: wrote {} after {} frames", o.screenshotPath, frame);
      break;
    }
    ctx->SwapBuffers();
    // Honour the game's frame rate when the display does not pace us.
    const int target = w.time().targetFrameRate();
    if (target > 0 && !co.vsync) {
      const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / ticks;
      const double wait = 1.0 / target - spent;
      if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
  }
  return 0;
}

}  // namespace engine::app
