#pragma once
// Triangle meshes: positions, normals and texture coordinates with 32-bit
// indices. Triangles are clockwise seen from outside, as in a left-handed
// world. The primitives are shared: box (1 x 1 x 1), sphere (diameter 1),
// capsule and cylinder (diameter 1, height 2, along y), plane (10 x 10 on xz,
// facing up) and quad (1 x 1 on xy, facing -z).
#include "engine/math/math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Quad };

class Mesh {
 public:
  Mesh() = default;
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  static const std::shared_ptr<Mesh>& Primitive(PrimitiveType type);
  static std::shared_ptr<Mesh> Create(PrimitiveType type);

  std::string name;
  // A lighter stand-in drawn when the mesh covers only a few pixels.
  std::shared_ptr<Mesh> lowDetail;
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<Vec2> uv;
  std::vector<uint32_t> indices;

  // Call after editing the arrays: recomputes the bounds and re-uploads.
  void MarkChanged();
  // Turns every triangle so its front faces along its vertices' normals.
  void OrientTriangles();

  const Vec3& boundsCenter() const { return boundsCenter_; }
  const Vec3& boundsExtents() const { return boundsExtents_; }
  float boundsRadius() const { return glm::length(boundsExtents_); }

  // Binds the vertex array (uploading when needed); returns the index count.
  int Bind();

 private:
  Vec3 boundsCenter_{0.0f}, boundsExtents_{0.0f};
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  unsigned generation_ = 0;
  uint64_t version_ = 1, uploaded_ = 0;
};

}  // namespace engine
