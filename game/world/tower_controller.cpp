/*
 * Sleeps the Rigidbody of each direct child on Start; children without one are skipped, deeper
 * descendants not visited.
 */
#include "game/world/tower_controller.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/transform.h"

namespace game {

void TowerController::Start() {
  for (size_t i = 0; i < transform().childCount(); ++i)
    if (auto* body = transform().GetChild(i)->gameObject().GetComponent<engine::Rigidbody>()) body->Sleep();
}

}  // namespace game
