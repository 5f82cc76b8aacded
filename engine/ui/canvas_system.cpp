/*
 * Keeps the list of active canvases and serves them at two points: BeginFrame lays them out and
 * turns mouse state into button presses and clicks, and DrawOverlay lays them out again and sends
 * their triangles to the renderer. Hit-testing and drawing share the walk in ForEachGraphic, so
 * the graphic drawn last at a point is also the one a press finds. pressed_ and pressOverUi_ carry
 * a press across frames until its release.
 */
#include "engine/ui/canvas_system.h"

#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>

namespace engine {

CanvasSystem::CanvasSystem(World& world) : world_(world) { world_.GetSystem<RenderSystem>().AddOverlay(this); }

CanvasSystem::~CanvasSystem() {
  // At teardown the render system may already be gone; it only outlives us otherwise.
  if (!world_.isTearingDown())
    if (auto* rs = world_.FindSystem<RenderSystem>()) rs->RemoveOverlay(this);
}

void CanvasSystem::AddCanvas(Canvas* c) {
  // Adding a canvas twice has no effect, so it is not drawn or walked twice.
  if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void CanvasSystem::RemoveCanvas(Canvas* c) { canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), c), canvases_.end()); }

std::vector<Canvas*> CanvasSystem::Ordered() const {
  std::vector<Canvas*> out(canvases_);
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

void CanvasSystem::Layout() {
  const Screen& s = world_.screen();
  for (Canvas* c : canvases_) c->Layout(s.width, s.height);
}

// Every drawable graphic in drawing order: canvases by sorting order, then
// depth-first in sibling order.
template <class F>
void CanvasSystem::ForEachGraphic(F&& f) const {
  auto visit = [&](auto& self, Transform& t) -> void {
    GameObject& go = t.gameObject();
    // Ends the walk for the whole subtree, so children of an inactive or dying object are neither
    // drawn nor hit.
    if (!go.activeInHierarchy() || go.isDestroying()) return;
    for (const auto& c : go.components())
      if (auto* g = ComponentCast<Graphic>(c.get()); g && g->isActiveAndEnabled()) f(*g);
    for (size_t i = 0; i < t.childCount(); ++i) self(self, *t.GetChild(i));
  };
  for (Canvas* c : Ordered()) visit(visit, c->transform());
}

Graphic* CanvasSystem::Raycast(const Vec2& p) const {
  Graphic* top = nullptr;
  ForEachGraphic([&](Graphic& g) {
    if (!g.raycastTarget) return;
    // No early exit: each later hit replaces the earlier one, because later means drawn on top.
    if (RectTransform* rt = g.rectTransform(); rt && rt->Contains(p)) top = &g;
  });
  return top;
}

Button* CanvasSystem::ButtonAt(const Vec2& p) const { return ButtonsAt({p}).front(); }

std::vector<Button*> CanvasSystem::ButtonsAt(const std::vector<Vec2>& points) const {
  // The last target drawn under a point is the one on top.
  std::vector<Graphic*> top(points.size(), nullptr);
  ForEachGraphic([&](Graphic& g) {
    if (!g.raycastTarget) return;
    RectTransform* rt = g.rectTransform();
    if (!rt) return;
    for (size_t i = 0; i < points.size(); ++i)
      if (rt->Contains(points[i])) top[i] = &g;
  });
  std::vector<Button*> out(points.size(), nullptr);
  for (size_t i = 0; i < points.size(); ++i) {
    if (!top[i]) continue;
    // Only the top target is asked for a button. A target that belongs to none, or to one that is
    // not interactable, therefore blocks the buttons beneath it.
    Button* b = top[i]->GetComponentInParent<Button>();
    out[i] = b && b->IsInteractable() ? b : nullptr;
  }
  return out;
}

void CanvasSystem::BeginFrame() {
  Layout();
  Input& in = world_.input();
  const Vec2 p = in.mousePosition();
  if (in.GetMouseButtonDown()) {
    Button* b = ButtonAt(p);
    // A new press may arrive while an older button is still marked, so the old mark is cleared
    // before pressed_ moves on.
    if (Button* old = pressed_.get()) old->pressed_ = false;
    pressed_ = b;
    if (b) b->pressed_ = true;
    pressOverUi_ = b != nullptr;
  }
  // The flag holds from the press through its release frame.
  in.SetPressOverUi(pressOverUi_ && (in.GetMouseButtonDown() || in.GetMouseButton() || in.GetMouseButtonUp()));
  // Comes after the flag is handed to Input, so the release frame still counts as over the UI. The
  // second test also ends a press whose release was never reported.
  if (in.GetMouseButtonUp() || !in.GetMouseButton()) {
    if (Button* b = pressed_.get()) {
      b->pressed_ = false;
      // Cleared before Click, so the handler runs with no press pending. A press on one button
      // released over another clicks neither.
      pressed_.Reset();
      if (in.GetMouseButtonUp() && ButtonAt(p) == b) b->Click();
    }
    // A press and release within one frame keep the flag for one more frame.
    if (!in.GetMouseButtonDown()) pressOverUi_ = false;
  }
}

void CanvasSystem::DrawOverlay(RenderSystem& renderer, int, int) {
  Layout();
  batch_.clear();
  const Texture* batchTexture = nullptr;
  std::vector<DynamicVertex> one;
  ForEachGraphic([&](Graphic& g) {
    Vec4 tint(1.0f);
    // Only the button's target graphic takes its state colour; other graphics on the same object
    // stay untinted.
    if (auto* b = g.GetComponent<Button>(); b && b->targetGraphic.get() == &g) tint = b->CurrentTint();
    one.clear();
    const Texture* tex = g.Populate(one, tint);
    if (one.empty()) return;
    // Neighbours with the same texture share one draw call. Graphics are not regrouped, since that
    // would change what covers what: textures A, A, B, A make three draws.
    if (tex != batchTexture && !batch_.empty()) {
      renderer.DrawScreenTriangles(batchTexture, batch_.data(), batch_.size());
      batch_.clear();
    }
    batchTexture = tex;
    batch_.insert(batch_.end(), one.begin(), one.end());
  });
  if (!batch_.empty()) renderer.DrawScreenTriangles(batchTexture, batch_.data(), batch_.size());
}

}  // namespace engine
