#pragma once
// The power-up tutorial popup, which pauses the game until a power-up is chosen.
//
// To be completed: only the component itself exists so far; the gameplay
// manager hides its object once a choice is made.
#include "engine/scene/behaviour.h"

namespace game {

class TutorialPowerUpController : public engine::Behaviour {
  ENGINE_COMPONENT(TutorialPowerUpController)
};

}  // namespace game
