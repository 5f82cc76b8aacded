#pragma once
// WeaponExtendable: the weapon that grows longer from pickups along the route.
//
// A stand-in: the extendable weapon was never built, so all this does is
// count the enemy deaths the player controller reports (Throw). Nothing
// grows yet.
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
