#include "engine/render/render_assets.h"

#include "engine/assets/resources.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/component_registry.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace engine {

namespace {

using nlohmann::json;

std::string ReadFile(const std::filesystem::path& file, LoadErrors& errors, bool* ok) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    errors.Add(file.string(), "", "the file cannot be opened");
    *ok = false;
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();
  *ok = true;
  return text.str();
}

bool ParseJson(std::string_view text, const std::string& file, LoadErrors& errors, json* out) {
  try {
    *out = json::parse(text.begin(), text.end());
    if (!out->is_object()) {
      errors.Add(file, "", "expected a JSON object");
      return false;
    }
    return true;
  } catch (const json::parse_error& e) {
    errors.Add(file, "", std::string("bad JSON: ") + e.what());
    return false;
  }
}

bool ReadColor(const json& v, Vec4* out) {
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    for (const auto& c : v)
      if (!c.is_number()) return false;
    *out = Vec4(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f);
    return true;
  }
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    unsigned bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
      const std::string pair = s.substr(i + 1, 2);
      char* end = nullptr;
      bytes[i / 2] = static_cast<unsigned>(std::strtoul(pair.c_str(), &end, 16));
      if (end != pair.c_str() + 2) return false;
    }
    *out = Vec4(bytes[0], bytes[1], bytes[2], bytes[3]) / 255.0f;
    return true;
  }
  return false;
}

template <size_t N>
bool ReadFloats(const json& v, float* out) {
  if (!v.is_array() || v.size() != N) return false;
  for (size_t i = 0; i < N; ++i) {
    if (!v[i].is_number()) return false;
    out[i] = v[i].get<float>();
  }
  return true;
}

}  // namespace

std::shared_ptr<Material> ParseMaterial(std::string_view text, const std::string& file, LoadErrors& errors) {
  json j;
  if (!ParseJson(text, file, errors, &j)) return nullptr;
  auto m = std::make_shared<Material>(file);
  const size_t before = errors.size();
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const json& v = it.value();
    if (key == "shading") {
      const std::string s = v.is_string() ? v.get<std::string>() : "";
      if (s == "Lit")
        m->shading = Material::Shading::Lit;
      else if (s == "Unlit")
        m->shading = Material::Shading::Unlit;
      else
        errors.Add(file, "shading", "expected \"Lit\" or \"Unlit\"");
    } else if (key == "color") {
      Vec4 c;
      if (ReadColor(v, &c))
        m->SetColor(c);
      else
        errors.Add(file, "color", "expected [r, g, b(, a)] or \"#RRGGBB(AA)\"");
    } else if (key == "colors") {
      if (!v.is_object()) {
        errors.Add(file, "colors", "expected an object of named colours");
        continue;
      }
      for (auto c = v.begin(); c != v.end(); ++c) {
        Vec4 col;
        if (ReadColor(c.value(), &col))
          m->SetColor(c.key(), col);
        else
          errors.Add(file, "colors." + c.key(), "expected [r, g, b(, a)] or \"#RRGGBB(AA)\"");
      }
    } else if (key == "transparent") {
      if (v.is_boolean())
        m->transparent = v.get<bool>();
      else
        errors.Add(file, "transparent", "expected true or false");
    } else if (key == "texture") {
      if (!v.is_string()) {
        errors.Add(file, "texture", "expected a resource path");
        continue;
      }
      auto tex = Resources::Load<Texture>(v.get<std::string>(), errors);
      if (tex) m->SetTexture(Material::kBaseMap, tex);
    } else {
      errors.Add(file, key, "unknown material field (known: shading, color, colors, transparent, texture)");
    }
  }
  return errors.size() == before ? m : nullptr;
}

