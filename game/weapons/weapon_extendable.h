#pragma once
// WeaponExtendable: the weapon that grows longer from pickups along the route.
//
// First cut: the player controller tells it when an enemy dies (Throw); the
// extension itself arrives with the extendable weapon's own work.
#include "engine/scene/behaviour.h"

namespace game {

class WeaponExtendable : public engine::Behaviour {
  ENGINE_COMPONENT(WeaponExtendable)

 public:
  // Enemy deaths counted since the level began (what Throw has been told so far).
  int throwCount = 0;

  void Throw() { ++throwCount; }
};

}  // namespace game
