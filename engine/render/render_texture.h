#pragma once
// A picture that cameras draw into (the shop preview, tests, screenshots): a
// framebuffer with a colour texture that materials and images can show, and a
// depth buffer.
#include "engine/math/math.h"
#include "engine/render/texture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class RenderTexture {
 public:
  RenderTexture(int width, int height);
  ~RenderTexture();
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  void Resize(int width, int height);
  const std::shared_ptr<Texture>& colorTexture() const { return color_; }

  // Makes it the draw target (creating the GPU side on first use); false when
  // no context is alive or the framebuffer is incomplete.
  bool BindForDrawing();
  // Rows bottom-up, RGBA8; empty without a context.
  std::vector<uint8_t> ReadPixels();
  // One pixel as 0..1 colour; x, y from the bottom-left.
  Vec4 ReadPixel(int x, int y);

 private:
  void Release();
  int width_, height_;
  std::shared_ptr<Texture> color_;
  unsigned fbo_ = 0, depth_ = 0;
  unsigned generation_ = 0;
};

}  // namespace engine
