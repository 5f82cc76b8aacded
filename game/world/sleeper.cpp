/*
 * Puts the object's Rigidbody, if any, to sleep on Awake.
 */
#include "game/world/sleeper.h"

#include "engine/physics/rigidbody.h"

namespace game {

void Sleeper::Awake() {
  if (auto* body = GetComponent<engine::Rigidbody>()) body->Sleep();
}

}  // namespace game
