#pragma once
// A perspective (or orthographic) camera looking along its object's forward
// (+z). Screen points are in pixels with the origin at the bottom-left; the z
// of a screen point is the distance in front of the camera along its forward.
// Enabled cameras draw every frame in depth order; a camera with a target
// texture draws into it, and Render() draws one on demand (the shop preview
// keeps its camera disabled and calls Render when the weapon changes).
#include "engine/math/math.h"
#include "engine/math/ray.h"
#include "engine/render/render_texture.h"
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"

#include <cstdint>
#include <memory>

namespace engine {

class Camera final : public Component {
  ENGINE_COMPONENT(Camera)

 public:
  enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };

  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height in world units
  float depth = 0.0f;             // lower draws first
  ClearFlags clearFlags = ClearFlags::Skybox;
  Vec4 backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
  uint32_t cullingMask = 0xFFFFFFFFu;  // layer bits
  // Part of the target it draws into, in 0..1 (x, y, width, height).
  Vec4 rect{0, 0, 1, 1};
  std::shared_ptr<RenderTexture> targetTexture;

  // The enabled camera tagged "MainCamera", else the first enabled camera.
  static Camera* main();
  static Camera* main(const World& world);

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  // Left-handed view (x right, y up, z forward) and the GL projection that goes with it.
  Mat4 worldToCameraMatrix() const;
  Mat4 projectionMatrix() const;
  // Projection times the view, for clip space (GL's right-handed convention inside).
  Mat4 viewProjectionMatrix() const;

  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 WorldToViewportPoint(const Vec3& world) const;
  // (x, y) in pixels, z the distance in front of the camera.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  Ray ScreenPointToRay(const Vec2& screen) const;
  Ray ScreenPointToRay(const Vec3& screen) const { return ScreenPointToRay(Vec2(screen)); }
  Ray ViewportPointToRay(const Vec2& viewport) const;

  // Draws this camera now (into its target texture, or the screen).
  void Render();

  // Authored: the projection, clearing, culling mask and viewport rect (the
  // target texture is set from code).
  void VisitFields(FieldVisitor& v) override;

 private:
  void OnEffectiveChanged(bool active) override;
  friend class RenderSystem;
  int registryIndex_ = -1;
};

ENGINE_ENUM_NAMES(Camera::ClearFlags, {Camera::ClearFlags::Skybox, "Skybox"},
                  {Camera::ClearFlags::SolidColor, "SolidColor"}, {Camera::ClearFlags::Depth, "Depth"},
                  {Camera::ClearFlags::Nothing, "Nothing"})

}  // namespace engine
