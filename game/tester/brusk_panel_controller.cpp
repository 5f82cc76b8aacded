#include "game/tester/brusk_panel_controller.h"

namespace game {

void BruskPanelController::ResetSwitches() {
  IsGreenScreen = false;
  IsGreenWeapon = false;
  CanEnemiesChangeColor = true;
  CanPlayAds = true;
  displayAdButtons = true;
  destroyGlassSlow = false;
  roofIsGlass = false;
  canDestroyWall = false;
  enemyWeaponType = 0;
  basicEnemyIndex = 0;
  runnerEnemyIndex = 1;
  CanDropObjects = false;
}

void BruskPanelController::Awake() {
  // A scene reload builds the panel again and starts the staging afresh.
  ResetSwitches();
}

}  // namespace game
