#pragma once
// A spike that impales the first enemy limb to fall on it: the spike's fixed
// joint takes the limb, the enemy dies, and it hangs there for the rest of the
// level. One body per spike.
#include "engine/scene/behaviour.h"

namespace engine {
class FixedJoint;
}  // namespace engine

namespace game {

class SpikeController : public engine::Behaviour {
  ENGINE_COMPONENT(SpikeController)

 public:
  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::FixedJoint* joint_ = nullptr;
  bool impaled_ = false;
};

}  // namespace game
