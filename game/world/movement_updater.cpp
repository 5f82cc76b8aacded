/*
 * Each fixed step sends the Rigidbody cached in Awake to the parent's position and rotation; with
 * no body or no parent the step does nothing.
 */
#include "game/world/movement_updater.h"

#include "engine/log/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/transform.h"

namespace game {

void MovementUpdater::Awake() {
  body_ = GetComponent<engine::Rigidbody>();
  if (!body_) engine::log::Warn("MovementUpdater on '{}': no Rigidbody to move", gameObject().name());
}

void MovementUpdater::FixedUpdate() {
  const engine::Transform* parent = transform().parent();
  if (!body_ || !parent) return;
  body_->MovePosition(parent->position());
  body_->MoveRotation(parent->rotation());
}

}  // namespace game
