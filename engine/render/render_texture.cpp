/*
 * Keeps the size and the colour Texture object on the CPU side and builds the GL objects lazily:
 * BindForDrawing creates them when fbo_ is 0, and both read functions go through it first. Resize
 * only drops them, so the next bind rebuilds at the new size. The Texture object itself is never
 * replaced, so whoever holds colorTexture() keeps a valid pointer across resizes and context
 * changes.
 */
#include "engine/render/render_texture.h"

#include "engine/render/gl.h"
#include "engine/render/render_context.h"

namespace engine {

using namespace gl;

// Sizes below 1 become 1, so 0 by 50 gives a 1 by 50 picture.
RenderTexture::RenderTexture(int width, int height) : width_(std::max(1, width)), height_(std::max(1, height)) {
  color_ = std::shared_ptr<Texture>(new Texture());
  color_->width_ = width_;
  color_->height_ = height_;
  color_->external_ = true;
}

RenderTexture::~RenderTexture() { Release(); }

void RenderTexture::Release() {
  // GL names mean something only in the context that made them. With another generation current,
  // the same numbers could belong to other objects, so they are just forgotten.
  if (generation_ == RenderContext::Generation() && RenderContext::Current()) {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (color_->id_) glDeleteTextures(1, &color_->id_);
  }
  fbo_ = depth_ = 0;
  color_->id_ = 0;
}

void RenderTexture::Resize(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  // An unchanged size keeps the GPU objects and the picture in them, so calling this every frame
  // is cheap.
  if (width == width_ && height == height_) return;
  Release();
  width_ = color_->width_ = width;
  height_ = color_->height_ = height;
}

bool RenderTexture::BindForDrawing() {
  if (!RenderContext::Current()) return false;
  // Names from an earlier context are zeroed without deleting, which leads into the creation
  // branch below.
  if (generation_ != RenderContext::Generation()) {
    fbo_ = depth_ = 0;
    color_->id_ = 0;
  }
  if (!fbo_) {
    generation_ = RenderContext::Generation();
    color_->generation_ = generation_;
    glGenTextures(1, &color_->id_);
    glBindTexture(GL_TEXTURE_2D, color_->id_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Only level 0 exists. GL's default minifying filter expects mipmaps and would leave the
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_->id_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  // Our own picture may still sit on the texture unit from the last frame's screen pass: drawing
  // into it while a shader could sample it is a feedback loop, which WebGL refuses to draw.
  // Every textured draw binds its own texture, so the unit is simply cleared.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

std::vector<uint8_t> RenderTexture::ReadPixels() {
  std::vector<uint8_t> out;
  if (!BindForDrawing()) return out;
  // The cast comes first so the product is computed in size_t. A 3 by 2 picture takes 24 bytes.
  out.resize(static_cast<size_t>(width_) * height_ * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  return out;
}

Vec4 RenderTexture::ReadPixel(int x, int y) {
  // Coordinates outside the picture and a failed bind both give zero in all four channels, the
  // same as a fully transparent black pixel.
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || !BindForDrawing()) return Vec4(0);
  uint8_t p[4] = {0, 0, 0, 0};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return Vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

}  // namespace engine
