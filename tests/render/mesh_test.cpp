// Primitive meshes: sizes as documented and every triangle facing outwards
// (clockwise seen from outside), or back-face culling would hide them.
#include "engine/render/mesh.h"

#include <gtest/gtest.h>

using namespace engine;

// Walks a table of primitives and compares the bounds, index count, normal count and winding of
// each with its row. The extents are half sizes, so a box 1 unit wide is listed as 0.5. The last
// two checks pin down ownership: Primitive hands out one shared mesh per type, while Create makes
// a separate one.
TEST(Primitives, SizesAndOutwardFacingTriangles) {
  struct Case {
    PrimitiveType type;
    Vec3 extents;
    bool closed;
  };
  const Case cases[] = {
      {PrimitiveType::Box, {0.5f, 0.5f, 0.5f}, true},      {PrimitiveType::Sphere, {0.5f, 0.5f, 0.5f}, true},
      {PrimitiveType::Capsule, {0.5f, 1.0f, 0.5f}, true},  {PrimitiveType::Cylinder, {0.5f, 1.0f, 0.5f}, true},
      {PrimitiveType::Plane, {5.0f, 0.0f, 5.0f}, false},   {PrimitiveType::Quad, {0.5f, 0.5f, 0.0f}, false},
  };
  for (const Case& c : cases) {
    const auto& m = Mesh::Primitive(c.type);
    SCOPED_TRACE(m->name);
    EXPECT_LT(glm::length(m->boundsExtents() - c.extents), 1e-4f);
    EXPECT_LT(glm::length(m->boundsCenter()), 1e-4f);
    ASSERT_EQ(m->indices.size() % 3, 0u);
    ASSERT_EQ(m->vertices.size(), m->normals.size());
    int inward = 0;
    for (size_t i = 0; i < m->indices.size(); i += 3) {
      const Vec3 a = m->vertices[m->indices[i]], b = m->vertices[m->indices[i + 1]], e = m->vertices[m->indices[i + 2]];
      const Vec3 n = glm::cross(b - a, e - a);
      if (glm::length(n) < 1e-9f) continue;  // pole slivers
      // A closed shape is centred on the origin, so the middle of a triangle points outwards. On a
      // flat one that middle lies in the surface and the dot product would be 0, hence the vertex
      // normal.
      const Vec3 outward = c.closed ? (a + b + e) / 3.0f : m->normals[m->indices[i]];
      if (glm::dot(n, outward) <= 0.0f) ++inward;
    }
    EXPECT_EQ(inward, 0);
  }
  EXPECT_EQ(Mesh::Primitive(PrimitiveType::Box).get(), Mesh::Primitive(PrimitiveType::Box).get()) << "shared";
  EXPECT_NE(Mesh::Create(PrimitiveType::Box).get(), Mesh::Primitive(PrimitiveType::Box).get());
}
