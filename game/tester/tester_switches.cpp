// The tester panel's switches: each control flips one, brings its check mark
// in line, and the switches that change what a level is built from reload it.
#include "engine/scene/world.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/shop/weapon_select_manager.h"
#include "game/tester/brusk_panel_controller.h"
#include "game/world/map_controller.h"

namespace game {
namespace {

// An empty reference is skipped, so one unassigned mark does not keep the others from being
// updated, and a mark already in the wanted state gets no SetActive call.
void ShowWhen(const engine::Ref<engine::GameObject>& mark, bool on) {
  if (engine::GameObject* go = mark.get(); go && go->activeSelf() != on) go->SetActive(on);
}

// Without a GameplayManager this does nothing; the flag flipped by the caller keeps its new value.
void ResetCurrentLevel() {
  if (GameplayManager* manager = GameplayManager::Main()) manager->ResetLevel();
}

}  // namespace

// Sets all nine marks from the flags, not just the one that was pressed, so it can be repeated
// freely. It has to run after a flip, because it reads the flag's new value.
void BruskPanelController::UpdateCheckMarks() {
  ShowWhen(greenScreenToggle, IsGreenScreen);
  ShowWhen(greenWeaponToggle, IsGreenWeapon);
  ShowWhen(enemyColorToggle, CanEnemiesChangeColor);
  ShowWhen(canPlayAdsToggle, CanPlayAds);
  ShowWhen(displayAdButtonsToggle, displayAdButtons);
  ShowWhen(destroyGlassSlowToggle, destroyGlassSlow);
  ShowWhen(roofIsGlassToggle, roofIsGlass);
  ShowWhen(destroyWallToggle, canDestroyWall);
  ShowWhen(canDropObjectsToggle, CanDropObjects);
}

void BruskPanelController::ApplyGreenScreen() {
  engine::SceneSettings& settings = world().settings();
  settings.skyMaterial = IsGreenScreen ? greenBox.path : skybox.path;
  // Fog follows the switch alone: turning the green screen off turns fog on, since no earlier
  // setting is kept here.
  settings.fog = !IsGreenScreen;
  if (MapController* map = MapController::Main()) map->SetActiveBuildings(!IsGreenScreen);
}

void BruskPanelController::OnPressGreenScreen() {
  IsGreenScreen = !IsGreenScreen;
  ApplyGreenScreen();
  UpdateCheckMarks();
  // The level placed again hides its buildings itself while the switch is on.
  ResetCurrentLevel();
}

void BruskPanelController::OnPressGreenWeapon() {
  IsGreenWeapon = !IsGreenWeapon;
  // Shown again in its green or normal look.
  if (WeaponSelectManager* shop = WeaponSelectManager::Main()) shop->SetSelectedWeapon(shop->selectedWeapon);
  UpdateCheckMarks();
}

void BruskPanelController::OnPressEnemyColor() {
  CanEnemiesChangeColor = !CanEnemiesChangeColor;
  UpdateCheckMarks();
}

void BruskPanelController::OnPressCanPlayAds() {
  CanPlayAds = !CanPlayAds;
  UpdateCheckMarks();
}

void BruskPanelController::OnPressDisplayAdButtons() {
  displayAdButtons = !displayAdButtons;
  // The list holds the addresses of the references, so none is copied; an unassigned button is
  // passed over.
  for (const auto* button : {&boxPanelWatchAdButton, &prizeWatchAdButton, &deathWatchAdButton})
    if (engine::GameObject* go = button->get()) go->SetActive(displayAdButtons);
  UpdateCheckMarks();
}

void BruskPanelController::OnPressDestroyGlassSlow() {
  destroyGlassSlow = !destroyGlassSlow;
  UpdateCheckMarks();
  // The reset comes after the flip, so the level is built again with the new value already in
  // place.
  ResetCurrentLevel();
}

void BruskPanelController::OnPressRoofIsGlass() {
  roofIsGlass = !roofIsGlass;
  UpdateCheckMarks();
  ResetCurrentLevel();
}

void BruskPanelController::OnPressDestroyWall() {
  canDestroyWall = !canDestroyWall;
  // No reset here, unlike the two glass switches: the level in play stays as it is.
  UpdateCheckMarks();
}

void BruskPanelController::OnPressCanDropObjects() {
  CanDropObjects = !CanDropObjects;
  UpdateCheckMarks();
}

}  // namespace game
