#include "engine/render/render_context.h"

#include "engine/log/log.h"
#include "engine/render/gl.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>

#include <sched.h>

namespace engine {

namespace {
RenderContext* gCurrent = nullptr;
unsigned gGeneration = 0;

// Mesa's software rasterizer starts one thread per core of the machine; in a
// process pinned to fewer cores those threads only get in each other's way.
// (A browser draws with its own GPU process: nothing to match there.)
void MatchRasterizerThreadsToAffinity() {
#if !defined(__EMSCRIPTEN__)
  if (std::getenv("LP_NUM_THREADS")) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return;
  const int allowed = CPU_COUNT(&set);
  if (allowed > 0) setenv("LP_NUM_THREADS", std::to_string(allowed).c_str(), 0);
#endif
}

bool InitVideo(std::string* error) {
  MatchRasterizerThreadsToAffinity();
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  const std::string first = SDL_GetError();
  // No display and no driver asked for: draw offscreen instead.
  if (!std::getenv("SDL_VIDEODRIVER")) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  }
  if (error) *error = "cannot start SDL video: " + first;
  return false;
}

void* GetProc(const char* name) { return SDL_GL_GetProcAddress(name); }
}  // namespace

std::unique_ptr<RenderContext> RenderContext::Create(const RenderContextOptions& options, std::string* error) {
  if (gCurrent) {
    if (error) *error = "a render context already exists";
    return nullptr;
  }
  if (!InitVideo(error)) return nullptr;
  // Keep the GL library loaded for the life of the process: unloading it with
  // the last window drops the driver's code while its allocations live on.
  static const bool glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
  (void)glLoaded;

  std::unique_ptr<RenderContext> ctx(new RenderContext());
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;

  // Desktop GL 3.3 core first, then GL ES 3.0 (phones, some EGL set-ups).
  struct Attempt {
    int profile, major, minor;
    bool gles;
  };
#if defined(__EMSCRIPTEN__)
  // A browser has WebGL 2 only, which is GL ES 3.0 (and would hand it out for a core request too).
  const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}};
#else
  const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}};
#endif
  std::string failures;
  for (const Attempt& a : attempts) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height, flags);
    if (!window) {
      failures += std::string(" window: ") + SDL_GetError() + ";";
      continue;
    }
    SDL_GLContext gl = SDL_GL_CreateContext(window);
    if (!gl) {
      failures += std::string(a.gles ? " GL ES 3.0: " : " GL 3.3 core: ") + SDL_GetError() + ";";
      SDL_DestroyWindow(window);
      continue;
    }
    const char* missing = nullptr;
    if (!gl::Load(&GetProc, &missing)) {
      failures += std::string(" missing entry point ") + (missing ? missing : "?") + ";";
      SDL_GL_DeleteContext(gl);
      SDL_DestroyWindow(window);
      continue;
    }
    ctx->window_ = window;
    ctx->glContext_ = gl;
    ctx->gles_ = a.gles;
    break;
  }
  if (!ctx->window_) {
    if (error) *error = "no OpenGL context (video driver " +
                        std::string(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none") +
                        "):" + failures;
    return nullptr;
  }
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  ctx->description_ = std::string(reinterpret_cast<const char*>(gl::glGetString(GL_VERSION))) + " | " +
                      reinterpret_cast<const char*>(gl::glGetString(GL_RENDERER)) + " | driver " +
                      SDL_GetCurrentVideoDriver();
  log::Info("render: {}", ctx->description_);
  gCurrent = ctx.get();
  ++gGeneration;
  return ctx;
}

RenderContext::~RenderContext() {
  if (gCurrent == this) gCurrent = nullptr;
  ++gGeneration;
  if (glContext_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(glContext_));
  if (window_) SDL_DestroyWindow(window_);
}

RenderContext* RenderContext::Current() { return gCurrent; }
unsigned RenderContext::Generation() { return gGeneration; }

void RenderContext::DrawableSize(int* width, int* height) const { SDL_GL_GetDrawableSize(window_, width, height); }
void RenderContext::SwapBuffers() { SDL_GL_SwapWindow(window_); }
void RenderContext::MakeCurrent() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(glContext_)); }

}  // namespace engine
