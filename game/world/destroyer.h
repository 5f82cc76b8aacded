#pragma once
// A kill volume: whatever enters its trigger is removed.
#include "engine/scene/behaviour.h"

namespace game {

class Destroyer : public engine::Behaviour {
  ENGINE_COMPONENT(Destroyer)

 public:
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
