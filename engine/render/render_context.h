#pragma once
// The window and GL context the renderer draws with. The application loop
// makes a visible, resizable one; tests and screenshots make a hidden one and
// draw into framebuffer objects. Without a display, SDL's offscreen driver
// (EGL on Mesa) is used; if no context can be made at all, Create says why.
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

struct RenderContextOptions {
  std::string title = "Pellomar";
  int width = 540;
  int height = 960;
  bool visible = false;
  bool resizable = true;
  bool vsync = false;
};

class RenderContext {
 public:
  // nullptr with the reason in `error` when no window or context can be made.
  static std::unique_ptr<RenderContext> Create(const RenderContextOptions& options, std::string* error);
  ~RenderContext();
  RenderContext(const RenderContext&) = delete;
  RenderContext& operator=(const RenderContext&) = delete;

  // The context that is alive now, if any (one at a time).
  static RenderContext* Current();
  // Changes whenever a context is made; GPU objects made under an older one
  // are stale and are rebuilt rather than freed.
  static unsigned Generation();

  SDL_Window* window() const { return window_; }
  bool isGles() const { return gles_; }
  const std::string& description() const { return description_; }
  void DrawableSize(int* width, int* height) const;
  void SwapBuffers();
  void MakeCurrent();

 private:
  RenderContext() = default;
  SDL_Window* window_ = nullptr;
  void* glContext_ = nullptr;
  bool gles_ = false;
  std::string description_;
};

}  // namespace engine
