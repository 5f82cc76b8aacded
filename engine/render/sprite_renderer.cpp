/*
 * Draws a sprite as one quad in the object's local XY plane. Its size follows the sprite's native
 * size until sizeSet_ is set, by SetSize or by a visitor changing the field; after that, SetSprite
 * leaves it alone.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/scene/transform.h"

namespace engine {

void SpriteRenderer::SetSprite(std::shared_ptr<Sprite> s) {
  sprite_ = AssetRef<Sprite>(std::string(), std::move(s));
  if (sprite_.asset && !sizeSet_) size_ = sprite_.asset->worldSize();
}

void SpriteRenderer::VisitFields(FieldVisitor& v) {
  v.Field("sprite", sprite_);
  v.Field("color", color);
  const Vec2 before = size_;
  v.Field("size", size_);
  // Comparing before and after shows whether the visitor wrote a new size.
  if (size_ != before) sizeSet_ = true;
  v.Field("flipX", flipX);
  v.Field("flipY", flipY);
  Renderer::VisitFields(v);
}

void SpriteRenderer::SetSize(const Vec2& s) {
  size_ = s;
  sizeSet_ = true;
}

void SpriteRenderer::Collect(RenderQueue& queue, const Camera&) {
  const Sprite& s = sprite_.asset ? *sprite_.asset : *Sprite::White();
  if (size_.x == 0.0f || size_.y == 0.0f) return;
  Vec4 uv = s.uvRect();
  // Swapping texture coordinates mirrors the picture while the corners stay in place, even with an
  // off-centre pivot.
  if (flipX) std::swap(uv.x, uv.z);
  if (flipY) std::swap(uv.y, uv.w);
  // The pivot lands on the object's origin: pivot (0.5, 0) with size (2, 4) spans (-1, 0) to (1,
  // 4).
  const Vec2 lo = -s.pivot * size_, hi = (Vec2(1.0f) - s.pivot) * size_;
  const Mat4 m = transform().localToWorldMatrix();
  const Material* mat = MaterialAt(0, Material::DefaultUnlit());
  const Vec4 c = color * mat->color();
  auto P = [&](float x, float y) { return Vec3(m * Vec4(x, y, 0, 1)); };
  const DynamicVertex q[4] = {{P(lo.x, lo.y), {uv.x, uv.y}, c},
                              {P(lo.x, hi.y), {uv.x, uv.w}, c},
                              {P(hi.x, hi.y), {uv.z, uv.w}, c},
                              {P(hi.x, lo.y), {uv.z, uv.y}, c}};
  queue.AddQuad(s.texture.get(), nullptr, q, Vec3(m[3]));
}

}  // namespace engine
