#pragma once
// The tester panel's reset: loads the running scene again, which builds the
// panel afresh and so returns the switches to their defaults.
#include "engine/scene/behaviour.h"

namespace game {

class ResetButton : public engine::Behaviour {
  ENGINE_COMPONENT(ResetButton)

 public:
  void ResetScene();
};

}  // namespace game
