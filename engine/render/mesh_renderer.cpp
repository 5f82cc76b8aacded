#include "engine/render/mesh_renderer.h"

#include "engine/scene/transform.h"

namespace engine {

void MeshRenderer::Collect(RenderQueue& queue, const Camera&) {
  if (!mesh) return;
  queue.AddMesh(mesh.get(), MaterialAt(0, Material::DefaultLit()), transform().localToWorldMatrix());
}

}  // namespace engine
