#pragma once
// A body that follows its parent through the physics engine (a physics move,
// not a jump of the transform), so an animated part pushes what it meets.
#include "engine/scene/behaviour.h"

namespace engine {
class Rigidbody;
}  // namespace engine

namespace game {

class MovementUpdater : public engine::Behaviour {
  ENGINE_COMPONENT(MovementUpdater)

 public:
  void Awake() override;
  void FixedUpdate() override;

 private:
  engine::Rigidbody* body_ = nullptr;
};

}  // namespace game
