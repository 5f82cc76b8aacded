/*
 * Builds small canvas scenes for UI tests and measures the rectangles in them. A canvas is made
 * first, because its transform is the parent that rectangles and images hang from; an image is a
 * centred rectangle with a component added. Corner positions are read as they stand, so a layout
 * or a frame must run before measuring.
 */
#pragma once
// Small UI scenes: a canvas with a reference resolution and helpers to add
// rectangles under it.
#include "engine/app/headless_driver.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace testui {

using namespace engine;

// With match at 0 only the width sets the scale: a 540-wide screen against 1080 gives 0.5.
inline Canvas* MakeCanvas(World& w, Vec2 reference = {1080, 1920}, float match = 0.0f) {
  auto* go = w.CreateObject("Canvas");
  go->AddComponent<RectTransform>();
  auto* c = go->AddComponent<Canvas>();
  c->referenceResolution = reference;
  c->matchWidthOrHeight = match;
  return c;
}

inline RectTransform* MakeRect(World& w, Transform* parent, const char* name, Vec2 anchorMin, Vec2 anchorMax,
                               Vec2 pivot, Vec2 sizeDelta, Vec2 position) {
  auto* go = w.CreateObject(name, parent);
  auto* rt = go->AddComponent<RectTransform>();
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetPivot(pivot);
  rt->SetSizeDelta(sizeDelta);
  rt->SetAnchoredPosition(position);
  return rt;
}

inline Image* MakeImage(World& w, Transform* parent, const char* name, Vec2 size, Vec2 position, Vec4 color) {
  // Anchors and pivot all sit in the middle, so position is the offset from the parent's centre.
  RectTransform* rt = MakeRect(w, parent, name, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), size, position);
  auto* img = rt->gameObject().AddComponent<Image>();
  img->color = color;
  return img;
}

// Screen-pixel bounds of a rectangle: lower-left and upper-right.
inline std::pair<Vec2, Vec2> Bounds(const RectTransform& rt) {
  Vec3 c[4];
  rt.GetWorldCorners(c);
  return {Vec2(c[0]), Vec2(c[2])};
}

}  // namespace testui
