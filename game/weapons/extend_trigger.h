#pragma once
// ExtendTrigger: an extension pickup that any collider of the player's
// weapon can take. It hands the extension to the extendable pole that
// collider belongs to and goes; other weapons pass through it.
#include "engine/scene/component.h"

namespace game {

class ExtendTrigger : public engine::Component {
  ENGINE_COMPONENT(ExtendTrigger)

 public:
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  bool taken_ = false;  // two colliders of one pole in the same step take it once
};

}  // namespace game