std::shared_ptr<Mesh> ParseMesh(std::string_view text, const std::string& file, LoadErrors& errors) {
  json j;
  if (!ParseJson(text, file, errors, &j)) return nullptr;
  if (j.contains("primitive")) {
    const std::string p = j["primitive"].is_string() ? j["primitive"].get<std::string>() : "";
    const std::pair<const char*, PrimitiveType> names[] = {{"Box", PrimitiveType::Box},         {"Sphere", PrimitiveType::Sphere},
                                                           {"Capsule", PrimitiveType::Capsule}, {"Cylinder", PrimitiveType::Cylinder},
                                                           {"Plane", PrimitiveType::Plane},     {"Quad", PrimitiveType::Quad}};
    for (auto [n, t] : names)
      if (p == n) return Mesh::Primitive(t);
    errors.Add(file, "primitive", "expected Box, Sphere, Capsule, Cylinder, Plane or Quad");
    return nullptr;
  }
  auto m = std::make_shared<Mesh>();
  m->name = file;
  const size_t before = errors.size();
  auto readList = [&](const char* key, auto& list, auto parse, bool required) {
    if (!j.contains(key)) {
      if (required) errors.Add(file, key, "missing");
      return;
    }
    if (!j[key].is_array()) {
      errors.Add(file, key, "expected a list");
      return;
    }
    for (size_t i = 0; i < j[key].size(); ++i)
      if (!parse(j[key][i], list)) {
        errors.Add(file, std::string(key) + "[" + std::to_string(i) + "]", "wrong kind of value");
        return;
      }
  };
  readList("vertices", m->vertices, [](const json& v, std::vector<Vec3>& l) {
    Vec3 p;
    if (!ReadFloats<3>(v, &p.x)) return false;
    l.push_back(p);
    return true;
  }, true);
  readList("normals", m->normals, [](const json& v, std::vector<Vec3>& l) {
    Vec3 p;
    if (!ReadFloats<3>(v, &p.x)) return false;
    l.push_back(p);
    return true;
  }, false);
  readList("uv", m->uv, [](const json& v, std::vector<Vec2>& l) {
    Vec2 p;
    if (!ReadFloats<2>(v, &p.x)) return false;
    l.push_back(p);
    return true;
  }, false);
  readList("triangles", m->indices, [](const json& v, std::vector<uint32_t>& l) {
    if (!v.is_number_unsigned()) return false;
    l.push_back(v.get<uint32_t>());
    return true;
  }, true);
  if (errors.size() != before) return nullptr;
  if (m->indices.size() % 3 != 0) errors.Add(file, "triangles", "expected three indices per triangle");
  for (uint32_t i : m->indices)
    if (i >= m->vertices.size()) {
      errors.Add(file, "triangles", "index " + std::to_string(i) + " is past the last vertex");
      break;
    }
  if (!m->normals.empty() && m->normals.size() != m->vertices.size())
    errors.Add(file, "normals", "expected one normal per vertex");
  if (!m->uv.empty() && m->uv.size() != m->vertices.size()) errors.Add(file, "uv", "expected one uv per vertex");
  if (errors.size() != before) return nullptr;
  if (m->normals.empty()) m->normals.assign(m->vertices.size(), Vec3(0, 1, 0));
  m->MarkChanged();
  return m;
}

void RegisterRenderComponents() {
  Resources::RegisterLoader<Material>("material", ".json", [](const std::filesystem::path& f, const std::string& path, LoadErrors& e) {
    bool ok = false;
    const std::string text = ReadFile(f, e, &ok);
    auto m = ok ? ParseMaterial(text, f.string(), e) : nullptr;
    if (m) m->name = path;
    return m;
  });
  Resources::RegisterLoader<Mesh>("mesh", ".json", [](const std::filesystem::path& f, const std::string&, LoadErrors& e) {
    bool ok = false;
    const std::string text = ReadFile(f, e, &ok);
    return ok ? ParseMesh(text, f.string(), e) : nullptr;
  });
  Resources::RegisterLoader<Texture>("texture", ".png", [](const std::filesystem::path& f, const std::string&, LoadErrors& e) {
    std::string error;
    auto t = Texture::Load(f.string(), &error);
    if (!t) e.Add(f.string(), "", error);
    return t;
  });
  Resources::RegisterLoader<Sprite>("sprite", ".png", [](const std::filesystem::path& f, const std::string& path, LoadErrors& e) {
    std::string error;
    auto t = Texture::Load(f.string(), &error);
    if (!t) {
      e.Add(f.string(), "", error);
      return std::shared_ptr<Sprite>();
    }
    auto s = Sprite::Create(std::move(t));
    s->name = path;
    return s;
  });
  Resources::RegisterLoader<Font>("font", ".ttf", [](const std::filesystem::path& f, const std::string&, LoadErrors& e) {
    std::string error;
    auto font = Font::Load(f.string(), &error);
    if (!font) e.Add(f.string(), "", error);
    return font;
  });
  ComponentRegistry::Register<Camera>();
  ComponentRegistry::Register<Light>();
  ComponentRegistry::Register<MeshRenderer>();
  ComponentRegistry::Register<SkinnedMeshRenderer>();
  ComponentRegistry::Register<LineRenderer>();
  ComponentRegistry::Register<SpriteRenderer>();
  ComponentRegistry::Register<TextMesh>();
}

}  // namespace engine
