#pragma once
// The forward renderer of a world. Cameras, renderers and lights register
// themselves while active. Render() (called by the frame loop after the late
// callbacks) draws every enabled camera in depth order, then the overlays
// (the UI canvases). Without a live render context it draws nothing, so the
// same world runs headless.
#include "engine/math/math.h"
#include "engine/render/render_queue.h"
#include "engine/render/render_texture.h"
#include "engine/scene/system.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Camera;
class Light;
class Material;
class Mesh;
class Renderer;
class Texture;
class World;
class RenderSystem;

// Something drawn over the cameras' pictures in screen pixels (origin bottom-left).
class RenderOverlay {
 public:
  virtual ~RenderOverlay() = default;
  virtual void DrawOverlay(RenderSystem& renderer, int width, int height) = 0;
};

class RenderSystem final : public System {
 public:
  explicit RenderSystem(World& world);
  ~RenderSystem() override;

  void Render() override;
  // Draws one camera now (into its target texture or the screen target).
  void RenderCamera(Camera& camera);

  // Draw the frame into this texture instead of the window (tests,
  // screenshots); it follows the world's screen size. nullptr: the window.
  void SetScreenTarget(std::shared_ptr<RenderTexture> target) { screenTarget_ = std::move(target); }
  const std::shared_ptr<RenderTexture>& screenTarget() const { return screenTarget_; }
  // The frame as RGBA rows from the bottom, from the screen target or the window.
  std::vector<uint8_t> ReadScreen(int* width, int* height);

  void AddOverlay(RenderOverlay* overlay);
  void RemoveOverlay(RenderOverlay* overlay);
  // For overlays: blended triangles in screen pixels; consecutive calls with
  // the same texture should be merged by the caller.
  void DrawScreenTriangles(const Texture* texture, const DynamicVertex* vertices, size_t count);

  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Renderer*>& renderers() const { return renderers_; }

  struct Stats {
    int drawCalls = 0;
    int instances = 0;
    int triangles = 0;
  };
  const Stats& lastFrameStats() const { return stats_; }
  // Whether a context is alive so drawing can happen.
  static bool Available();

  // --- registration (done by the components themselves) ---
  void AddCamera(Camera* c);
  void RemoveCamera(Camera* c);
  void AddRenderer(Renderer* r);
  void RemoveRenderer(Renderer* r);
  void AddLight(Light* l);
  void RemoveLight(Light* l);

 private:
  struct Program;
  struct Gpu;
  struct CameraPass;
  bool EnsureGpu();
  bool BindScreen(int* width, int* height);
  // One camera's picture, pass by pass: viewport and clear, cull, sort,
  // instances, light, the opaque pass, the sky, the blended pass.
  void DrawCamera(Camera& camera, int targetWidth, int targetHeight);
  void ClearCamera(Camera& camera, int targetWidth, int targetHeight);
  void Cull(CameraPass& pass);
  void SortOpaque(CameraPass& pass);
  void UploadInstances(CameraPass& pass);
  void ChooseLight(CameraPass& pass);
  void DrawOpaque(CameraPass& pass);
  void DrawSky(Camera& camera);
  void DrawBlended(CameraPass& pass);
  void UseCameraProgram(const CameraPass& pass, Program& program);
  void BindMeshMaterial(CameraPass& pass, const Material* material);
  void DrawMeshInstances(Mesh* mesh, size_t first, size_t count);
  void UseParticleProgram(const CameraPass& pass);
  void DrawParticles(const RenderQueue::ParticleItem& batch);

  World& world_;
  std::vector<Camera*> cameras_;
  std::vector<Renderer*> renderers_;
  std::vector<Light*> lights_;
  std::vector<RenderOverlay*> overlays_;
  std::shared_ptr<RenderTexture> screenTarget_;
  std::string skyPath_;
  std::shared_ptr<Material> sky_;
  std::unique_ptr<Gpu> gpu_;
  RenderQueue queue_;
  Stats stats_;
  bool inOverlay_ = false;
  int screenW_ = 0, screenH_ = 0;
};

}  // namespace engine
