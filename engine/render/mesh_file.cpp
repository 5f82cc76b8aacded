/*
 * Checks a mesh's file form and builds a Mesh from it. VisitFields fills the struct; Build then
 * reports faults to the reader and returns a mesh just when reader.ok() still holds.
 */
#include "engine/render/mesh_file.h"

#include <fmt/format.h>

namespace engine {

void MeshFile::VisitFields(FieldVisitor& v) {
  v.Field("primitive", primitive);
  v.Field("vertices", vertices);
  v.Field("normals", normals);
  v.Field("uv", uv);
  v.Field("triangles", triangles);
}

std::shared_ptr<Mesh> MeshFile::Build(AssetFileReader& reader) const {
  if (primitive != kNoPrimitive) {
    if (!vertices.empty() || !triangles.empty())
      reader.Fail("primitive", "expected a primitive or vertices and triangles, not both");
    // Hands out the shared primitive itself, not a copy, so the receiver's edits would reach its
    // other users.
    return reader.ok() ? Mesh::Primitive(primitive) : nullptr;
  }
  if (vertices.empty() || triangles.empty()) {
    reader.Fail("", "expected a \"primitive\", or \"vertices\" and \"triangles\"");
    return nullptr;
  }
  if (triangles.size() % 3 != 0)
    reader.Fail("triangles", fmt::format("expected three indices per triangle, got {} indices", triangles.size()));
  // Stops at the first bad index, as one is enough to reject the file. With 4 vertices, 3 passes
  // and 4 fails.
  for (size_t i = 0; i < triangles.size(); ++i)
    if (triangles[i] >= vertices.size()) {
      reader.Fail(fmt::format("triangles[{}]", i),
                  fmt::format("expected a vertex index below {}, got {} (past the last vertex)", vertices.size(), triangles[i]));
      break;
    }
  if (!normals.empty() && normals.size() != vertices.size())
    reader.Fail("normals", fmt::format("expected one normal per vertex ({}), got {}", vertices.size(), normals.size()));
  if (!uv.empty() && uv.size() != vertices.size())
    reader.Fail("uv", fmt::format("expected one uv per vertex ({}), got {}", vertices.size(), uv.size()));
  // The checks above carry on past a fault, so one load can report several.
  if (!reader.ok()) return nullptr;
  auto m = std::make_shared<Mesh>();
  m->name = reader.file();
  m->vertices = vertices;
  m->normals = normals.empty() ? std::vector<Vec3>(vertices.size(), Vec3(0, 1, 0)) : normals;
  m->uv = uv;
  m->indices = triangles;
  m->MarkChanged();
  return m;
}

}  // namespace engine
