/*
 * Makes the tester components known to the engine and ties method names to member functions. The
 * names matter beyond the buttons: the staging script finds an operation by looking up its name
 * under the panel's type, so a panel method left out here cannot be run from a script.
 */
#include "game/tester/tester_components.h"

#include "engine/actions/action_list.h"
#include "engine/scene/component_registry.h"
#include "game/tester/brusk_panel_controller.h"
#include "game/tester/reset_button.h"
#include "game/tester/set_level_button.h"
#include "game/tester/tester_panel_opener.h"

namespace game {

void RegisterTesterComponents() {
  using engine::ComponentRegistry;
  using engine::MethodRegistry;
  using Panel = BruskPanelController;

  ComponentRegistry::Register<BruskPanelController>();
  ComponentRegistry::Register<SetLevelButton>();
  ComponentRegistry::Register<ResetButton>();
  ComponentRegistry::Register<TesterPanelOpener>();

  // The string is the lookup key, so changing it breaks the scripts that use it, even when the
  // member function stays the same.
  MethodRegistry::Add<Panel>("OnPressGreenScreen", &Panel::OnPressGreenScreen);
  MethodRegistry::Add<Panel>("OnPressGreenWeapon", &Panel::OnPressGreenWeapon);
  MethodRegistry::Add<Panel>("OnPressEnemyColor", &Panel::OnPressEnemyColor);
  MethodRegistry::Add<Panel>("OnPressCanPlayAds", &Panel::OnPressCanPlayAds);
  MethodRegistry::Add<Panel>("OnPressDisplayAdButtons", &Panel::OnPressDisplayAdButtons);
  MethodRegistry::Add<Panel>("OnPressDestroyGlassSlow", &Panel::OnPressDestroyGlassSlow);
  MethodRegistry::Add<Panel>("OnPressRoofIsGlass", &Panel::OnPressRoofIsGlass);
  MethodRegistry::Add<Panel>("OnPressDestroyWall", &Panel::OnPressDestroyWall);
  MethodRegistry::Add<Panel>("OnPressCanDropObjects", &Panel::OnPressCanDropObjects);
  // From here to SetOtherLevel the methods take an int, so a script step must give a number, as in
  // "SetLevel 3"; a number after one of the methods above is an error.
  MethodRegistry::Add<Panel>("OnPressSetWeapon", &Panel::OnPressSetWeapon);
  MethodRegistry::Add<Panel>("SetWeapon", &Panel::SetWeapon);
  MethodRegistry::Add<Panel>("SetEnemyWeapon", &Panel::SetEnemyWeapon);
  MethodRegistry::Add<Panel>("SetBasicEnemyIndex", &Panel::SetBasicEnemyIndex);
  MethodRegistry::Add<Panel>("SetRunnerEnemyIndex", &Panel::SetRunnerEnemyIndex);
  MethodRegistry::Add<Panel>("SetKingpinEnemyIndex", &Panel::SetKingpinEnemyIndex);
  MethodRegistry::Add<Panel>("SetTutorialLevel", &Panel::SetTutorialLevel);
  MethodRegistry::Add<Panel>("SetLevel", &Panel::SetLevel);
  MethodRegistry::Add<Panel>("SetOtherLevel", &Panel::SetOtherLevel);
  MethodRegistry::Add<Panel>("OnPressSaveReplay", &Panel::OnPressSaveReplay);
  // This shares its name with the panel's SetLevel but is added under another type, so the
  // script's lookup, which asks for the panel's type, does not reach it.
  MethodRegistry::Add<SetLevelButton>("SetLevel", &SetLevelButton::SetLevel);
  MethodRegistry::Add<ResetButton>("ResetScene", &ResetButton::ResetScene);
  MethodRegistry::Add<TesterPanelOpener>("Tap", &TesterPanelOpener::Tap);
}

}  // namespace game
