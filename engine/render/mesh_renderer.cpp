/*
 * Queues the mesh with its first material, or the default lit one, at the object's world matrix;
 * without a mesh it queues nothing.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/scene/transform.h"

namespace engine {

void MeshRenderer::Collect(RenderQueue& queue, const Camera&) {
  if (!mesh_.asset) return;
  queue.AddMesh(mesh_.asset.get(), MaterialAt(0, Material::DefaultLit()), transform().localToWorldMatrix());
}

void MeshRenderer::VisitFields(FieldVisitor& v) {
  v.Field("mesh", mesh_);
  Renderer::VisitFields(v);
}

}  // namespace engine
