#pragma once
// Text in the world (labels on the level), on the object's xy plane and read
// from -z. One line is characterSize * fontSize / 10 units tall (fontSize 0
// counts as 10), placed by its anchor at the object's origin.
#include "engine/render/font.h"
#include "engine/render/renderer.h"

#include <string>

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class TextAlignment { Left, Center, Right };
ENGINE_ENUM_NAMES(TextAnchor, {TextAnchor::UpperLeft, "UpperLeft"}, {TextAnchor::UpperCenter, "UpperCenter"},
                  {TextAnchor::UpperRight, "UpperRight"}, {TextAnchor::MiddleLeft, "MiddleLeft"},
                  {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
                  {TextAnchor::LowerLeft, "LowerLeft"}, {TextAnchor::LowerCenter, "LowerCenter"},
                  {TextAnchor::LowerRight, "LowerRight"})
ENGINE_ENUM_NAMES(TextAlignment, {TextAlignment::Left, "Left"}, {TextAlignment::Center, "Center"},
                  {TextAlignment::Right, "Right"})

class TextMesh final : public Renderer {
  ENGINE_COMPONENT(TextMesh)

 public:
  std::string text;
  int fontSize = 0;
  float characterSize = 1.0f;
  float lineSpacing = 1.0f;
  TextAnchor anchor = TextAnchor::MiddleCenter;
  TextAlignment alignment = TextAlignment::Center;
  Vec4 color{1.0f};
  AssetRef<Font> font;  // the default face when empty

  float lineHeight() const { return characterSize * static_cast<float>(fontSize > 0 ? fontSize : 10) * 0.1f; }
  void Collect(RenderQueue& queue, const Camera& camera) override;
  void VisitFields(FieldVisitor& v) override;

 private:
  std::vector<DynamicVertex> scratch_;
};

}  // namespace engine
