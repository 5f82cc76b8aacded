/*
 * Walks a list of stops with one cursor, settingIndex: once the player's z reaches the current
 * stop, Update hands its type to the gameplay manager's popup and moves on. The player is looked
 * up once, in Start, and while that reference is empty no stop fires.
 */
#include "game/gameplay/power_up_tutorial.h"

#include "engine/log/log.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/gameplay/tutorial_power_up_controller.h"
#include "game/player/player_controller.h"

namespace game {

void PowerUpTutorial::VisitFields(engine::FieldVisitor& v) {
  v.Field("settings", settings);
  v.Field("settingIndex", settingIndex);
}

void PowerUpTutorial::Start() {
  playerController = PlayerController::Main();
  if (settings.empty()) engine::log::Warn("PowerUpTutorial on '{}' has no stops; it does nothing", name());
}

void PowerUpTutorial::Update() {
  if (settingIndex < 0 || static_cast<size_t>(settingIndex) >= settings.size()) {
    SetEnabled(false);
    return;
  }
  PlayerController* player = playerController.get();
  if (!player) return;
  const Setting& stop = settings[static_cast<size_t>(settingIndex)];
  // Only the current stop is tested: with stops at 40 and 50, a player already at 60 fires them on
  // two successive updates.
  if (player->transform().position().z < stop.distance) return;

  GameplayManager* manager = GameplayManager::Main();
  TutorialPowerUpController* popup = manager ? manager->tutorialPowerUpController.get() : nullptr;
  if (popup)
    popup->Activate(stop.type);
  else
    engine::log::Warn("PowerUpTutorial: the gameplay manager has no tutorial popup; stop {} passes", settingIndex);
  // Moves on even without a popup, so the warning comes once per stop rather than every frame.
  ++settingIndex;
  if (static_cast<size_t>(settingIndex) >= settings.size()) SetEnabled(false);
}

}  // namespace game
