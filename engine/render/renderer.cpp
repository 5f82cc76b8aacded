#include "engine/render/renderer.h"

#include "engine/render/render_system.h"
#include "engine/scene/world.h"

namespace engine {

const std::shared_ptr<Material>& Renderer::sharedMaterial() const {
  static const std::shared_ptr<Material> none;
  return materials_.empty() ? none : materials_[0];
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (materials_.empty()) {
    materials_.push_back(std::move(m));
    own_.push_back(false);
  } else {
    materials_[0] = std::move(m);
    own_[0] = false;
  }
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
  materials_ = std::move(m);
  own_.assign(materials_.size(), false);
}

const std::shared_ptr<Material>& Renderer::material() {
  if (materials_.empty()) {
    materials_.push_back(nullptr);
    own_.push_back(false);
  }
  if (!own_[0]) {
    materials_[0] = materials_[0] ? materials_[0]->Clone() : Material::DefaultLit()->Clone();
    own_[0] = true;
  }
  return materials_[0];
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
  for (size_t i = 0; i < materials_.size(); ++i)
    if (!own_[i]) {
      materials_[i] = materials_[i] ? materials_[i]->Clone() : Material::DefaultLit()->Clone();
      own_[i] = true;
    }
  return materials_;
}

Material* Renderer::MaterialAt(size_t index, const std::shared_ptr<Material>& fallback) const {
  if (index < materials_.size() && materials_[index]) return materials_[index].get();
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
