#pragma once
// A spring in the floor: it punches out each time the finger lifts while the
// weapon is being steered, and is reset whenever it is enabled.
#include "engine/scene/behaviour.h"

namespace engine {
class Animator;
}  // namespace engine

namespace game {

class SpringController : public engine::Behaviour {
  ENGINE_COMPONENT(SpringController)

 public:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  engine::Animator* animator_ = nullptr;
};

}  // namespace game
