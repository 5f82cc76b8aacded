#pragma once
// Runs the world's canvases: lays them out for the screen and hit-tests the
// pointer at the start of each frame (so Input::pressOverUi is settled before
// any callback reads it, and clicks run before Update), then draws them over
// the cameras' picture.
#include "engine/math/math.h"
#include "engine/render/render_system.h"
#include "engine/scene/object.h"
#include "engine/scene/system.h"

#include <vector>

namespace engine {

class Button;
class Canvas;
class Graphic;
class World;

class CanvasSystem final : public System, public RenderOverlay {
 public:
  explicit CanvasSystem(World& world);
  ~CanvasSystem() override;

  void BeginFrame() override;
  void DrawOverlay(RenderSystem& renderer, int width, int height) override;

  // Lays every canvas out for the current screen (done each frame; call it
  // after building UI from code to read positions at once).
  void Layout();
  // The topmost graphic taking presses under a screen point, if any.
  Graphic* Raycast(const Vec2& screenPoint) const;
  // The interactable button a press at this point would land on, if any.
  Button* ButtonAt(const Vec2& screenPoint) const;
  // ButtonAt for each point, in one walk of the canvases.
  std::vector<Button*> ButtonsAt(const std::vector<Vec2>& screenPoints) const;
  bool IsOverButton(const Vec2& screenPoint) const { return ButtonAt(screenPoint) != nullptr; }

  const std::vector<Canvas*>& canvases() const { return canvases_; }
  void AddCanvas(Canvas* c);
  void RemoveCanvas(Canvas* c);

 private:
  // Canvases by sorting order, stable for equal orders.
  std::vector<Canvas*> Ordered() const;
  template <class F>
  void ForEachGraphic(F&& f) const;

  World& world_;
  std::vector<Canvas*> canvases_;
  Ref<Button> pressed_;
  bool pressOverUi_ = false;
  std::vector<DynamicVertex> batch_;
};

}  // namespace engine
