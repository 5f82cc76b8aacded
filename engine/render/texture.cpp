/*
 * Keeps a picture in CPU memory and creates its GL texture on first use. version_ counts pixel
 * changes and uploaded_ remembers the last one sent, while generation_ ties the id to one GL
 * context; glId compares them and uploads only when something is out of date.
 */
#include "engine/render/texture.h"

#include "engine/render/gl.h"
#include "engine/render/render_context.h"

#include <stb/stb_image.h>

namespace engine {

using namespace gl;

Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)) {
  // Cuts or pads the data to exactly width * height * 4 bytes, the amount glTexImage2D reads;
  // missing bytes become 255. A 2 by 2 picture holds 16.
  pixels_.resize(static_cast<size_t>(width_) * height_ * 4, 255);
}

Texture::~Texture() {
  // An id from an earlier context may name a different texture in the present one, so it is
  // deleted only in the generation that made it.
  if (id_ && generation_ == RenderContext::Generation() && RenderContext::Current()) glDeleteTextures(1, &id_);
}

std::shared_ptr<Texture> Texture::Load(const std::string& path, std::string* error) {
  int w = 0, h = 0, n = 0;
  stbi_set_flip_vertically_on_load(1);  // GL rows run bottom-up
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) {
    if (error) *error = path + ": cannot read picture (" + (stbi_failure_reason() ? stbi_failure_reason() : "?") + ")";
    return nullptr;
  }
  std::vector<uint8_t> rgba(data, data + static_cast<size_t>(w) * h * 4);
  stbi_image_free(data);
  return std::make_shared<Texture>(w, h, std::move(rgba));
}

const std::shared_ptr<Texture>& Texture::White() {
  static const std::shared_ptr<Texture> white = std::make_shared<Texture>(1, 1, std::vector<uint8_t>{255, 255, 255, 255});
  return white;
}

void Texture::SetPixels(std::vector<uint8_t> rgba) {
  pixels_ = std::move(rgba);
  pixels_.resize(static_cast<size_t>(width_) * height_ * 4, 255);
  ++version_;
}

unsigned Texture::glId() {
  if (generation_ != RenderContext::Generation()) {
    id_ = 0;
    // version_ starts at 1, so 0 forces a fresh upload.
    uploaded_ = 0;
  }
  if (external_) return id_;
  if (!id_) {
    glGenTextures(1, &id_);
    generation_ = RenderContext::Generation();
  }
  // filter, wrap and mipmaps are read only here, so a change made after the upload takes effect
  // with the next one.
  if (uploaded_ != version_) {
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    const GLint mag = filter == Filter::Linear ? GL_LINEAR : GL_NEAREST;
    GLint min = mag;
    if (mipmaps) {
      glGenerateMipmap(GL_TEXTURE_2D);
      min = filter == Filter::Linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    const GLint w = wrap == Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
    uploaded_ = version_;
  }
  return id_;
}

void Texture::Bind(int unit) {
  const unsigned id = glId();
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, id);
}

}  // namespace engine
