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
    AssetRef<Mesh> mesh;
    int bone = -1;  // index into bones; -1 follows the renderer's own object
    // Placement of the mesh in the bone's space.
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1.0f};
    int materialIndex = 0;  // slot of the materials array

    void VisitFields(FieldVisitor& v);
  };

  std::vector<Ref<Transform>> bones;
  std::vector<Part> parts;
  Ref<Transform> rootBone;

  int AddPart(std::shared_ptr<Mesh> mesh, int bone, const Vec3& position = Vec3(0.0f), const Quat& rotation = kIdentity,
              const Vec3& scale = Vec3(1.0f), int materialIndex = 0);
  void Collect(RenderQueue& queue, const Camera& camera) override;
  // Authored: "bones", "parts", "rootBone" and the materials.
  void VisitFields(FieldVisitor& v) override;
};

}  // namespace engine
