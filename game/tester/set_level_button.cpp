/*
 * Turns a press into a call on the panel above it, with `type` choosing the panel method.
 */
#include "game/tester/set_level_button.h"

#include "engine/log/log.h"
#include "game/tester/brusk_panel_controller.h"

namespace game {

void SetLevelButton::SetLevel() {
  BruskPanelController* panel = gameObject().GetComponentInParent<BruskPanelController>(true);
  if (!panel) {
    engine::log::Warn("SetLevelButton '{}': no BruskPanelController above it; the press does nothing",
                      gameObject().name());
    return;
  }
  // Reordering the siblings therefore changes what a button sends. The number is passed on
  // unchecked, as each panel method called below refuses one outside its list.
  const int number = static_cast<int>(transform().GetSiblingIndex());
  switch (type) {
    case Type::Level: panel->SetLevel(number); break;
    case Type::OtherLevel: panel->SetOtherLevel(number); break;
    case Type::Weapon: panel->OnPressSetWeapon(number); break;
    case Type::TutorialLevel: panel->SetTutorialLevel(number); break;
  }
}

}  // namespace game
