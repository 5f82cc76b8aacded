#pragma once
// RagdollCollision: the sense of touch of one enemy limb. It counts ground
// contacts for its enemy, turns contact with the player's weapon into damage,
// hands the enemy to the lance tip when the tip touches it and, on robots,
// breaks the limb off after enough weapon contact.
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"

namespace game {

class EnemyController;

class RagdollCollision : public engine::Component {
  ENGINE_COMPONENT(RagdollCollision)

 public:
  // Whether the limb still reacts to the weapon and the tip. Goes false once:
  // at death, when the tip takes the enemy, or when the limb (or the limb it
  // hangs from) breaks off. Ground counting goes on regardless.
  bool canCollide = true;
  engine::Ref<EnemyController> enemyController;
  // Weapon contact events counted on a robot's limb.
  int robotLimbFrames = 0;

  void VisitFields(engine::FieldVisitor& v) override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionStay(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

  // One step of damage for the enemy and, on robots, one count towards breaking off.
  void Damage();

 private:
  void TipContact();
  void BreakOff();
};

}  // namespace game
