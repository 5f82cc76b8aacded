#pragma once
// A body that starts asleep, so it stays put until something touches it.
#include "engine/scene/behaviour.h"

namespace game {

class Sleeper : public engine::Behaviour {
  ENGINE_COMPONENT(Sleeper)

 public:
  void Awake() override;
};

}  // namespace game
