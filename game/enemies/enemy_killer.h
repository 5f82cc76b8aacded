#pragma once
// EnemyKiller: a surface that kills any enemy one of whose limbs touches it
// (a live wire on the floor, a vat, a crusher). Nothing else notices it.
#include "engine/scene/behaviour.h"

namespace game {

class EnemyKiller : public engine::Behaviour {
  ENGINE_COMPONENT(EnemyKiller)

 public:
  void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
