#pragma once
// The weapon shop and the end-of-level rewards (keys, chest, victory panel).
//
// To be completed: so far this holds the calls the gameplay manager makes and
// the pending-key flag. Victory() goes straight to the victory panel until the
// key chest exists.
#include "engine/scene/behaviour.h"
#include "game/shared/singleton.h"

namespace game {

class WeaponSelectManager : public engine::Behaviour {
  ENGINE_COMPONENT(WeaponSelectManager)

 public:
  // A key was picked up in the level being played.
  static inline bool addKey = false;

  static WeaponSelectManager* Main() { return Singleton<WeaponSelectManager>::Main(); }

  int initializeCount = 0;

  void Awake() override;
  // Shows the saved weapon selection (called by the gameplay manager at its first run).
  void Initialize();
  // The level was won: open the key chest or the victory panel.
  void Victory();
  // The player died: a key picked up before the death is lost, even after a revive.
  void Defeat();
};

}  // namespace game
