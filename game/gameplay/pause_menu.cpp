/*
 * Runs the in-level pause screen. The panel's active flag is the record of the menu being open:
 * Pause, Update and OnDestroy all consult it through isOpen, and the clock is paused and released
 * along with it. Update works out both buttons afresh each frame from the player's state.
 */
#include "game/gameplay/pause_menu.h"

#include "engine/scene/world.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/player/player_controller.h"

namespace game {
namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  // SetActive is called only on a change, since Update comes through here every frame.
  if (engine::GameObject* go = object.get(); go && go->activeSelf() != shown) go->SetActive(shown);
}

}  // namespace

void PauseMenu::VisitFields(engine::FieldVisitor& v) {
  v.Field("panel", panel);
  v.Field("pauseButton", pauseButton);
  v.Field("settingsButton", settingsButton);
  v.Field("settingsPanel", settingsPanel);
}

void PauseMenu::Awake() { Singleton<PauseMenu>::Store(this); }

void PauseMenu::OnDestroy() {
  // A menu that goes with its scene leaves no paused clock behind.
  if (isOpen()) time().SetPaused(false);
}

bool PauseMenu::InPlay() {
  const PlayerController* player = PlayerController::Main();
  return player && player->running && !PlayerController::isDead;
}

bool PauseMenu::isOpen() const { return panel && panel->activeSelf(); }

void PauseMenu::Update() {
  // The gear belongs to the start screen; during a run its place is the pause button's.
  const bool inPlay = InPlay();
  Show(pauseButton, inPlay && !isOpen());
  Show(settingsButton, !inPlay);
}

void PauseMenu::OnApplicationPause(bool paused) {
  // The return to the foreground is ignored, so the menu stays up until Resume.
  if (paused && InPlay()) Pause();
}

void PauseMenu::Pause() {
  if (!InPlay() || isOpen()) return;
  Show(panel, true);
  Show(pauseButton, false);
  time().SetPaused(true);
}

void PauseMenu::Resume() {
  Show(settingsPanel, false);
  Show(panel, false);
  time().SetPaused(false);
}

void PauseMenu::Restart() {
  // Closing first puts the panel away and lets the clock go before Defeat runs.
  Resume();
  if (GameplayManager* manager = GameplayManager::Main()) manager->Defeat(true);
}

void PauseMenu::OpenSettings() { Show(settingsPanel, true); }

}  // namespace game
