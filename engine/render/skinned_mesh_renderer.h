#pragma once
// A figure made of rigid parts, each following one bone: enough for jointed
// ragdoll figures whose limbs are separate bodies. Parts pick their material
// from the renderer's materials array by index.
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/scene/object.h"

#include <vector>

namespace engine {

class Transform;

class SkinnedMeshRenderer final : public Renderer {
  ENGINE_COMPONENT(SkinnedMeshRenderer)

 public:
  struct Part {
    std::shared_ptr<Mesh> mesh;
    int bone = -1;          // index into bones; -1 follows the renderer's own object
    Mat4 offset{1.0f};      // placement of the mesh in the bone's space
    int materialIndex = 0;  // slot of the materials array
  };

  std::vector<Ref<Transform>> bones;
  std::vector<Part> parts;
  Ref<Transform> rootBone;

  int AddPart(std::shared_ptr<Mesh> mesh, int bone, const Mat4& offset = Mat4(1.0f), int materialIndex = 0);
  void Collect(RenderQueue& queue, const Camera& camera) override;
};

}  // namespace engine
