/*
 * Destroys the entering collider's own object, with no tag check.
 */
#include "game/world/destroyer.h"

#include "engine/physics/collider.h"
#include "engine/scene/world.h"

namespace game {

void Destroyer::OnTriggerEnter(engine::Collider& other) { world().Destroy(&other.gameObject()); }

}  // namespace game
