#pragma once
// Draws one mesh at its object's placement with its first material.
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

class MeshRenderer final : public Renderer {
  ENGINE_COMPONENT(MeshRenderer)

 public:
  std::shared_ptr<Mesh> mesh;

  void Collect(RenderQueue& queue, const Camera& camera) override;
};

}  // namespace engine
