#pragma once
// PistolController: an enemy's firearm. First cut: enemies call Shoot() on it
// (EnemyController::Shoot, bound from animation events); the bullets, muzzle
// effect and aiming come with the firearms themselves.
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

namespace game {

class PistolController : public engine::Behaviour {
  ENGINE_COMPONENT(PistolController)

 public:
  // Shots asked for so far.
  int shotCount = 0;

  void Shoot() { ++shotCount; }
};

}  // namespace game
