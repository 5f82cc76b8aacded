#pragma once
// A UI picture: a sprite (plain white when none) tinted by its colour, drawn
// whole, filled (horizontally, vertically or radially by `fillAmount`) or
// sliced: the sprite's border (`spriteBorder`, in sprite pixels: left, bottom,
// right, top) keeps its size at any rectangle size, `borderScale` canvas units
// a sprite pixel, so rounded ends stay round on a long button; only the middle
// stretches. Borders wider than the rectangle shrink together to fit it.
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

#include <memory>

namespace engine {

class Image final : public Graphic {
  ENGINE_COMPONENT(Image)

 public:
  enum class Type { Simple, Filled, Sliced };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
  // Radial360: where the sweep starts: 0 bottom, 1 right, 2 top, 3 left.
  enum Origin { kOriginLeft = 0, kOriginRight = 1, kOriginBottom = 0, kOriginTop = 1 };
  enum RadialOrigin { kRadialBottom = 0, kRadialRight = 1, kRadialTop = 2, kRadialLeft = 3 };

  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;
  Vec4 spriteBorder{0.0f};
  float borderScale = 1.0f;

  const std::shared_ptr<Sprite>& sprite() const { return sprite_.asset; }
  void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = AssetRef<Sprite>(std::string(), std::move(sprite)); }
  float fillAmount() const { return fillAmount_; }
  // Kept within 0..1.
  void SetFillAmount(float amount);

  const Texture* Populate(std::vector<DynamicVertex>& out, const Vec4& tint) override;
  void VisitFields(FieldVisitor& v) override;

 private:
  AssetRef<Sprite> sprite_;
  float fillAmount_ = 1.0f;
};

ENGINE_ENUM_NAMES(Image::Type, {Image::Type::Simple, "Simple"}, {Image::Type::Filled, "Filled"},
                  {Image::Type::Sliced, "Sliced"})
ENGINE_ENUM_NAMES(Image::FillMethod, {Image::FillMethod::Horizontal, "Horizontal"},
                  {Image::FillMethod::Vertical, "Vertical"}, {Image::FillMethod::Radial360, "Radial360"})

}  // namespace engine
