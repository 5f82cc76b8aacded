#pragma once
// ThrowTipFinish: placed in a level whose finish pins the skewered bodies
// one behind the other (ThrowTipController) rather than carrying them in
// slots. It switches the pinning tip on while the level lasts.
#include "engine/scene/behaviour.h"

namespace game {

class ThrowTipFinish : public engine::Behaviour {
  ENGINE_COMPONENT(ThrowTipFinish)

 public:
  void Start() override;
  void OnDestroy() override;

 private:
  void Switch(bool on);
};

}  // namespace game
