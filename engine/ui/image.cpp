/*
 * Builds the triangles of a sprite for its rectangle: one quad, a part of it, a fan around the
 * centre, or a grid of up to nine quads. Populate works in 0..1 of the rectangle and maps each
 * point twice, through the object's matrix for the position and into the sprite's uvRect for the
 * texture coordinate, so a partly filled image is cut off and not squeezed. It appends to the
 * caller's list and returns the texture to draw with.
 */
#include "engine/ui/image.h"

#include "engine/log/log.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Clamping alone would not settle a NaN, so any value that is not finite becomes 0, an empty
// image.
void Image::SetFillAmount(float amount) { fillAmount_ = std::isfinite(amount) ? Clamp01(amount) : 0.0f; }

void Image::VisitFields(FieldVisitor& v) {
  Graphic::VisitFields(v);
  v.Field("sprite", sprite_);
  v.Field("type", type);
  v.Field("fillMethod", fillMethod);
  v.Field("fillOrigin", fillOrigin);
  v.Field("fillClockwise", fillClockwise);
  v.Field("fillAmount", fillAmount_);
  v.Field("spriteBorder", spriteBorder);
  v.Field("borderScale", borderScale);
  // The visitor gets the fields themselves and not the setters, so the ranges are enforced again
  // after the visit.
  SetFillAmount(fillAmount_);
  bool broken = !std::isfinite(borderScale) || borderScale < 0.0f;
  for (int i = 0; i < 4; ++i) broken = broken || !std::isfinite(spriteBorder[i]) || spriteBorder[i] < 0.0f;
  if (broken) {
    log::Warn("image: sliced border {} x {} refused (must be finite, not negative); drawn without corners",
              spriteBorder.x, borderScale);
    spriteBorder = Vec4(0.0f);
    borderScale = 1.0f;
  }
}

namespace {

// The point where a ray from the rectangle's centre at `angle` (radians,
// counter-clockwise from +x) leaves it, in 0..1 of the rectangle.
Vec2 EdgePoint(float angle) {
  const Vec2 d(std::cos(angle), std::sin(angle));
  // Stretches the direction until its longer component is 0.5, which puts the point on the unit
  // square's edge: 0 degrees gives (1, 0.5) and 45 degrees gives (1, 1).
  const float t = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
  return Vec2(0.5f) + d * t;
}

}  // namespace

