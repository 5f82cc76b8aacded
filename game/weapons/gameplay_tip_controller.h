#pragma once
// GameplayTipController: lets a weapon's tip pick up one enemy during play
// and carry it. The first living enemy limb that enters the tip's trigger is
// held where it touched; while held the enemy takes damage every physics
// step and may be spun about the track's axis. It is let go when the tip is
// swung and stopped sharply (it flies off with its momentum), when another
// enemy is picked up instead, or when it is driven into the ground, a wall
// or a ceiling (then it dies).
#include "engine/math/math.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/routines/routine.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

namespace engine {
class Collider;
}

namespace game {

class EnemyController;

class GameplayTipController : public engine::Behaviour {
  ENGINE_COMPONENT(GameplayTipController)

 public:
  // --- authored ---
  float velocityChangeToThrow = 0.3f;  // drop in per-step movement that lets go
  float angularVeocity = 0.0f;         // spin about world z given to the held body; 0 imposes none
  engine::Ref<engine::Collider> weaponCollider;

  // --- run time ---
  engine::Ref<engine::Rigidbody> targetBody;
  float velocity = 0.0f;  // how far the tip moved in the previous physics step

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void VisitFields(engine::FieldVisitor& v) override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // Lets the held enemy go; with `kill` it dies.
  void Throw(bool kill);
  void SetActiveDrag(bool value);

  EnemyController* heldEnemy() const { return enemy.get(); }

 private:
  engine::Routine Drag();

  engine::Ref<engine::Rigidbody> rigidbody_;
  engine::Ref<engine::Joint> joint_;
  engine::Ref<engine::Collider> collider_;
  engine::Ref<engine::Collider> bodyCollider;
  engine::Vec3 targetPosition{0.0f};
  engine::Ref<EnemyController> enemy;
  engine::Vec3 position{0.0f};
  engine::RoutineHandle drag;
};

}  // namespace game
