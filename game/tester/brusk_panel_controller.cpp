/*
 * Holds what the tester panel's operations share: putting the static switches back to their
 * defaults, and turning a bad request into a logged and remembered refusal. The pickers clear the
 * last refusal, check their number, and go on only if the check returns true, so an empty
 * lastRefusal_ means the operation went through. The switches are static and outlive the panel,
 * which is why Awake has to reset them.
 */
#include "game/tester/brusk_panel_controller.h"

#include "engine/log/log.h"

#include <fmt/format.h>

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
  // Follows the reset, so the marks show the defaults and not what the previous scene left.
  UpdateCheckMarks();
}

void BruskPanelController::VisitFields(engine::FieldVisitor& v) {
  v.Field("greenScreenToggle", greenScreenToggle);
  v.Field("skybox", skybox);
  v.Field("greenBox", greenBox);
  v.Field("greenWeaponToggle", greenWeaponToggle);
  v.Field("enemyColorToggle", enemyColorToggle);
  v.Field("canPlayAdsToggle", canPlayAdsToggle);
  v.Field("displayAdButtonsToggle", displayAdButtonsToggle);
  v.Field("boxPanelWatchAdButton", boxPanelWatchAdButton);
  v.Field("prizeWatchAdButton", prizeWatchAdButton);
  v.Field("deathWatchAdButton", deathWatchAdButton);
  v.Field("destroyGlassSlowToggle", destroyGlassSlowToggle);
  v.Field("roofIsGlassToggle", roofIsGlassToggle);
  v.Field("destroyWallToggle", destroyWallToggle);
  v.Field("canDropObjectsToggle", canDropObjectsToggle);
  v.Field("replayNote", replayNote);
}

void BruskPanelController::Refuse(std::string line) {
  lastRefusal_ = std::move(line);
  engine::log::Warn("BruskPanelController: {}", lastRefusal_);
}

bool BruskPanelController::InRange(const char* operation, int value, int count, const char* what) {
  if (value >= 0 && value < count) return true;
  // With a count of 0 the other message would offer the range "0 to -1", so an empty list gets its
  // own wording.
  if (count <= 0)
    Refuse(fmt::format("{} {}: no {} is authored; nothing changes", operation, value, what));
  else
    Refuse(fmt::format("{} {}: no such {} (0 to {} exist); nothing changes", operation, value, what, count - 1));
  return false;
}

}  // namespace game
