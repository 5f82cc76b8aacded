#pragma once
// Marks the finish of a level template: the progress bar runs from the world
// origin to here.
#include "engine/scene/behaviour.h"

namespace game {

class ChargeController : public engine::Behaviour {
  ENGINE_COMPONENT(ChargeController)

 public:
  void Start() override;
};

}  // namespace game
