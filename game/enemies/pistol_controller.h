#pragma once
// PistolController: an enemy's firearm. A stand-in: enemy firearms were never
// built, so Shoot() (reached from EnemyController::Shoot, bound from animation
// events) only counts the shots asked for. No bullet, muzzle effect or aim.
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
