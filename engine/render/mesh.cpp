/*
 * Generates the primitive shapes and keeps a mesh's arrays in step with its GL buffers. Builders
 * append vertices and indices without regard to winding; Create then runs OrientTriangles, which
 * needs the normals, and MarkChanged, which updates the bounds and raises version_. Bind uploads
 * when version_ differs from uploaded_ or when RenderContext's generation has moved on, so it
 * needs a current context.
 */
#include "engine/render/mesh.h"

#include "engine/render/gl.h"
#include "engine/render/render_context.h"

#include <array>

namespace engine {

using namespace gl;

namespace {

void AddVertex(Mesh& m, Vec3 p, Vec3 n, Vec2 t) {
  m.vertices.push_back(p);
  m.normals.push_back(n);
  m.uv.push_back(t);
}

// Splits the quad along a-c, so the corners must be given in order around its edge.
void AddQuad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// Gives the faces four vertices of their own, 24 in total, because a corner shared by three faces
// could hold just one normal.
void BuildBox(Mesh& m) {
  const std::array<Vec3, 6> normals = {axis::kRight, axis::kLeft, axis::kUp, axis::kDown, axis::kForward, axis::kBack};
  for (const Vec3& n : normals) {
    // Two axes spanning the face.
    const Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    // u must not be parallel to n or this would be zero: the up face (0, 1, 0) takes x, the right
    // face (1, 0, 0) takes y.
    const Vec3 v = glm::cross(n, u);
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    const Vec3 c = n * 0.5f;
    AddVertex(m, c - u * 0.5f - v * 0.5f, n, {0, 0});
    AddVertex(m, c + u * 0.5f - v * 0.5f, n, {1, 0});
    AddVertex(m, c + u * 0.5f + v * 0.5f, n, {1, 1});
    AddVertex(m, c - u * 0.5f + v * 0.5f, n, {0, 1});
    AddQuad(m, base, base + 1, base + 2, base + 3);
  }
}

// A sphere of radius r whose two halves are pulled apart by `stretch` along y
// (0 gives a sphere; 1 with r = 0.5 gives the height-2 capsule). The equator
// ring is doubled so the straight part is one band of quads.
void BuildRoundedBody(Mesh& m, float r, float stretch, int slices, int stacks) {
  // With 8 stacks and a stretch of 1, steps 0 to 4 sit at -0.5 and steps 4 to 8 at +0.5, giving 10
  // rings; a sphere of 10 stacks has 11. An even stack count puts the middle step on the equator.
  std::vector<std::pair<int, float>> rings;  // (latitude step, y offset)
  for (int i = 0; i <= stacks / 2; ++i) rings.emplace_back(i, -0.5f * stretch);
  for (int i = stacks / 2 + (stretch > 0.0f ? 0 : 1); i <= stacks; ++i) rings.emplace_back(i, 0.5f * stretch);
  for (size_t k = 0; k < rings.size(); ++k) {
    const float lat = kPi * (static_cast<float>(rings[k].first) / stacks) - kPi * 0.5f;
    const float y = std::sin(lat), ring = std::cos(lat);
    // The last vertex repeats the first one's place so that u can reach 1 at the seam instead of
    // running back to 0.
    for (int j = 0; j <= slices; ++j) {
      const float lon = 2.0f * kPi * static_cast<float>(j) / slices;
      const Vec3 n{ring * std::cos(lon), y, ring * std::sin(lon)};
      AddVertex(m, n * r + Vec3(0, rings[k].second, 0), n,
                {static_cast<float>(j) / slices, static_cast<float>(k) / static_cast<float>(rings.size() - 1)});
    }
  }
  const uint32_t stride = static_cast<uint32_t>(slices + 1);
  for (uint32_t k = 0; k + 1 < rings.size(); ++k)
    for (uint32_t j = 0; j < static_cast<uint32_t>(slices); ++j) {
      const uint32_t a = k * stride + j, b = a + 1, c = a + stride + 1, d = a + stride;
      AddQuad(m, a, b, c, d);
    }
}

void BuildCylinder(Mesh& m, int slices) {
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j <= slices; ++j) {
      const float lon = 2.0f * kPi * static_cast<float>(j) / slices;
      const Vec3 n{std::cos(lon), 0, std::sin(lon)};
      AddVertex(m, n * 0.5f + Vec3(0, k == 0 ? -1.0f : 1.0f, 0), n, {static_cast<float>(j) / slices, static_cast<float>(k)});
    }
  for (int j = 0; j < slices; ++j) AddQuad(m, j, j + 1, slices + 1 + j + 1, slices + 1 + j);
  for (int k = 0; k < 2; ++k) {
    const float y = k == 0 ? -1.0f : 1.0f;
    const Vec3 n{0, y, 0};
    // The caps need their own rim vertices, since their normals point along y and not outwards.
    // The rim repeats its first point, so the last fan triangle closes without wrapping.
    const uint32_t centre = static_cast<uint32_t>(m.vertices.size());
    AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
    for (int j = 0; j <= slices; ++j) {
      const float lon = 2.0f * kPi * static_cast<float>(j) / slices;
      AddVertex(m, {0.5f * std::cos(lon), y, 0.5f * std::sin(lon)}, n, {0.5f + 0.5f * std::cos(lon), 0.5f + 0.5f * std::sin(lon)});
    }
    for (int j = 0; j < slices; ++j) m.indices.insert(m.indices.end(), {centre, centre + 1 + j, centre + 2 + j});
  }
}

void BuildFlat(Mesh& m, Vec3 u, Vec3 v, Vec3 n, float size) {
  AddVertex(m, (-u - v) * size * 0.5f, n, {0, 0});
  AddVertex(m, (u - v) * size * 0.5f, n, {1, 0});
  AddVertex(m, (u + v) * size * 0.5f, n, {1, 1});
  AddVertex(m, (-u + v) * size * 0.5f, n, {0, 1});
  AddQuad(m, 0, 1, 2, 3);
}

}  // namespace

