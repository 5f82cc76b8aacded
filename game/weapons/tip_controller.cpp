#include "game/weapons/tip_controller.h"

namespace game {

void TipController::Awake() {
  Singleton<TipController>::Store(this);
  thrownBodies.clear();
}

void TipController::ResetTip() {
  StopAllRoutines();
  thrownBodies.clear();
  throwStarted = false;
}

}  // namespace game
