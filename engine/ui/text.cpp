/*
 * Lays a string out with its font and turns each glyph into two triangles, placed in the rectangle
 * by the alignment and carried to the screen by the object's matrix. The returned texture is the
 * font's atlas, also when there is nothing to draw.
 */
#include "engine/ui/text.h"

#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Text::VisitFields(FieldVisitor& v) {
  Graphic::VisitFields(v);
  v.Field("text", text);
  v.Field("fontSize", fontSize);
  v.Field("lineSpacing", lineSpacing);
  v.Field("alignment", alignment);
  v.Field("wrap", wrap);
  v.Field("font", font);
}

const Texture* Text::Populate(std::vector<DynamicVertex>& out, const Vec4& tint) {
  RectTransform* rt = rectTransform();
  const Font& f = font.asset ? *font.asset : *Font::Default();
  if (!rt || text.empty() || !f.valid() || fontSize <= 0) return f.atlas().get();
  const Vec4 r = rt->rect();
  const int a = static_cast<int>(alignment);
  // The alignment's number holds the column in its remainder by 3 and the row in its quotient: 5
  // gives h 1 and v 0.5.
  const float h = static_cast<float>(a % 3) * 0.5f;  // 0 left, 0.5 centre, 1 right
  const float v = static_cast<float>(a / 3) * 0.5f;  // 0 upper, 0.5 middle, 1 lower
  const TextLayout layout = f.Layout(text, static_cast<float>(fontSize), h, wrap ? r.z : 0.0f, lineSpacing);
  // The block's top-left inside the rectangle.
  const Vec2 origin(r.x + (r.z - layout.size.x) * h, r.y + r.w - (r.w - layout.size.y) * v);
  const Mat4 m = transform().localToWorldMatrix();
  const Vec4 c = color * tint;
  auto P = [&](float x, float y) { return Vec3(m * Vec4(origin.x + x, origin.y + y, 0, 1)); };
  for (const GlyphQuad& g : layout.quads) {
    // The lower edge takes uvMax.y, because the atlas rows run downwards while y here runs up.
    const DynamicVertex q0{P(g.min.x, g.min.y), {g.uvMin.x, g.uvMax.y}, c};
    const DynamicVertex q1{P(g.min.x, g.max.y), {g.uvMin.x, g.uvMin.y}, c};
    const DynamicVertex q2{P(g.max.x, g.max.y), {g.uvMax.x, g.uvMin.y}, c};
    const DynamicVertex q3{P(g.max.x, g.min.y), {g.uvMax.x, g.uvMax.y}, c};
    out.insert(out.end(), {q0, q1, q2, q0, q2, q3});
  }
  return f.atlas().get();
}

}  // namespace engine
