/*
 * Redraws the charge bar from the player's shared charge.
 */
#include "game/gameplay/charge_gauge.h"

#include "game/player/player_controller.h"

namespace game {

void ChargeGauge::VisitFields(engine::FieldVisitor& v) {
  v.Field("fill", fill);
  v.Field("emptyColor", emptyColor);
  v.Field("fullColor", fullColor);
}

void ChargeGauge::Show() {
  engine::Image* bar = fill.get();
  if (!bar) return;
  const float amount = engine::Clamp01(PlayerController::chargeAmount);
  bar->SetFillAmount(amount);
  // With the default colours, an amount of 0.5 gives a green of 0.55, halfway between 0.8 and 0.3.
  bar->color = emptyColor + (fullColor - emptyColor) * amount;
}

}  // namespace game
