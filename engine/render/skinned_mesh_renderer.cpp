/*
 * Turns each part into one queued mesh, placed by its bone's current world matrix or by the
 * renderer's own. Bones are looked up anew on every Collect, so AddPart accepts an index whose
 * bone is filled in later.
 */
#include "engine/render/skinned_mesh_renderer.h"

#include "engine/scene/transform.h"

namespace engine {

// Returns the new part's index in parts, which holds as long as no earlier part is removed.
int SkinnedMeshRenderer::AddPart(std::shared_ptr<Mesh> mesh, int bone, const Vec3& position, const Quat& rotation,
                                 const Vec3& scale, int materialIndex) {
  Part p;
  p.mesh = AssetRef<Mesh>(std::string(), std::move(mesh));
  p.bone = bone;
  p.position = position;
  p.rotation = rotation;
  p.scale = scale;
  p.materialIndex = materialIndex;
  parts.push_back(std::move(p));
  return static_cast<int>(parts.size()) - 1;
}

void SkinnedMeshRenderer::Part::VisitFields(FieldVisitor& v) {
  v.Field("mesh", mesh);
  v.Field("bone", bone);
  v.Field("position", position);
  v.Field("rotation", rotation);
  v.Field("scale", scale);
  v.Field("materialIndex", materialIndex);
}

void SkinnedMeshRenderer::VisitFields(FieldVisitor& v) {
  v.Field("bones", bones);
  v.Field("parts", parts);
  v.Field("rootBone", rootBone);
  Renderer::VisitFields(v);
}

void SkinnedMeshRenderer::Collect(RenderQueue& queue, const Camera&) {
  const Mat4 own = transform().localToWorldMatrix();
  for (const Part& p : parts) {
    if (!p.mesh.asset) continue;
    const Mat4* base = &own;
    // Declared outside the branch because base may point to it until the mesh is queued.
    Mat4 boneMatrix;
    if (p.bone >= 0) {
      // A bone that was destroyed (a limb knocked off) takes its part with it.
      if (static_cast<size_t>(p.bone) >= bones.size()) continue;
      Transform* b = bones[static_cast<size_t>(p.bone)].get();
      // A bone inactive in the hierarchy hides its part too.
      if (!b || !b->gameObject().activeInHierarchy()) continue;
      boneMatrix = b->localToWorldMatrix();
      base = &boneMatrix;
    }
    // The part's own placement applies first, then the bone's. A negative materialIndex uses slot
    // 0, while one past the end falls back to the default lit material.
    queue.AddMesh(p.mesh.asset.get(), MaterialAt(static_cast<size_t>(std::max(0, p.materialIndex)), Material::DefaultLit()),
                  *base * Compose(p.position, p.rotation, p.scale));
  }
}

}  // namespace engine
