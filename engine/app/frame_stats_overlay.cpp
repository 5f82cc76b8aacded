/*
 * Keeps a running average of the frame time and draws it, with physics and render figures, as text
 * on a dark box. Attach registers the overlay with the world's render system, which draws it
 * through DrawOverlay until Detach. The average is fed separately by NoteFrame, so it keeps going
 * while the box is hidden. Hiding stops the drawing at once, but showing needs the next Attach.
 */
#include "engine/app/frame_stats_overlay.h"

#include "engine/physics/physics_world.h"
#include "engine/render/font.h"
#include "engine/scene/world.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::app {

// Unregisters first, so the renderer isn't left with a pointer to a destroyed overlay.
FrameStatsOverlay::~FrameStatsOverlay() { Detach(); }

void FrameStatsOverlay::NoteFrame(float seconds) {
  // A single NaN or infinity would stay in the running average for good, so such frames are
  // dropped.
  if (!std::isfinite(seconds) || seconds < 0.0f) return;
  // About the last half second at 60 frames a second, so the figure can be read.
  averageFrame_ = averageFrame_ <= 0.0f ? seconds : averageFrame_ + (seconds - averageFrame_) * 0.06f;
}

void FrameStatsOverlay::Attach(World& world) {
  // Detaching even when hidden drops the old registration, and a repeated Attach can't register
  // twice.
  Detach();
  if (!shown_) return;
  world_ = &world;
  renderer_ = &world.GetSystem<RenderSystem>();
  renderer_->AddOverlay(this);
}

void FrameStatsOverlay::Detach() {
  if (renderer_) renderer_->RemoveOverlay(this);
  renderer_ = nullptr;
  world_ = nullptr;
}

std::string FrameStatsOverlay::Lines(World& world) const {
  const RenderSystem* rs = world.FindSystem<RenderSystem>();
  const PhysicsWorld* physics = world.FindSystem<PhysicsWorld>();
  const float frameMs = averageFrame_ * 1000.0f;
  // An average of 0.02 s prints as 20.0 ms (50 fps). Before the first frame the rate is 0 instead
  // of a division by zero, and a system the world lacks also shows as 0.
  return fmt::format("frame {:.1f} ms ({:.0f} fps)\nphysics step {:.2f} ms\ndraw calls {}\nbodies {}", frameMs,
                     frameMs > 0.0f ? 1000.0f / frameMs : 0.0f, physics ? physics->lastStepSeconds() * 1000.0 : 0.0,
                     rs ? rs->lastFrameStats().drawCalls : 0, physics ? physics->bodyCount() : 0);
}

void FrameStatsOverlay::DrawOverlay(RenderSystem& renderer, int width, int height) {
  if (!world_ || !shown_) return;
  const Font& font = *Font::Default();
  if (!font.valid()) return;
  // Readable on a phone-sized window and on a large one alike.
  const float size = std::max(12.0f, static_cast<float>(std::min(width, height)) / 30.0f);
  const TextLayout layout = font.Layout(Lines(*world_), size);
  const float pad = size * 0.4f;
  // Screen y grows upwards here, so the box hangs down from height - pad.
  const Vec2 topLeft(pad, static_cast<float>(height) - pad);
  const float right = topLeft.x + layout.size.x + 2.0f * pad;
  const float bottom = topLeft.y - layout.size.y - 2.0f * pad;

  const Vec4 shade(0.0f, 0.0f, 0.0f, 0.8f);
  auto V = [](float x, float y, Vec2 uv, const Vec4& c) { return DynamicVertex{Vec3(x, y, 0.0f), uv, c}; };
  const std::vector<DynamicVertex> box{V(topLeft.x, bottom, {0, 0}, shade), V(topLeft.x, topLeft.y, {0, 1}, shade),
                                       V(right, topLeft.y, {1, 1}, shade),  V(topLeft.x, bottom, {0, 0}, shade),
                                       V(right, topLeft.y, {1, 1}, shade),  V(right, bottom, {1, 0}, shade)};
  renderer.DrawScreenTriangles(nullptr, box.data(), box.size());

  const Vec2 origin(topLeft.x + pad, topLeft.y - pad);
  const Vec4 ink(0.85f, 1.0f, 0.6f, 1.0f);
  std::vector<DynamicVertex> glyphs;
  glyphs.reserve(layout.quads.size() * 6);
  for (const GlyphQuad& g : layout.quads) {
    const float x0 = origin.x + g.min.x, x1 = origin.x + g.max.x;
    const float y0 = origin.y + g.min.y, y1 = origin.y + g.max.y;
    // The lower edge takes uvMax.y and the upper edge uvMin.y, which keeps the glyphs upright.
    const DynamicVertex q0 = V(x0, y0, {g.uvMin.x, g.uvMax.y}, ink), q1 = V(x0, y1, {g.uvMin.x, g.uvMin.y}, ink);
    const DynamicVertex q2 = V(x1, y1, {g.uvMax.x, g.uvMin.y}, ink), q3 = V(x1, y0, {g.uvMax.x, g.uvMax.y}, ink);
    glyphs.insert(glyphs.end(), {q0, q1, q2, q0, q2, q3});
  }
  renderer.DrawScreenTriangles(font.atlas().get(), glyphs.data(), glyphs.size());
}

}  // namespace engine::app
