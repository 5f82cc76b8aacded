#include "engine/app/windowed_app.h"

#include "engine/app/frame_stats_overlay.h"
#include "engine/app/sdl_event_pump.h"

#include "engine/log/log.h"
#include "engine/render/png_writer.h"
#include "engine/render/render_context.h"
#include "engine/render/render_system.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace engine::app {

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

  SdlEventPump pump(ctx->window());
  pump.SetLiveInput(o.liveInput);
  World* prepared = nullptr;
  Uint64 last = SDL_GetPerformanceCounter();
  const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
  int frame = 0;
  bool inBackground = false;
  // Real time not yet stepped, when fixed frames keep to the clock.
  float behind = 0.0f;
  constexpr float kMostStepsAPicture = 4.0f;
  FrameStatsOverlay stats;
  while (!pump.quit()) {
    World& w = worldNow();
    if (&w != prepared || pump.resized()) {
      prepare(w);
      prepared = &w;
      pump.ClearResized();
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F3 && !e.key.repeat) stats.Toggle();
      pump.Handle(w, e);
    }
    if (pump.quit()) break;
    if (pump.paused() != inBackground) {
      inBackground = pump.paused();
      if (o.liveInput) w.NotifyApplicationPause(inBackground);
    }
    if (pump.paused() && !shooting && o.frames == 0) {
      // In the background: wait for the window to come back, then carry on
      // as if no time had passed.
      SDL_WaitEventTimeout(nullptr, 100);
      last = SDL_GetPerformanceCounter();
      continue;
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    const float real = static_cast<float>(static_cast<double>(now - last) / ticks);
    last = now;
    stats.NoteFrame(real);
    int steps = 1;
    if (o.fixedFrameSeconds > 0.0f && o.keepToRealTime) {
      const float step = o.fixedFrameSeconds;
      // A display at the step's own rate gives one step a picture, not a
      // jittery 0 or 2 from the clock's noise.
      behind += std::abs(real - step) < 0.1f * step ? step : real;
      behind = std::min(behind, kMostStepsAPicture * step);
      steps = static_cast<int>(behind / step);
      behind -= static_cast<float>(steps) * step;
      if (steps == 0) {
        SDL_Delay(1);
        continue;
      }
    }
    bool ended = false;
    for (int i = 0; i < steps && !ended; ++i) {
      if (o.beforeFrame && !o.beforeFrame(w)) {
        ended = true;
        break;
      }
      stats.Attach(w);
      w.RunFrame(o.fixedFrameSeconds > 0.0f ? o.fixedFrameSeconds : real);
      stats.Detach();
    }
    if (!ended) ++frame;
    // A run that ends from beforeFrame leaves its last picture as the screenshot.
    if (ended || (o.frames > 0 && frame >= o.frames)) {
      if (shooting && !SaveScreenshot(w, o.screenshotPath, &error)) {
        log::Error("app: screenshot: {}", error);
        return 1;
      }
      if (shooting) log::Info("app: wrote {} after {} frames", o.screenshotPath, frame);
      break;
    }
    ctx->SwapBuffers();
    // Honour the game's frame rate when the display does not pace us; a
    // picture drawn offscreen is shown to no one and runs flat out.
    const int target = w.time().targetFrameRate();
    if (target > 0 && !co.vsync && !shooting) {
      const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / ticks;
      const double wait = 1.0 / target - spent;
      if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
  }
  return 0;
}

}  // namespace engine::app
