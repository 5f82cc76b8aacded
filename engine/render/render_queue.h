#pragma once
// What renderers hand the render system for one camera: instanced meshes,
// triangles built on the CPU (lines, sprites, 3D text) and particle batches
// (camera-facing quads, one instanced draw each); the last two are blended and
// drawn far to near after the opaque meshes.
#include "engine/math/math.h"

#include <vector>

namespace engine {

class Mesh;
class Material;
class Texture;

struct DynamicVertex {
  Vec3 position;
  Vec2 uv;
  Vec4 color;
};

// One particle as drawn: a camera-facing square of `size` world units.
struct ParticleInstance {
  Vec3 position;
  float size;
  Vec4 color;
};

class RenderQueue {
 public:
  // One copy of a mesh; copies that share mesh and material are drawn instanced.
  void AddMesh(Mesh* mesh, Material* material, const Mat4& model) {
    meshes.push_back({mesh, material, model});
  }
  // World-space triangles (three vertices each) with a texture; `material`
  // may be null (unlit white). `sortPoint` orders it among blended things.
  void AddTriangles(const Texture* texture, const Material* material, const DynamicVertex* vertices, size_t count,
                    const Vec3& sortPoint) {
    dynamics.push_back({texture, material, vertexData.size(), count, sortPoint});
    vertexData.insert(vertexData.end(), vertices, vertices + count);
  }
  // Two triangles for a quad given counter-clockwise or clockwise; never culled.
  void AddQuad(const Texture* texture, const Material* material, const DynamicVertex corners[4],
               const Vec3& sortPoint) {
    const DynamicVertex tri[6] = {corners[0], corners[1], corners[2], corners[0], corners[2], corners[3]};
    AddTriangles(texture, material, tri, 6, sortPoint);
  }

  // A batch of particles drawn in one call; `material` (may be null) tints
  // them and its texture, when it has one, replaces the soft round default.
  // Additive batches add their light instead of covering what is behind.
  void AddParticles(const Material* material, bool additive, const ParticleInstance* instances, size_t count,
                    const Vec3& sortPoint) {
    particles.push_back({material, additive, particleData.size(), count, sortPoint});
    particleData.insert(particleData.end(), instances, instances + count);
  }

  struct MeshItem {
    Mesh* mesh;
    Material* material;
    Mat4 model;
  };
  struct DynamicItem {
    const Texture* texture;
    const Material* material;
    size_t first, count;
    Vec3 sortPoint;
  };
  struct ParticleItem {
    const Material* material;
    bool additive;
    size_t first, count;
    Vec3 sortPoint;
  };
  std::vector<MeshItem> meshes;
  std::vector<DynamicItem> dynamics;
  std::vector<DynamicVertex> vertexData;
  std::vector<ParticleItem> particles;
  std::vector<ParticleInstance> particleData;

  void Clear() {
    meshes.clear();
    dynamics.clear();
    vertexData.clear();
    particles.clear();
    particleData.clear();
  }
};

}  // namespace engine
