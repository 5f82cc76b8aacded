/*
 * Keeps two parallel lists, the material slots and a flag per slot telling whether it holds this
 * renderer's own copy. Shared setters clear the flag, and MakeOwn clones a slot once and sets it.
 * The lists must stay equally long, because MakeOwn indexes both.
 */
#include "engine/render/renderer.h"

#include "engine/render/render_system.h"
#include "engine/scene/world.h"

namespace engine {

const std::shared_ptr<Material>& Renderer::sharedMaterial() const {
  // The function returns a reference, so an empty list needs a null pointer that outlives the
  // call.
  static const std::shared_ptr<Material> none;
  return materials_.empty() ? none : materials_[0].asset;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (materials_.empty()) {
    materials_.emplace_back(std::string(), std::move(m));
    own_.push_back(false);
  } else {
    materials_[0] = AssetRef<Material>(std::string(), std::move(m));
    // Clearing the flag makes the next material() call clone the new material instead of changing
    // the shared one.
    own_[0] = false;
  }
}

std::vector<std::shared_ptr<Material>> Renderer::sharedMaterials() const {
  std::vector<std::shared_ptr<Material>> out;
  out.reserve(materials_.size());
  for (const auto& m : materials_) out.push_back(m.asset);
  return out;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
  materials_.clear();
  for (auto& x : m) materials_.emplace_back(std::string(), std::move(x));
  own_.assign(materials_.size(), false);
}

// The index must be in range. An empty slot gets a clone of the default lit material, so the
// default itself is never handed out for editing.
void Renderer::MakeOwn(size_t i) {
  if (own_[i]) return;
  const auto& from = materials_[i].asset;
  materials_[i] = AssetRef<Material>(std::string(), from ? from->Clone() : Material::DefaultLit()->Clone());
  own_[i] = true;
}

const std::shared_ptr<Material>& Renderer::material() {
  if (materials_.empty()) {
    materials_.emplace_back();
    own_.push_back(false);
  }
  MakeOwn(0);
  return materials_[0].asset;
}

// Unlike material(), this adds no slot, so an empty list stays empty.
std::vector<std::shared_ptr<Material>> Renderer::materials() {
  for (size_t i = 0; i < materials_.size(); ++i) MakeOwn(i);
  return sharedMaterials();
}

void Renderer::VisitFields(FieldVisitor& v) {
  v.Field("materials", materials_);
  // The visitor may change the number of slots; added ones start as shared.
  own_.resize(materials_.size(), false);
}

Material* Renderer::MaterialAt(size_t index, const std::shared_ptr<Material>& fallback) const {
  if (index < materials_.size() && materials_[index].asset) return materials_[index].asset.get();
  return fallback.get();
}

void Renderer::OnEffectiveChanged(bool active) {
  RenderSystem& rs = world().GetSystem<RenderSystem>();
  if (active)
    rs.AddRenderer(this);
  else
    rs.RemoveRenderer(this);
}

}  // namespace engine
