#pragma once
// A polyline drawn as a camera-facing ribbon of a given width, its width and
// colour blended from start to end along the points.
#include "engine/render/renderer.h"

#include <vector>

namespace engine {

class LineRenderer final : public Renderer {
  ENGINE_COMPONENT(LineRenderer)

 public:
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  float widthMultiplier = 1.0f;
  Vec4 startColor{1.0f};
  Vec4 endColor{1.0f};
  // Points in world space, or in the object's space when false.
  bool useWorldSpace = true;
  bool loop = false;

  int positionCount() const { return static_cast<int>(positions_.size()); }
  void SetPositionCount(int count);
  void SetPosition(int index, const Vec3& position);
  Vec3 GetPosition(int index) const;
  void SetPositions(const std::vector<Vec3>& positions) { positions_ = positions; }
  const std::vector<Vec3>& positions() const { return positions_; }

  void Collect(RenderQueue& queue, const Camera& camera) override;
  void VisitFields(FieldVisitor& v) override;

 private:
  std::vector<Vec3> positions_;
  std::vector<DynamicVertex> scratch_;
};

}  // namespace engine
