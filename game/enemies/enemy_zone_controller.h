#pragma once
// EnemyZoneController: an enemy's zone look and its loose accessories.
// A stand-in: enemy zones and accessories were never built, so all this does
// is count the deaths the enemy reports (OnDeath). No look changes and
// nothing falls off.
#include "engine/scene/behaviour.h"

namespace game {

class EnemyZoneController : public engine::Behaviour {
  ENGINE_COMPONENT(EnemyZoneController)

 public:
  // Deaths reported so far.
  int deathCount = 0;

  void OnDeath() { ++deathCount; }
};

}  // namespace game
