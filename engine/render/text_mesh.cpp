/*
 * Turns a string into world-space triangles for the render queue. Collect lays the text out at the
 * font's bake size, shifts the quads so the anchor falls on the object's origin, scales them to
 * lineHeight() and transforms them on the CPU, so each vertex already carries its world position
 * and colour. An empty text or an unusable font queues nothing.
 */
#include "engine/render/text_mesh.h"

#include "engine/scene/transform.h"

namespace engine {

void TextMesh::Collect(RenderQueue& queue, const Camera&) {
  const Font& f = font.asset ? *font.asset : *Font::Default();
  if (text.empty() || !f.valid()) return;
  const float align = alignment == TextAlignment::Left ? 0.0f : alignment == TextAlignment::Center ? 0.5f : 1.0f;
  const TextLayout layout = f.Layout(text, Font::kBakeSize, align, 0.0f, lineSpacing);
  const float scale = lineHeight() / Font::kBakeSize;
  // Relies on TextAnchor listing three rows of three: LowerCenter is 7, so column 1 and row 2 give
  // ax = half the width and ay = minus the full height, which lifts the block onto the origin.
  const int a = static_cast<int>(anchor);
  // Block origin is its top-left; move it so the anchor point sits at (0, 0).
  const float ax = static_cast<float>(a % 3) * 0.5f * layout.size.x;
  const float ay = -static_cast<float>(a / 3) * 0.5f * layout.size.y;
  const Mat4 m = transform().localToWorldMatrix();
  const Vec4 c = color * MaterialAt(0, Material::DefaultUnlit())->color();
  auto P = [&](float x, float y) { return Vec3(m * Vec4((x - ax) * scale, (y - ay) * scale, 0, 1)); };
  scratch_.clear();
  for (const GlyphQuad& g : layout.quads) {
    const DynamicVertex q[4] = {{P(g.min.x, g.min.y), {g.uvMin.x, g.uvMax.y}, c},
                                {P(g.min.x, g.max.y), {g.uvMin.x, g.uvMin.y}, c},
                                {P(g.max.x, g.max.y), {g.uvMax.x, g.uvMin.y}, c},
                                {P(g.max.x, g.min.y), {g.uvMax.x, g.uvMax.y}, c}};
    scratch_.insert(scratch_.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
  }
  if (!scratch_.empty()) queue.AddTriangles(f.atlas().get(), nullptr, scratch_.data(), scratch_.size(), Vec3(m[3]));
}

void TextMesh::VisitFields(FieldVisitor& v) {
  v.Field("text", text);
  v.Field("fontSize", fontSize);
  v.Field("characterSize", characterSize);
  v.Field("lineSpacing", lineSpacing);
  v.Field("anchor", anchor);
  v.Field("alignment", alignment);
  v.Field("color", color);
  v.Field("font", font);
  Renderer::VisitFields(v);
}

}  // namespace engine
