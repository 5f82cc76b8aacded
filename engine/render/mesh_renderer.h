#pragma once
// Draws one mesh at its object's placement with its first material.
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

class MeshRenderer final : public Renderer {
  ENGINE_COMPONENT(MeshRenderer)

 public:
  const std::shared_ptr<Mesh>& mesh() const { return mesh_.asset; }
  void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = AssetRef<Mesh>(std::string(), std::move(mesh)); }

  void Collect(RenderQueue& queue, const Camera& camera) override;
  // Authored: "mesh" (resource path) and the materials.
  void VisitFields(FieldVisitor& v) override;

 private:
  AssetRef<Mesh> mesh_;
};

}  // namespace engine
