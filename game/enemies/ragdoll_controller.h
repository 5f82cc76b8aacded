#pragma once
// RagdollController: a self-contained pose follower for a figure that is not
// an enemy: the i-th ragdoll body under ragdollTarget follows the i-th body
// under animationTarget. It can be knocked limp and returns to its strength
// over time, in the air as well, timed per frame.
#include "engine/routines/routine.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

#include <vector>

namespace engine {
class Rigidbody;
}

namespace game {

class RagdollController : public engine::Behaviour {
  ENGINE_COMPONENT(RagdollController)

 public:
  engine::Ref<engine::GameObject> animationTarget;
  engine::Ref<engine::GameObject> ragdollTarget;
  float TranslationPower = 1.0f;  // the strength the figure returns to
  float translationPower = 1.0f;  // run time
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool gravity = true;
  float translationReturnTime = 1.0f;
  float translationReturnDelay = 1.0f;
  float delay = 0.0f;                // run time
  engine::RoutineHandle powerLogic;  // run time: the fall routine

  void Start() override;
  void VisitFields(engine::FieldVisitor& v) override;

  // Starts another following routine.
  void SetActiveMovement();
  // Starts a fall, or prolongs the one under way.
  void SetActiveFall();

 private:
  engine::Routine FollowRoutine();
  engine::Routine FallRoutine();
};

}  // namespace game
