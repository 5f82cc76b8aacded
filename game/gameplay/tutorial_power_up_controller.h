#pragma once
// TutorialPowerUpController: the power-up tutorial popup. Activate pauses the
// game and points at one power-up button; the buttons are bound to the
// gameplay manager's SetPowerUp, which restores time and hides the popup.
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"
#include "game/shared/ui_links.h"

#include <vector>

namespace game {

class TutorialPowerUpController : public engine::Behaviour {
  ENGINE_COMPONENT(TutorialPowerUpController)

 public:
  // Indexed like PlayerController::PowerUpType.
  std::vector<engine::Ref<UiImage>> powerups;
  std::vector<engine::Ref<engine::GameObject>> handAnimations;
  engine::Ref<UiImage> panel;  // the darkening backdrop

  void VisitFields(engine::FieldVisitor& v) override;

  // Shows the popup, pauses the game (real-time waits go on) and brings the
  // backdrop and then power-up `index` to the front, with its pointing hand.
  void Activate(int index);
};

}  // namespace game
