#include "game/gameplay/tutorial_power_up_controller.h"

#include "engine/log/log.h"
#include "engine/scene/world.h"
#include "game/report/play_counter.h"

namespace game {

namespace {
const PlayCounter kTutorialShown{"powerUp.tutorialShown"};
}  // namespace

void TutorialPowerUpController::VisitFields(engine::FieldVisitor& v) {
  v.Field("powerups", powerups);
  v.Field("handAnimations", handAnimations);
  v.Field("panel", panel);
}

void TutorialPowerUpController::Activate(int index) {
  gameObject().SetActive(true);
  time().SetTimeScale(0.0f);
  kTutorialShown.Add();
  if (UiImage* backdrop = panel.get()) backdrop->transform().SetAsLastSibling();
  // A stop pointing past the buttons still pauses with the popup up, so the
  // player can choose; only the pointer is missing.
  if (index < 0 || static_cast<size_t>(index) >= powerups.size())
    engine::log::Warn("TutorialPowerUpController: no power-up button {} (popup has {})", index, powerups.size());
  else if (UiImage* button = powerups[static_cast<size_t>(index)].get())
    button->transform().SetAsLastSibling();
  for (size_t i = 0; i < handAnimations.size(); ++i)
    if (engine::GameObject* hand = handAnimations[i].get()) hand->SetActive(static_cast<int>(i) == index);
}

}  // namespace game
