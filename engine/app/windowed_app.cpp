#include "engine/app/windowed_app.h"

#include "engine/app/frame_stats_overlay.h"
#include "engine/app/sdl_event_pump.h"

#include "engine/log/log.h"
#include "engine/render/png_writer.h"
#include "engine/render/render_context.h"
#include "engine/render/render_system.h"

#include <SDL2/SDL.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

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

namespace {

// One windowed run: everything a frame needs, kept in one object so that the browser's main loop
// can run the frames one call at a time, long after RunWindowed has returned.
class WindowLoop {
 public:
  WindowLoop(World& firstWorld, WindowOptions options, RenderContextOptions co, std::unique_ptr<RenderContext> ctx)
      : firstWorld_(firstWorld), o_(std::move(options)), co_(std::move(co)), ctx_(std::move(ctx)),
        pump_(ctx_->window()) {
    pump_.SetLiveInput(o_.liveInput);
    // A screenshot is drawn into a texture: a hidden window's own pixels are undefined.
    if (!o_.screenshotPath.empty()) offscreen_ = std::make_shared<RenderTexture>(co_.width, co_.height);
    last_ = SDL_GetPerformanceCounter();
  }

  // Runs one picture's frames; false once the run is over (exitCode() says how it ended).
  bool Step() {
    if (pump_.quit()) return false;
    const bool shooting = offscreen_ != nullptr;
    World& w = CurrentWorld();
    if (&w != prepared_ || pump_.resized()) {
      Prepare(w);
      prepared_ = &w;
      pump_.ClearResized();
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F3 && !e.key.repeat) stats_.Toggle();
      pump_.Handle(w, e);
    }
    if (pump_.quit()) return false;
    if (pump_.paused() != inBackground_) {
      inBackground_ = pump_.paused();
      if (o_.liveInput) w.NotifyApplicationPause(inBackground_);
    }
    if (pump_.paused() && !shooting && o_.frames == 0) {
      // In the background: wait for the window to come back, then carry on as if no time had
      // passed. (A page is simply called again once it is back on show.)
      if (!kFramesRunAfterReturn) SDL_WaitEventTimeout(nullptr, 100);
      last_ = SDL_GetPerformanceCounter();
      return true;
    }
    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 now = SDL_GetPerformanceCounter();
    const float real = static_cast<float>(static_cast<double>(now - last_) / ticks);
    last_ = now;
    stats_.NoteFrame(real);
    int steps = 1;
    if (o_.fixedFrameSeconds > 0.0f && o_.keepToRealTime) {
      const float step = o_.fixedFrameSeconds;
      // A display at the step's own rate gives one step a picture, not a
      // jittery 0 or 2 from the clock's noise.
      behind_ += std::abs(real - step) < 0.1f * step ? step : real;
      behind_ = std::min(behind_, kMostStepsAPicture * step);
      steps = static_cast<int>(behind_ / step);
      behind_ -= static_cast<float>(steps) * step;
      if (steps == 0) {
        // (The page's next call comes with the display's next picture: no waiting there.)
        if (!kFramesRunAfterReturn) SDL_Delay(1);
        return true;
      }
    }
    bool ended = false;
    for (int i = 0; i < steps && !ended; ++i) {
      if (o_.beforeFrame && !o_.beforeFrame(w)) {
        ended = true;
        break;
      }
      stats_.Attach(w);
      w.RunFrame(o_.fixedFrameSeconds > 0.0f ? o_.fixedFrameSeconds : real);
      stats_.Detach();
    }
    if (!ended) ++frame_;
    // A run that ends from beforeFrame leaves its last picture as the screenshot.
    if (ended || (o_.frames > 0 && frame_ >= o_.frames)) {
      std::string error;
      if (shooting && !SaveScreenshot(w, o_.screenshotPath, &error)) {
        log::Error("app: screenshot: {}", error);
        exitCode_ = 1;
        return false;
      }
      if (shooting) log::Info("app: wrote {} after {} frames", o_.screenshotPath, frame_);
      return false;
    }
    ctx_->SwapBuffers();
    // Honour the game's frame rate when the display does not pace us; a
    // picture drawn offscreen is shown to no one and runs flat out.
    const int target = w.time().targetFrameRate();
    if (target > 0 && !co_.vsync && !shooting && !kFramesRunAfterReturn) {
      const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / ticks;
      const double wait = 1.0 / target - spent;
      if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
    return true;
  }

  int exitCode() const { return exitCode_; }

 private:
  static constexpr float kMostStepsAPicture = 4.0f;

  World& CurrentWorld() {
    World* w = o_.currentWorld ? o_.currentWorld() : nullptr;
    return w ? *w : firstWorld_;
  }

  void Prepare(World& w) {
    RenderSystem& rs = w.GetSystem<RenderSystem>();
    if (offscreen_) {
      w.screen().width = co_.width;
      w.screen().height = co_.height;
      rs.SetScreenTarget(offscreen_);
    } else {
      ctx_->DrawableSize(&w.screen().width, &w.screen().height);
    }
  }

  World& firstWorld_;
  WindowOptions o_;
  RenderContextOptions co_;
  std::unique_ptr<RenderContext> ctx_;
  SdlEventPump pump_;
  std::shared_ptr<RenderTexture> offscreen_;
  FrameStatsOverlay stats_;
  World* prepared_ = nullptr;
  Uint64 last_ = 0;
  int frame_ = 0;
  bool inBackground_ = false;
  // Real time not yet stepped, when fixed frames keep to the clock.
  float behind_ = 0.0f;
  int exitCode_ = 0;
};

}  // namespace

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
#if defined(__EMSCRIPTEN__)
  // The page's main loop calls for each picture (at the display's pace); the loop is never freed,
  // the page ends it.
  auto* loop = new WindowLoop(firstWorld, o, co, std::move(ctx));
  emscripten_set_main_loop_arg(
      [](void* arg) {
        if (!static_cast<WindowLoop*>(arg)->Step()) emscripten_cancel_main_loop();
      },
      loop, 0, 0);
  return 0;
#else
  WindowLoop loop(firstWorld, o, co, std::move(ctx));
  while (loop.Step()) {
  }
  return loop.exitCode();
#endif
}

}  // namespace engine::app
