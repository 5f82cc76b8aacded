#pragma once
// The zone display of the HUD.
//
// To be completed: so far Set() only counts its refreshes and remembers the
// zone it was asked to show; the display itself arrives with the HUD.
#include "engine/scene/behaviour.h"
#include "game/shared/singleton.h"

namespace game {

class InformationController : public engine::Behaviour {
  ENGINE_COMPONENT(InformationController)

 public:
  static InformationController* Main() { return Singleton<InformationController>::Main(); }

  int refreshCount = 0;
  int shownZoneIndex = -1;

  void Awake() override { Singleton<InformationController>::Store(this); }
  // Refreshes the zone display from the saved progress.
  void Set();
};

}  // namespace game
