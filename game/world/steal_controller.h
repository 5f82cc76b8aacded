#pragma once
// A marker with no fields and no behaviour, kept so content that carries it loads.
#include "engine/scene/behaviour.h"

namespace game {

class StealController : public engine::Behaviour {
  ENGINE_COMPONENT(StealController)
};

}  // namespace game
