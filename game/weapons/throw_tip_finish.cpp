/*
 * Start and OnDestroy both go through Switch, which finds the pinning tip afresh through the
 * player each time, so no pointer is kept between them.
 */
#include "game/weapons/throw_tip_finish.h"

#include "engine/log/log.h"
#include "engine/scene/world.h"
#include "game/player/player_controller.h"
#include "game/weapons/throw_tip_controller.h"
#include "game/weapons/tip_controller.h"

namespace game {

void ThrowTipFinish::Start() { Switch(true); }
void ThrowTipFinish::OnDestroy() {
  // During teardown the player and its tip may already be gone, so nothing is switched back.
  if (!world().isTearingDown()) Switch(false);
}

void ThrowTipFinish::Switch(bool on) {
  PlayerController* player = PlayerController::Main();
  TipController* tip = player ? player->tipController.get() : nullptr;
  ThrowTipController* variant = tip ? tip->GetComponentInChildren<ThrowTipController>(true) : nullptr;
  if (!variant) {
    if (on) engine::log::Warn("ThrowTipFinish on '{}': the player's tip has no ThrowTipController; the lance tip throws", name());
    return;
  }
  variant->SetEnabled(on);
}

}  // namespace game
