/*
 * Builds sprites with a usable texture and scale, and turns their pixel rectangles into texture
 * coordinates.
 */
#include "engine/render/sprite.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Vec2 pivot, float pixelsPerUnit) {
  // The size is read before the texture pointer is moved away below.
  const Vec4 rect(0, 0, texture ? texture->width() : 1, texture ? texture->height() : 1);
  return Create(std::move(texture), rect, pivot, pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Vec4 rectPixels, Vec2 pivot,
                                       float pixelsPerUnit) {
  auto s = std::make_shared<Sprite>();
  s->texture = texture ? std::move(texture) : Texture::White();
  s->rect = rectPixels;
  s->pivot = pivot;
  // Zero or negative values become 100, since worldSize() divides by this.
  s->pixelsPerUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
  return s;
}

const std::shared_ptr<Sprite>& Sprite::White() {
  static const auto s = Create(Texture::White(), Vec4(0, 0, 1, 1), {0.5f, 0.5f}, 1.0f);
  return s;
}

// In a 256 by 128 texture, the rectangle (64, 32, 64, 32) gives (0.25, 0.25, 0.5, 0.5).
Vec4 Sprite::uvRect() const {
  const float w = texture ? static_cast<float>(texture->width()) : 1.0f;
  const float h = texture ? static_cast<float>(texture->height()) : 1.0f;
  return {rect.x / w, rect.y / h, (rect.x + rect.z) / w, (rect.y + rect.w) / h};
}

}  // namespace engine
