/*
 * Holds a polyline and turns it into triangles for a given camera. The setters and VisitFields
 * fill positions_; Collect copies those points, brings them to world space, works out a sideways
 * offset per point, then joins neighbours with quads in scratch_ and queues them.
 */
#include "engine/render/line_renderer.h"

#include "engine/render/camera.h"
#include "engine/scene/transform.h"

namespace engine {

// A negative count empties the line. Growing keeps the present points and puts new ones at the
// origin.
void LineRenderer::SetPositionCount(int count) { positions_.resize(static_cast<size_t>(std::max(0, count)), Vec3(0.0f)); }

void LineRenderer::SetPosition(int index, const Vec3& p) {
  if (index >= 0 && static_cast<size_t>(index) < positions_.size()) positions_[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
  return index >= 0 && static_cast<size_t>(index) < positions_.size() ? positions_[static_cast<size_t>(index)] : Vec3(0.0f);
}

void LineRenderer::VisitFields(FieldVisitor& v) {
  v.Field("startWidth", startWidth);
  v.Field("endWidth", endWidth);
  v.Field("widthMultiplier", widthMultiplier);
  v.Field("startColor", startColor);
  v.Field("endColor", endColor);
  v.Field("useWorldSpace", useWorldSpace);
  v.Field("loop", loop);
  v.Field("positions", positions_);
  Renderer::VisitFields(v);
}

void LineRenderer::Collect(RenderQueue& queue, const Camera& camera) {
  const size_t n = positions_.size();
  if (n < 2) return;
  std::vector<Vec3> pts(positions_);
  if (!useWorldSpace)
    for (Vec3& p : pts) p = transform().TransformPoint(p);
  // Repeating the first point closes the ring: 3 points give m = 4 and three segments. This goes
  // into the copy, so the stored positions stay as they were.
  if (loop) pts.push_back(pts.front());
  const size_t m = pts.size();
  const Vec3 eye = camera.transform().position();

  // Side offsets per point, facing the camera.
  std::vector<Vec3> side(m);
  for (size_t i = 0; i < m; ++i) {
    // The direction runs from the previous to the next point, clamped at the ends. Neighbouring
    // quads share one offset at a joint, so no gap opens.
    const Vec3 a = pts[i == 0 ? 0 : i - 1], b = pts[i + 1 < m ? i + 1 : m - 1];
    Vec3 dir = SafeNormalize(b - a);
    Vec3 s = SafeNormalize(glm::cross(dir, eye - pts[i]));
    // Looking straight along the line gives a zero cross product; the up axis then stands in for
    // the view direction.
    if (s == Vec3(0.0f)) s = SafeNormalize(glm::cross(dir, axis::kUp));
    const float t = static_cast<float>(i) / static_cast<float>(m - 1);
    // Half the width goes to either side: a width of 0.1 puts the edges 0.05 from the point.
    side[i] = s * (LerpUnclamped(startWidth, endWidth, t) * widthMultiplier * 0.5f);
  }
  scratch_.clear();
  Vec3 centre(0.0f);
  for (size_t i = 0; i + 1 < m; ++i) {
    const float t0 = static_cast<float>(i) / static_cast<float>(m - 1);
    const float t1 = static_cast<float>(i + 1) / static_cast<float>(m - 1);
    const Vec4 c0 = startColor + (endColor - startColor) * t0, c1 = startColor + (endColor - startColor) * t1;
    const DynamicVertex q[4] = {{pts[i] - side[i], {t0, 0}, c0},
                                {pts[i] + side[i], {t0, 1}, c0},
                                {pts[i + 1] + side[i + 1], {t1, 1}, c1},
                                {pts[i + 1] - side[i + 1], {t1, 0}, c1}};
    scratch_.insert(scratch_.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    centre += pts[i];
  }
  // The sum took the m - 1 segment starts, so a closed line counts its repeated point once.
  centre /= static_cast<float>(m - 1);
  const Material* mat = MaterialAt(0, Material::DefaultUnlit());
  const auto tex = mat->mainTexture();
  queue.AddTriangles(tex ? tex.get() : nullptr, mat, scratch_.data(), scratch_.size(), centre);
}

}  // namespace engine
