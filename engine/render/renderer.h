#pragma once
// Base of everything drawn in the world. A renderer holds a list of shared
// materials; sharedMaterial changes what every user of that material shows,
// material() gives this renderer its own copy on first access (and from then
// on the same copy), so recolouring it leaves other renderers alone.
#include "engine/render/material.h"
#include "engine/render/render_queue.h"
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"

#include <memory>
#include <vector>

namespace engine {

class Camera;

class Renderer : public Component {
 public:
  const std::shared_ptr<Material>& sharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> material);
  std::vector<std::shared_ptr<Material>> sharedMaterials() const;
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
  size_t materialCount() const { return materials_.size(); }

  // This renderer's own copy of its first material.
  const std::shared_ptr<Material>& material();
  void SetMaterial(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }
  // Own copies of every material (made on first access).
  std::vector<std::shared_ptr<Material>> materials();
  // True once slot i holds this renderer's own copy.
  bool HasOwnCopy(size_t index) const { return index < own_.size() && own_[index]; }

  // --- for the render system ---
  virtual void Collect(RenderQueue& queue, const Camera& camera) = 0;

  // Authored: "materials", a list of material resource paths.
  void VisitFields(FieldVisitor& v) override;

 protected:
  Renderer() = default;
  // Material for slot i, or the default when the slot is empty.
  Material* MaterialAt(size_t index, const std::shared_ptr<Material>& fallback) const;

 private:
  void OnEffectiveChanged(bool active) override;
  friend class RenderSystem;
  void MakeOwn(size_t index);
  std::vector<AssetRef<Material>> materials_;
  std::vector<bool> own_;
  int registryIndex_ = -1;
};

}  // namespace engine
