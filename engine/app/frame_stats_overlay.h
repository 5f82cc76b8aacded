#pragma once
// The window's frame-time overlay (toggled with F3): a small dark box in the
// top-left corner with the frame time, the last physics step's time, the draw
// calls of the last frame and the live rigid bodies. Only the window loop
// shows it; it draws through the render system's overlays, over the UI.
#include "engine/render/render_system.h"

#include <string>

namespace engine {
class World;
}  // namespace engine

namespace engine::app {

class FrameStatsOverlay final : public RenderOverlay {
 public:
  FrameStatsOverlay() = default;
  ~FrameStatsOverlay() override;
  FrameStatsOverlay(const FrameStatsOverlay&) = delete;
  FrameStatsOverlay& operator=(const FrameStatsOverlay&) = delete;

  void Toggle() { shown_ = !shown_; }
  bool shown() const { return shown_; }

  // Takes one frame's real length into the shown average.
  void NoteFrame(float seconds);
  float averageFrameSeconds() const { return averageFrame_; }

  // Around each frame of a world: draws with that world while shown, and
  // never stays registered with a world that may go away.
  void Attach(World& world);
  void Detach();

  // The lines shown, from the world's figures.
  std::string Lines(World& world) const;
  void DrawOverlay(RenderSystem& renderer, int width, int height) override;

 private:
  bool shown_ = false;
  float averageFrame_ = 0.0f;
  World* world_ = nullptr;
  RenderSystem* renderer_ = nullptr;
};

}  // namespace engine::app
