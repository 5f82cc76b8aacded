/*
 * Activates the target on the frame D goes down; an unset target is ignored.
 */
#include "game/gameplay/fall_controller.h"

#include "engine/scene/world.h"

namespace game {

void FallController::Update() {
  if (!world().input().GetKeyDown(engine::Key::D)) return;
  if (engine::GameObject* target = jointTarget.get()) target->SetActive(true);
}

}  // namespace game
