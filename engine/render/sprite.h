#pragma once
// A rectangle of a texture shown by sprite renderers and UI images, with its
// pivot and how many pixels make one world unit.
#include "engine/math/math.h"
#include "engine/render/texture.h"

#include <memory>
#include <string>

namespace engine {

class Sprite {
 public:
  // The whole texture; the pivot is given in 0..1 of the rectangle.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Vec2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = 100.0f);
  // A rectangle in pixels from the texture's bottom-left.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Vec4 rectPixels, Vec2 pivot,
                                        float pixelsPerUnit);
  // A plain white square: images without a picture draw as their colour.
  static const std::shared_ptr<Sprite>& White();

  std::string name;
  std::shared_ptr<Texture> texture;
  Vec4 rect{0, 0, 1, 1};  // x, y, width, height in pixels
  Vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100.0f;

  // Size in world units at its native scale.
  Vec2 worldSize() const { return Vec2(rect.z, rect.w) / pixelsPerUnit; }
  // Texture coordinates of the rectangle's corners (min, max).
  Vec4 uvRect() const;
};

}  // namespace engine
