#pragma once
// One hidden GL context for a whole test program (SDL's offscreen driver
// when there is no display). A machine that cannot make one fails the test
// loudly: pixel tests must never pass by skipping.
#include "engine/app/headless_driver.h"
#include "engine/render/render_context.h"
#include "engine/render/render_system.h"
#include "engine/render/png_writer.h"
#include "engine/render/render_texture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace testgl {

inline engine::RenderContext* Context() {
  static std::unique_ptr<engine::RenderContext> ctx;
  static std::string error;
  static bool tried = false;
  if (!tried) {
    tried = true;
    engine::RenderContextOptions o;
    o.width = 64;
    o.height = 64;
    ctx = engine::RenderContext::Create(o, &error);
  }
  if (!ctx) ADD_FAILURE() << "no GL context could be made: " << error;
  return ctx.get();
}

// A headless world whose frames are drawn into a texture of the screen size.
struct Scene {
  explicit Scene(int width = 96, int height = 160) : driver(1, width, height) {
    target = std::make_shared<engine::RenderTexture>(width, height);
    driver.world().GetSystem<engine::RenderSystem>().SetScreenTarget(target);
  }
  engine::World& world() { return driver.world(); }
  void Frame() { driver.Step(); }
  engine::Vec4 Pixel(int x, int y) { return target->ReadPixel(x, y); }
  // For looking at a failing test: PELLOMAR_TEST_PNG=dir writes the frame there.
  void Dump(const std::string& name) {
    if (const char* dir = std::getenv("PELLOMAR_TEST_PNG"))
      engine::WritePng(std::string(dir) + "/" + name + ".png", target->width(), target->height(), target->ReadPixels(),
                       nullptr);
  }
  engine::Vec4 Pixel(engine::Vec2 p) { return Pixel(static_cast<int>(p.x), static_cast<int>(p.y)); }

  engine::HeadlessDriver driver;
  std::shared_ptr<engine::RenderTexture> target;
};

inline bool Near(const engine::Vec4& a, const engine::Vec4& b, float tolerance = 0.02f) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

}  // namespace testgl

#define REQUIRE_GL() \
  if (!testgl::Context()) return
