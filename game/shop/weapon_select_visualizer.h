#pragma once
// The shop's preview of the worn skin: a mesh seen by its own camera, which
// stays disabled and draws one frame into its texture whenever the skin
// changes; the shop panel's preview picture shows that texture.
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/image.h"

#include <memory>
#include <vector>

namespace game {

class WeaponSelectVisualizer : public engine::Behaviour {
  ENGINE_COMPONENT(WeaponSelectVisualizer)

 public:
  engine::Ref<engine::MeshRenderer> meshFilter;
  engine::Ref<engine::MeshRenderer> meshRenderer;
  engine::Ref<engine::Camera> cam;
  // The shop panel's picture of the preview: it shows the camera's texture.
  engine::Ref<engine::Image> previewImage;
  int textureSize = 512;

  int renderCount = 0;  // frames drawn on demand, for checks
  const std::shared_ptr<engine::RenderTexture>& texture() const { return texture_; }

  // Gives the camera its texture and the shop panel's picture something to show.
  void Awake() override;

  void SetWeapon(std::shared_ptr<engine::Mesh> mesh, const std::vector<std::shared_ptr<engine::Material>>& materials);
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  std::shared_ptr<engine::RenderTexture> texture_;
};

}  // namespace game
