/*
 * Records the press and colours the material; without a renderer the press still counts, and
 * repeated calls change nothing further.
 */
#include "game/world/button_controller.h"

#include "engine/render/mesh_renderer.h"

namespace game {

void ButtonController::VisitFields(engine::FieldVisitor& v) { v.Field("meshRenderer", meshRenderer); }

void ButtonController::Initialize() {
  pressed_ = true;
  if (engine::MeshRenderer* renderer = meshRenderer.get())
    renderer->material()->SetColor(engine::Material::kBaseColor, kPressedColor);
}

}  // namespace game
