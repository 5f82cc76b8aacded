#pragma once
// A UI text in its rectangle: TrueType glyphs (DejaVu Sans by default) at
// fontSize canvas units per line, placed by its alignment, wrapped at the
// rectangle's width unless told otherwise.
#include "engine/render/font.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/graphic.h"

#include <string>

namespace engine {

class Text final : public Graphic {
  ENGINE_COMPONENT(Text)

 public:
  std::string text;
  int fontSize = 14;
  float lineSpacing = 1.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  AssetRef<Font> font;

  Text() { raycastTarget = false; }  // labels on buttons must not swallow presses

  const Texture* Populate(std::vector<DynamicVertex>& out, const Vec4& tint) override;
  void VisitFields(FieldVisitor& v) override;
};

}  // namespace engine
