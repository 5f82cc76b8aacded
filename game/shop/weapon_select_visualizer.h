#pragma once
// The shop's preview of the worn skin: a mesh seen by its own camera, which
// stays disabled and draws one frame into its texture whenever the skin changes.
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

#include <memory>
#include <vector>

namespace game {

class WeaponSelectVisualizer : public engine::Behaviour {
  ENGINE_COMPONENT(WeaponSelectVisualizer)

 public:
  engine::Ref<engine::MeshRenderer> meshFilter;
  engine::Ref<engine::MeshRenderer> meshRenderer;
  engine::Ref<engine::Camera> cam;

  int renderCount = 0;  // frames drawn on demand, for checks

  void SetWeapon(std::shared_ptr<engine::Mesh> mesh, const std::vector<std::shared_ptr<engine::Material>>& materials);
  void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace game
