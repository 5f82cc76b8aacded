#pragma once
// Rectangle layout of a UI object inside its parent's rectangle: anchors (in
// 0..1 of the parent), a pivot (in 0..1 of itself), a size delta and an
// anchored position, in canvas units. The canvas lays its tree out each frame
// and writes the resulting local position into the object's Transform, so the
// Transform's world position of a UI object is in screen pixels (origin
// bottom-left). Moving the Transform from code is kept: the layout turns the
// move into a new anchored position instead of undoing it.
#include "engine/math/math.h"
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"

namespace engine {

class RectTransform final : public Component {
  ENGINE_COMPONENT(RectTransform)

 public:
  const Vec2& anchorMin() const { return anchorMin_; }
  const Vec2& anchorMax() const { return anchorMax_; }
  const Vec2& pivot() const { return pivot_; }
  const Vec2& sizeDelta() const { return sizeDelta_; }
  const Vec2& anchoredPosition() const;
  void SetAnchorMin(const Vec2& v);
  void SetAnchorMax(const Vec2& v);
  void SetAnchors(const Vec2& min, const Vec2& max);
  void SetPivot(const Vec2& v);
  void SetSizeDelta(const Vec2& v);
  void SetAnchoredPosition(const Vec2& v);
  // Sets the size along one axis (0 x, 1 y) keeping the current anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);

  // The rectangle in the object's own units relative to its pivot: x, y of
  // the lower-left corner, then width and height.
  Vec4 rect() const;
  Vec2 size() const { return Vec2(rect().z, rect().w); }
  // Corners in screen pixels: lower-left, upper-left, upper-right, lower-right.
  void GetWorldCorners(Vec3 corners[4]) const;
  // Whether a screen point (pixels) lies inside the rectangle as drawn.
  bool Contains(const Vec2& screenPoint) const;

  // Moves the object to the top of its siblings' drawing order.
  void SetAsLastSibling();

  void Awake() override;
  void VisitFields(FieldVisitor& v) override;

  // --- layout (run by the canvas) ---
  // Lays this rectangle out in a parent rectangle of the given size and pivot.
  void Layout(const Vec2& parentSize, const Vec2& parentPivot);
  // A canvas root: the whole screen in canvas units; its Transform is the canvas's.
  void SetRootSize(const Vec2& size);
  // The parent's size and pivot as last laid out (the screen for a canvas root).
  void ParentFrame(Vec2* size, Vec2* pivot) const;

 private:
  void Reapply();
  void AdoptExternalMove() const;

  Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100.0f, 100.0f};
  mutable Vec2 anchoredPosition_{0.0f, 0.0f};
  // Layout state: what the last layout wrote into the Transform.
  mutable Vec2 written_{0.0f};
  bool laidOut_ = false;
  Vec2 parentSize_{0.0f}, parentPivot_{0.5f};
};

}  // namespace engine
