#pragma once
// EnemyZoneController: an enemy's zone look and its loose accessories.
// First cut: the enemy's death calls OnDeath(); the looks and the falling
// accessories come with enemy spawning and zones.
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