Mesh::~Mesh() {
  // GL names mean something only in the context generation that made them. After a change the same
  // numbers could belong to other objects, so they are not deleted.
  if (generation_ == RenderContext::Generation() && RenderContext::Current()) {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
  }
}

std::shared_ptr<Mesh> Mesh::Create(PrimitiveType type) {
  auto m = std::make_shared<Mesh>();
  switch (type) {
    case PrimitiveType::Box: m->name = "Box"; BuildBox(*m); break;
    case PrimitiveType::Sphere: m->name = "Sphere"; BuildRoundedBody(*m, 0.5f, 0.0f, 16, 10); break;
    case PrimitiveType::Capsule: m->name = "Capsule"; BuildRoundedBody(*m, 0.5f, 1.0f, 12, 8); break;
    case PrimitiveType::Cylinder: m->name = "Cylinder"; BuildCylinder(*m, 12); break;
    case PrimitiveType::Plane: m->name = "Plane"; BuildFlat(*m, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, 10.0f); break;
    case PrimitiveType::Quad: m->name = "Quad"; BuildFlat(*m, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, 1.0f); break;
  }
  m->OrientTriangles();
  m->MarkChanged();
  return m;
}

// Fills a slot on first use and hands the same mesh to later callers, so editing it changes the
// shape for them too. Slots are indexed by the enum's value, so the cache size must grow with
// PrimitiveType.
const std::shared_ptr<Mesh>& Mesh::Primitive(PrimitiveType type) {
  static std::array<std::shared_ptr<Mesh>, 6> cache;
  auto& slot = cache[static_cast<size_t>(type)];
  if (!slot) {
    slot = Create(type);
    // Far-away and small copies (limbs of distant figures) use fewer triangles.
    auto low = std::make_shared<Mesh>();
    if (type == PrimitiveType::Sphere) BuildRoundedBody(*low, 0.5f, 0.0f, 8, 6);
    if (type == PrimitiveType::Capsule) BuildRoundedBody(*low, 0.5f, 1.0f, 8, 6);
    if (type == PrimitiveType::Cylinder) BuildCylinder(*low, 8);
    // Box, plane and quad leave this empty and get no lowDetail. A sphere drops from 320 triangles
    // to 96.
    if (!low->vertices.empty()) {
      low->name = slot->name + " (low)";
      low->OrientTriangles();
      low->MarkChanged();
      slot->lowDetail = low;
    }
  }
  return slot;
}

// Expects a normal for each vertex used. Just the sign of the dot product counts, so the summed
// normals need no normalising; swapping two indices reverses the winding.
void Mesh::OrientTriangles() {
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const Vec3& a = vertices[indices[i]];
    const Vec3& b = vertices[indices[i + 1]];
    const Vec3& c = vertices[indices[i + 2]];
    const Vec3 n = normals[indices[i]] + normals[indices[i + 1]] + normals[indices[i + 2]];
    // Clockwise seen from the front in a left-handed frame means the plain
    // cross product of the edges points out of the front face.
    if (glm::dot(glm::cross(b - a, c - a), n) < 0.0f) std::swap(indices[i + 1], indices[i + 2]);
  }
}

void Mesh::MarkChanged() {
  // version_ starts at 1 and uploaded_ at 0, so a new mesh uploads on its first Bind even without
  // this call.
  ++version_;
  if (vertices.empty()) {
    boundsCenter_ = boundsExtents_ = Vec3(0.0f);
    return;
  }
  Vec3 lo = vertices[0], hi = vertices[0];
  for (const Vec3& v : vertices) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  boundsCenter_ = (lo + hi) * 0.5f;
  boundsExtents_ = (hi - lo) * 0.5f;
}

int Mesh::Bind() {
  // The old names went with their context, so they are forgotten, and uploaded_ = 0 forces a full
  // upload into new buffers.
  if (generation_ != RenderContext::Generation()) {
    vao_ = vbo_ = ibo_ = 0;
    uploaded_ = 0;
  }
  if (!vao_) {
    generation_ = RenderContext::Generation();
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
  }
  glBindVertexArray(vao_);
  if (uploaded_ != version_) {
    // Interleaved position, normal, uv.
    std::vector<float> data;
    data.reserve(vertices.size() * 8);
    for (size_t i = 0; i < vertices.size(); ++i) {
      const Vec3 n = i < normals.size() ? normals[i] : Vec3(0, 1, 0);
      const Vec2 t = i < uv.size() ? uv[i] : Vec2(0);
      data.insert(data.end(), {vertices[i].x, vertices[i].y, vertices[i].z, n.x, n.y, n.z, t.x, t.y});
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    // The vertex array bound above records this index buffer and the attribute pointers, so a
    // later Bind without changes needs no more than glBindVertexArray.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    // Eight floats make 32 bytes: position at 0, normal at 12, uv at 24.
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    uploaded_ = version_;
  }
  return static_cast<int>(indices.size());
}

}  // namespace engine
