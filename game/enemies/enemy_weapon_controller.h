#pragma once
// EnemyWeaponController: a holder of alternative weapons for an enemy, one
// child each. The tester switch `enemyWeaponType` picks which one to show:
// 0 leaves the children as authored, n switches on child n - 1.
#include "engine/scene/behaviour.h"

namespace game {

class EnemyWeaponController : public engine::Behaviour {
  ENGINE_COMPONENT(EnemyWeaponController)

 public:
  void Start() override;
};

}  // namespace game
