#pragma once
// PauseMenu: the pause button shown while a level is being run, and the menu
// it opens (resume, restart the level, settings). While the menu shows, the
// game's clock is paused: the time scale holds at 0 and real-time waits stand
// still. Leaving the foreground during a run opens the same menu, so a player
// who comes back finds the game waiting for them rather than frozen.
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"
#include "game/shared/singleton.h"

namespace game {

class PauseMenu : public engine::Behaviour {
  ENGINE_COMPONENT(PauseMenu)

 public:
  static PauseMenu* Main() { return Singleton<PauseMenu>::Main(); }

  engine::Ref<engine::GameObject> panel;           // the menu, over the whole screen
  engine::Ref<engine::GameObject> pauseButton;     // shown while a level is run
  engine::Ref<engine::GameObject> settingsButton;  // the start screen's gear: hidden while the pause button shows
  engine::Ref<engine::GameObject> settingsPanel;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void VisitFields(engine::FieldVisitor& v) override;

  // Opens the menu; only while a level is being run.
  void Pause();
  void Resume();
  // Back to the start of the level being run, through the usual way out of a level.
  void Restart();
  void OpenSettings();

  bool isOpen() const;
  // Whether a level is being run: the moment a pause button makes sense.
  static bool InPlay();
};

}  // namespace game
