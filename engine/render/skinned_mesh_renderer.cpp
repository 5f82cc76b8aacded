#include "engine/render/skinned_mesh_renderer.h"

#include "engine/scene/transform.h"

namespace engine {

int SkinnedMeshRenderer::AddPart(std::shared_ptr<Mesh> mesh, int bone, const Mat4& offset, int materialIndex) {
  parts.push_back({std::move(mesh), bone, offset, materialIndex});
  return static_cast<int>(parts.size()) - 1;
}

void SkinnedMeshRenderer::Collect(RenderQueue& queue, const Camera&) {
  const Mat4 own = transform().localToWorldMatrix();
  for (const Part& p : parts) {
    if (!p.mesh) continue;
    const Mat4* base = &own;
    Mat4 boneMatrix;
    if (p.bone >= 0) {
      // A bone that was destroyed (a limb knocked off) takes its part with it.
      if (static_cast<size_t>(p.bone) >= bones.size()) continue;
      Transform* b = bones[static_cast<size_t>(p.bone)].get();
      if (!b || !b->gameObject().activeInHierarchy()) continue;
      boneMatrix = b->localToWorldMatrix();
      base = &boneMatrix;
    }
    queue.AddMesh(p.mesh.get(), MaterialAt(static_cast<size_t>(std::max(0, p.materialIndex)), Material::DefaultLit()),
                  *base * p.offset);
  }
}

}  // namespace engine
