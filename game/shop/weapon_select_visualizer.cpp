#include "game/shop/weapon_select_visualizer.h"

namespace game {

void WeaponSelectVisualizer::VisitFields(engine::FieldVisitor& v) {
  v.Field("meshFilter", meshFilter);
  v.Field("meshRenderer", meshRenderer);
  v.Field("cam", cam);
}

void WeaponSelectVisualizer::SetWeapon(std::shared_ptr<engine::Mesh> mesh,
                                       const std::vector<std::shared_ptr<engine::Material>>& materials) {
  if (engine::MeshRenderer* filter = meshFilter.get()) filter->SetMesh(std::move(mesh));
  if (engine::MeshRenderer* renderer = meshRenderer.get()) renderer->SetSharedMaterials(materials);
  if (engine::Camera* camera = cam.get()) {
    camera->Render();
    ++renderCount;
  }
}

}  // namespace game
