#include "game/gameplay/information_controller.h"

#include "game/gameplay/gameplay_manager.h"

namespace game {

void InformationController::Set() {
  ++refreshCount;
  if (GameplayManager* manager = GameplayManager::Main()) shownZoneIndex = manager->GetZoneIndex();
}

}  // namespace game
