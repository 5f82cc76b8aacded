/*
 * Awake settles which texture the camera draws into and gives it to the preview picture; SetWeapon
 * then swaps mesh and materials and asks for one frame.
 */
#include "game/shop/weapon_select_visualizer.h"

#include "engine/render/sprite.h"

namespace game {

void WeaponSelectVisualizer::VisitFields(engine::FieldVisitor& v) {
  v.Field("meshFilter", meshFilter);
  v.Field("meshRenderer", meshRenderer);
  v.Field("cam", cam);
  v.Field("previewImage", previewImage);
  v.Field("textureSize", textureSize);
}

void WeaponSelectVisualizer::Awake() {
  engine::Camera* camera = cam.get();
  if (!camera) return;
  // A texture already set on the camera is kept at its own size. Otherwise textureSize gives a
  // square one, with 512 in place of zero or less.
  if (!camera->targetTexture) {
    const int size = textureSize > 0 ? textureSize : 512;
    camera->targetTexture = std::make_shared<engine::RenderTexture>(size, size);
  }
  texture_ = camera->targetTexture;
  if (engine::Image* picture = previewImage.get()) picture->SetSprite(engine::Sprite::Create(texture_->colorTexture()));
}

void WeaponSelectVisualizer::SetWeapon(std::shared_ptr<engine::Mesh> mesh,
                                       const std::vector<std::shared_ptr<engine::Material>>& materials) {
  if (engine::MeshRenderer* filter = meshFilter.get()) filter->SetMesh(std::move(mesh));
  if (engine::MeshRenderer* renderer = meshRenderer.get()) renderer->SetSharedMaterials(materials);
  // Rendering comes last, so the frame shows the new mesh and materials together.
  if (engine::Camera* camera = cam.get()) {
    camera->Render();
    ++renderCount;
  }
}

}  // namespace game
