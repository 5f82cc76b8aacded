/*
 * Shows one of two roofs according to a static switch read in Awake; a roof that is unset or
 * already in the right state is left alone.
 */
#include "game/world/ceiling_controller.h"

#include "engine/scene/game_object.h"
#include "game/tester/brusk_panel_controller.h"

namespace game {

void Ceiling_Controller::VisitFields(engine::FieldVisitor& v) {
  v.Field("wall", wall);
  v.Field("glass", glass);
}

void Ceiling_Controller::Awake() {
  const bool glassRoof = BruskPanelController::roofIsGlass;
  auto show = [](engine::GameObject* roof, bool active) {
    if (roof && roof->activeSelf() != active) roof->SetActive(active);
  };
  show(wall.get(), !glassRoof);
  show(glass.get(), glassRoof);
}

}  // namespace game