const Texture* Image::Populate(std::vector<DynamicVertex>& out, const Vec4& tint) {
  RectTransform* rt = rectTransform();
  if (!rt) return nullptr;
  const Sprite& s = sprite_.asset ? *sprite_.asset : *Sprite::White();
  const Vec4 r = rt->rect();
  const Vec4 uv = s.uvRect();
  const Mat4 m = transform().localToWorldMatrix();
  const Vec4 c = color * tint;
  // A point given in 0..1 of the rectangle, with its texture coordinate.
  auto V = [&](Vec2 f) {
    const Vec3 p(m * Vec4(r.x + f.x * r.z, r.y + f.y * r.w, 0, 1));
    return DynamicVertex{p, {uv.x + (uv.z - uv.x) * f.x, uv.y + (uv.w - uv.y) * f.y}, c};
  };
  auto quad = [&](Vec2 lo, Vec2 hi) {
    // Corners run lower-left, upper-left, upper-right, lower-right, and both triangles share the
    // a-d diagonal.
    const DynamicVertex a = V(lo), b = V({lo.x, hi.y}), d = V(hi), e = V({hi.x, lo.y});
    out.insert(out.end(), {a, b, d, a, d, e});
  };

  if (type == Type::Sliced) {
    // Three columns and three rows: the border's widths in canvas units, shrunk
    // together when the rectangle is narrower than both borders.
    const Vec2 px(std::max(s.rect.z, 1.0f), std::max(s.rect.w, 1.0f));
    auto cuts = [&](float lo, float hi, float extent, float texExtent, float posOut[4], float uvOut[4]) {
      float a = lo * borderScale, b = hi * borderScale;
      // Borders of 30 and 30 in an extent of 40 give k = 2/3, so both become 20 and the middle
      // vanishes. The second test avoids dividing by zero when there are no borders.
      if (a + b > extent && a + b > 0.0f) {
        const float k = extent / (a + b);
        a *= k;
        b *= k;
      }
      const float f[4] = {0.0f, extent > 0.0f ? a / extent : 0.0f, extent > 0.0f ? 1.0f - b / extent : 1.0f, 1.0f};
      // Texture cuts come from the unscaled border in sprite pixels, so a shrunk corner still
      // shows its whole artwork: 30 of 120 pixels cuts at 0.25.
      const float g[4] = {0.0f, std::min(lo / texExtent, 1.0f), std::max(1.0f - hi / texExtent, 0.0f), 1.0f};
      for (int i = 0; i < 4; ++i) {
        posOut[i] = f[i];
        uvOut[i] = g[i];
      }
    };
    float fx[4], fy[4], ux[4], uy[4];
    cuts(spriteBorder.x, spriteBorder.z, r.z, px.x, fx, ux);
    cuts(spriteBorder.y, spriteBorder.w, r.w, px.y, fy, uy);
    auto S = [&](float x, float y, float u, float w) {
      const Vec3 p(m * Vec4(r.x + x * r.z, r.y + y * r.w, 0, 1));
      return DynamicVertex{p, {uv.x + (uv.z - uv.x) * u, uv.y + (uv.w - uv.y) * w}, c};
    };
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        // Columns or rows of no width, such as those of a zero border, add no triangles.
        if (fx[i + 1] <= fx[i] || fy[j + 1] <= fy[j]) continue;
        const DynamicVertex a = S(fx[i], fy[j], ux[i], uy[j]), b = S(fx[i], fy[j + 1], ux[i], uy[j + 1]),
                            d = S(fx[i + 1], fy[j + 1], ux[i + 1], uy[j + 1]), e = S(fx[i + 1], fy[j], ux[i + 1], uy[j]);
        out.insert(out.end(), {a, b, d, a, d, e});
      }
    return s.texture.get();
  }

  const float fill = type == Type::Filled ? fillAmount_ : 1.0f;
  // Nothing is appended here, and the caller skips a graphic that left its list empty.
  if (fill <= 0.0f) return s.texture.get();
  if (type == Type::Simple || fill >= 1.0f) {
    quad({0, 0}, {1, 1});
  } else if (fillMethod == FillMethod::Horizontal) {
    if (fillOrigin == kOriginRight)
      quad({1 - fill, 0}, {1, 1});
    else
      quad({0, 0}, {fill, 1});
  } else if (fillMethod == FillMethod::Vertical) {
    if (fillOrigin == kOriginTop)
      quad({0, 1 - fill}, {1, 1});
    else
      quad({0, 0}, {1, fill});
  } else {
    // A fan from the centre, through every corner the sweep passes, so the
    // cut edge is exact.
    const float starts[4] = {-0.5f * kPi, 0.0f, 0.5f * kPi, kPi};  // bottom, right, top, left
    // An origin outside 0..3 is clamped, which keeps the index inside the table.
    const float a0 = starts[Clamp(fillOrigin, 0, 3)];
    const float dir = fillClockwise ? -1.0f : 1.0f;
    const float sweep = fill * 2.0f * kPi;
    std::vector<float> angles{a0};
    // Angles are taken in the unit square, so its corners lie at 45 degrees plus quarter turns
    // whatever the rectangle's shape. Two turns each way cover any start plus a full sweep in
    // either direction.
    for (int k = -8; k <= 8; ++k) {
      const float corner = kPi * 0.25f + static_cast<float>(k) * kPi * 0.5f;
      const float along = (corner - a0) * dir;
      if (along > 0.0f && along < sweep) angles.push_back(corner);
    }
    // A clockwise sweep meets the corners in the reverse of the order the loop found them.
    // Starting at the bottom with fill 0.5, the angles become -90, -135, -225 and -270 degrees,
    // which makes three triangles over the left half.
    std::sort(angles.begin() + 1, angles.end(), [&](float x, float y) { return (x - a0) * dir < (y - a0) * dir; });
    angles.push_back(a0 + dir * sweep);
    const DynamicVertex centre = V({0.5f, 0.5f});
    for (size_t i = 0; i + 1 < angles.size(); ++i) out.insert(out.end(), {centre, V(EdgePoint(angles[i])), V(EdgePoint(angles[i + 1]))});
  }
  return s.texture.get();
}

}  // namespace engine
