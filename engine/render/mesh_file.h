#pragma once
// A mesh as its content file writes it, read through the field registry
// (engine/assets/asset_file_reader.h): one of the shared primitives,
//   {"primitive": "Box"}
// or triangles of its own,
//   {"vertices": [[x, y, z], ...], "normals": [...], "uv": [[u, v], ...], "triangles": [i, ...]}
// with normals and uv optional (one per vertex when given).
#include "engine/assets/asset_file_reader.h"
#include "engine/render/mesh.h"
#include "engine/scene/field_visitor.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

ENGINE_ENUM_NAMES(PrimitiveType, {PrimitiveType::Box, "Box"}, {PrimitiveType::Sphere, "Sphere"},
                  {PrimitiveType::Capsule, "Capsule"}, {PrimitiveType::Cylinder, "Cylinder"},
                  {PrimitiveType::Plane, "Plane"}, {PrimitiveType::Quad, "Quad"})

struct MeshFile {
  // No reader yields it: the file names no primitive.
  static constexpr PrimitiveType kNoPrimitive = static_cast<PrimitiveType>(-1);

  PrimitiveType primitive = kNoPrimitive;
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<Vec2> uv;
  std::vector<uint32_t> triangles;

  void VisitFields(FieldVisitor& v);
  // The mesh (a shared primitive, or a new one), or null with the problems
  // reported through `reader`.
  std::shared_ptr<Mesh> Build(AssetFileReader& reader) const;
};

}  // namespace engine
