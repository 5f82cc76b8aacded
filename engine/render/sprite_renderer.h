#pragma once
// A sprite on a quad in the object's xy plane, seen from -z. `size` is the
// drawn size in local units (set from the sprite's own size when a sprite is
// given and no size was chosen); health bars shrink their fill through it.
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

class SpriteRenderer final : public Renderer {
  ENGINE_COMPONENT(SpriteRenderer)

 public:
  Vec4 color{1.0f};
  bool flipX = false, flipY = false;

  const std::shared_ptr<Sprite>& sprite() const { return sprite_.asset; }
  void SetSprite(std::shared_ptr<Sprite> sprite);
  const Vec2& size() const { return size_; }
  void SetSize(const Vec2& size);

  void Collect(RenderQueue& queue, const Camera& camera) override;
  // Authored: "sprite", "color", "size", "flipX", "flipY" and the materials.
  void VisitFields(FieldVisitor& v) override;

 private:
  AssetRef<Sprite> sprite_;
  Vec2 size_{1.0f, 1.0f};
  bool sizeSet_ = false;
};

}  // namespace engine
