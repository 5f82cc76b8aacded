#pragma once
// A stack of blocks, one body per child, put to sleep on first run so the
// tower stands still until something knocks into it.
#include "engine/scene/behaviour.h"

namespace game {

class TowerController : public engine::Behaviour {
  ENGINE_COMPONENT(TowerController)

 public:
  void Start() override;
};

}  // namespace game
