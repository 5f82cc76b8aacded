/*
 * Publishes this object's position as the run's finish when it starts.
 */
#include "game/gameplay/charge_controller.h"

#include "game/gameplay/gameplay_manager.h"

namespace game {

void ChargeController::Start() { GameplayManager::finishPosition = transform().position(); }

}  // namespace game
