#pragma once
// Base of everything drawn in the world. A renderer holds a list of shared
// materials; sharedMaterial changes what every user of that material shows,
// material() gives this renderer its own copy on first access (and from then
// on the same copy), so recolouring it leaves other renderers alone.
#include "engine/render/material.h"
#include "engine/render/render_queue.h"
#include "engine/scene/component.h"

#include <memory>
#include <vector>

namespace engine {

class Camera;

class Renderer : public Component {
 public:
  const std::shared_ptr<Material>& sharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> material);
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

  // This renderer's own copy of its first material.
  const std::shared_ptr<Material>& material();
  void SetMaterial(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }
  // Own copies of every material (made on first access).
  const std::vector<std::shared_ptr<Material>>& materials();
  // True once slot i holds this renderer's own copy.
  bool HasOwnCopy(size_t index) const { return index < own_.size() && own_[index]; }

  // --- for the render system ---
  virtual void Collect(RenderQueue& queue, const Camera& camera) = 0;

 protected:
  Renderer() = default;
  // Material for slot i, or the default when the slot is empty.
  Material* MaterialAt(size_t index, const std::shared_ptr<Material>& fallback) const;

 private:
  void OnEffectiveChanged(bool active) override;
  friend class RenderSystem;
  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<bool> own_;
  int registryIndex_ = -1;
};

}  // namespace engine
