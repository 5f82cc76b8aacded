/*
 * Computes an object's local position and size from its anchors, pivot, size delta and the
 * parent's frame, and writes the position into the Transform. The Transform may also be moved by
 * others, so written_ remembers the last position written here, and any difference is added to the
 * anchored position before it is read or laid out again. Setters store their value and lay out
 * again in the last known parent frame; before the first layout they only store.
 */
#include "engine/ui/rect_transform.h"

#include "engine/scene/transform.h"
#include "engine/scene/world.h"

namespace engine {

const Vec2& RectTransform::anchoredPosition() const {
  AdoptExternalMove();
  return anchoredPosition_;
}

void RectTransform::AdoptExternalMove() const {
  if (!laidOut_) return;
  const Vec2 now(transform().localPosition());
  // If the layout wrote x 100 and code moved the object to 130, the anchored position grows by 30.
  // Updating written_ keeps the same move from being counted twice.
  if (now != written_) {
    anchoredPosition_ += now - written_;
    written_ = now;
  }
}

void RectTransform::SetAnchorMin(const Vec2& v) {
  AdoptExternalMove();
  anchorMin_ = v;
  Reapply();
}
void RectTransform::SetAnchorMax(const Vec2& v) {
  AdoptExternalMove();
  anchorMax_ = v;
  Reapply();
}
void RectTransform::SetAnchors(const Vec2& min, const Vec2& max) {
  AdoptExternalMove();
  anchorMin_ = min;
  anchorMax_ = max;
  Reapply();
}
void RectTransform::SetPivot(const Vec2& v) {
  AdoptExternalMove();
  pivot_ = v;
  Reapply();
}
void RectTransform::SetSizeDelta(const Vec2& v) {
  AdoptExternalMove();
  sizeDelta_ = v;
  Reapply();
}
void RectTransform::SetAnchoredPosition(const Vec2& v) {
  // Taking in a pending move first lets v replace it. Left to the Layout call inside Reapply, the
  // move would be added on top of v.
  AdoptExternalMove();
  anchoredPosition_ = v;
  Reapply();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float s) {
  const int a = axis == 0 ? 0 : 1;
  AdoptExternalMove();
  // Solves the size formula in rect() for the delta: anchors 0 and 1 in a parent 400 wide with s
  // 300 give -100.
  sizeDelta_[a] = s - (anchorMax_[a] - anchorMin_[a]) * parentSize_[a];
  Reapply();
}

Vec4 RectTransform::rect() const {
  const Vec2 s = (anchorMax_ - anchorMin_) * parentSize_ + sizeDelta_;
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

void RectTransform::GetWorldCorners(Vec3 corners[4]) const {
  const Vec4 r = rect();
  const Mat4 m = transform().localToWorldMatrix();
  corners[0] = Vec3(m * Vec4(r.x, r.y, 0, 1));
  corners[1] = Vec3(m * Vec4(r.x, r.y + r.w, 0, 1));
  corners[2] = Vec3(m * Vec4(r.x + r.z, r.y + r.w, 0, 1));
  corners[3] = Vec3(m * Vec4(r.x + r.z, r.y, 0, 1));
}

bool RectTransform::Contains(const Vec2& p) const {
  const Mat4 inv = transform().worldToLocalMatrix();
  // The point is placed at the object's own depth before it goes into local units. Points on the
  // border count as inside.
  const Vec3 local = Vec3(inv * Vec4(p, transform().position().z, 1.0f));
  const Vec4 r = rect();
  return local.x >= r.x && local.x <= r.x + r.z && local.y >= r.y && local.y <= r.y + r.w;
}

void RectTransform::ParentFrame(Vec2* size, Vec2* pivot) const {
  *size = parentSize_;
  *pivot = parentPivot_;
}

void RectTransform::Layout(const Vec2& parentSize, const Vec2& parentPivot) {
  AdoptExternalMove();
  parentSize_ = parentSize;
  parentPivot_ = parentPivot;
  laidOut_ = true;
  // Measured from the parent's pivot. In a parent 400 wide with pivot 0.5, both anchors at 1 give
  // -200 + 400 = 200, the right edge; an anchored x of -50 then puts the object at 150.
  const Vec2 anchorPoint = -parentPivot * parentSize + (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_) * parentSize;
  const Vec2 local = anchorPoint + anchoredPosition_;
  const Vec3 current = transform().localPosition();
  // Depth is left as it was, and the Transform is written only when the position changes.
  if (Vec2(current) != local) transform().SetLocalPosition({local.x, local.y, current.z});
  written_ = local;
}

void RectTransform::SetRootSize(const Vec2& size) {
  anchorMin_ = anchorMax_ = pivot_ = parentPivot_ = Vec2(0.5f);
  sizeDelta_ = parentSize_ = size;
  anchoredPosition_ = Vec2(0.0f);
  // Turns adoption and Reapply off for a root, so the screen position its canvas writes is not
  // mistaken for a move.
  laidOut_ = false;
}

void RectTransform::Reapply() {
  if (laidOut_) Layout(parentSize_, parentPivot_);
}

void RectTransform::SetAsLastSibling() { transform().SetAsLastSibling(); }

void RectTransform::Awake() {
  // Lay out at once in the parent's last frame, so code that places a new UI
  // object right after creating it moves it from where it will stay.
  if (laidOut_) return;
  // Used when the direct parent has no RectTransform; the canvas supplies the real frame at its
  // next layout.
  Vec2 size(static_cast<float>(world().screen().width), static_cast<float>(world().screen().height));
  Vec2 pivot(0.5f);
  if (Transform* p = transform().parent())
    if (auto* pr = p->gameObject().GetComponent<RectTransform>()) {
      size = pr->size();
      pivot = pr->pivot();
    }
  Layout(size, pivot);
}

void RectTransform::VisitFields(FieldVisitor& v) {
  AdoptExternalMove();
  v.Field("anchorMin", anchorMin_);
  v.Field("anchorMax", anchorMax_);
  v.Field("pivot", pivot_);
  v.Field("sizeDelta", sizeDelta_);
  v.Field("anchoredPosition", anchoredPosition_);
  Reapply();
}

}  // namespace engine
