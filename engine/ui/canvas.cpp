/*
 * Turns a screen size into a scale factor and a root rectangle, then walks the active objects
 * below the canvas and lays each RectTransform out in the rectangle of its nearest ancestor that
 * has one. The root Transform carries the scale, so positions below it are written in canvas units
 * and come out in pixels. Becoming active or inactive adds the canvas to or removes it from
 * CanvasSystem, which calls Layout.
 */
#include "engine/ui/canvas.h"

#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>

namespace engine {

float Canvas::ScaleFor(Vec2 screen, Vec2 reference, float match) {
  if (reference.x <= 0.0f || reference.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
  // Blend in log space so halving and doubling weigh the same.
  const float lw = std::log2(screen.x / reference.x), lh = std::log2(screen.y / reference.y);
  // A 2160 x 1920 screen against 1080 x 1920 gives lw 1 and lh 0, so match 0 scales by 2, match 1
  // by 1 and match 0.5 by about 1.41.
  return std::exp2(lw + (lh - lw) * Clamp01(match));
}

float Canvas::ScaleFor(Vec2 screen, Vec2 reference, float match, ScaleMode mode) {
  if (mode == ScaleMode::MatchWidthOrHeight) return ScaleFor(screen, reference, match);
  if (reference.x <= 0.0f || reference.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
  // The smaller ratio lets the whole reference rectangle fit on the screen; the other axis gets
  // spare room.
  return std::min(screen.x / reference.x, screen.y / reference.y);
}

void Canvas::Awake() {
  if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Canvas::VisitFields(FieldVisitor& v) {
  v.Field("referenceResolution", referenceResolution);
  v.Field("screenMatchMode", screenMatchMode);
  v.Field("matchWidthOrHeight", matchWidthOrHeight);
  v.Field("sortingOrder", sortingOrder);
}

void Canvas::Layout(int w, int h) {
  const Vec2 screen(static_cast<float>(w), static_cast<float>(h));
  scaleFactor_ = ScaleFor(screen, referenceResolution, matchWidthOrHeight, screenMatchMode);
  RectTransform* root = GetComponent<RectTransform>();
  if (!root) return;
  Transform& t = transform();
  // The canvas rectangle is the screen in canvas units, centred on it.
  root->SetRootSize(screen / scaleFactor_);
  // The position and scale below are in screen pixels, so no parent may add its own transform to
  // them.
  if (t.parent()) t.SetParent(nullptr, true);
  const Vec3 centre(screen * 0.5f, 0.0f);
  if (t.localPosition() != centre || t.localRotation() != kIdentity) t.SetPositionAndRotation(centre, kIdentity);
  if (t.localScale() != Vec3(scaleFactor_, scaleFactor_, 1.0f)) t.SetLocalScale({scaleFactor_, scaleFactor_, 1.0f});

  auto visit = [&](auto& self, Transform& node, Vec2 size, Vec2 pivot) -> void {
    for (Transform* child : node.children()) {
      GameObject& go = child->gameObject();
      // Skips the whole subtree, which keeps its last layout until it is active again.
      if (!go.activeSelf()) continue;
      if (auto* rt = go.GetComponent<RectTransform>()) {
        rt->Layout(size, pivot);
        self(self, *child, rt->size(), rt->pivot());
      } else {
        // An object without a RectTransform passes its parent's frame on unchanged.
        self(self, *child, size, pivot);
      }
    }
  };
  visit(visit, t, root->size(), root->pivot());
}

void Canvas::OnEffectiveChanged(bool active) {
  CanvasSystem& cs = world().GetSystem<CanvasSystem>();
  if (active)
    cs.AddCanvas(this);
  else
    cs.RemoveCanvas(this);
}

}  // namespace engine
