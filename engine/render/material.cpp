/*
 * Stores a surface's values in three maps keyed by property name, for colours, floats and
 * textures, with getters that answer a missing key with a fallback rather than adding it. Also
 * owns the two default materials and the path-keyed table behind MaterialLibrary.
 */
#include "engine/render/material.h"

#include <unordered_map>

namespace engine {

Material::Material(std::string n, Shading s) : name(std::move(n)), shading(s) {
  // GetColor would answer white anyway; storing it makes HasProperty true for the base colour from
  // the start.
  colors_[kBaseColor] = Vec4(1.0f);
}

std::shared_ptr<Material> Material::Create(const std::string& n, const Vec4& baseColor, Shading s) {
  auto m = std::make_shared<Material>(n, s);
  m->SetColor(baseColor);
  return m;
}

// Copies the maps, so later edits stay apart, but the textures themselves are shared. The suffix
// is added once: a clone of "Rock (Instance)" keeps that name.
std::shared_ptr<Material> Material::Clone() const {
  auto m = std::make_shared<Material>(*this);
  if (m->name.find(" (Instance)") == std::string::npos) m->name += " (Instance)";
  return m;
}

bool Material::HasProperty(const std::string& p) const {
  return colors_.count(p) || floats_.count(p) || textures_.count(p);
}

Vec4 Material::GetColor(const std::string& p) const {
  auto it = colors_.find(p);
  return it == colors_.end() ? Vec4(1.0f) : it->second;
}

void Material::SetColor(const std::string& p, const Vec4& c) { colors_[p] = c; }

std::shared_ptr<Texture> Material::GetTexture(const std::string& p) const {
  auto it = textures_.find(p);
  return it == textures_.end() ? nullptr : it->second;
}

void Material::SetTexture(const std::string& p, std::shared_ptr<Texture> t) { textures_[p] = std::move(t); }

float Material::GetFloat(const std::string& p, float fallback) const {
  auto it = floats_.find(p);
  return it == floats_.end() ? fallback : it->second;
}

void Material::SetFloat(const std::string& p, float v) { floats_[p] = v; }

// Built on the first call and shared from then on, so a change to it shows wherever it is used as
// the fallback.
const std::shared_ptr<Material>& Material::DefaultLit() {
  static const auto m = Create("Default-Lit", Vec4(0.8f, 0.8f, 0.8f, 1.0f));
  return m;
}

const std::shared_ptr<Material>& Material::DefaultUnlit() {
  static const auto m = Create("Default-Unlit", Vec4(1.0f), Shading::Unlit);
  return m;
}

namespace {
// Function-local, so the table exists by the first Register or Find, even one made during static
// initialisation.
std::unordered_map<std::string, std::shared_ptr<Material>>& Library() {
  static std::unordered_map<std::string, std::shared_ptr<Material>> lib;
  return lib;
}
}  // namespace

void MaterialLibrary::Register(const std::string& path, std::shared_ptr<Material> m) { Library()[path] = std::move(m); }

std::shared_ptr<Material> MaterialLibrary::Find(const std::string& path) {
  auto it = Library().find(path);
  return it == Library().end() ? nullptr : it->second;
}

void MaterialLibrary::Clear() { Library().clear(); }

}  // namespace engine
