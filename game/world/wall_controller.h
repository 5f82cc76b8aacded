#pragma once
// A wall bound to a button: the first activation drops its collider, tips it
// over forward about the world x axis in 0.5 s and hides it, while its press
// plate sinks and takes the press colour once it is down.
#include "engine/routines/routine.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

namespace engine {
class Collider;
class MeshRenderer;
}  // namespace engine

namespace game {

class WallController : public engine::Behaviour {
  ENGINE_COMPONENT(WallController)

 public:
  // Within this distance the plate counts as down.
  static constexpr float kPressTolerance = 0.05f;

  engine::Ref<engine::Transform> wallPivot;
  engine::Ref<engine::Collider> wallCollider;
  engine::Ref<engine::Transform> press;
  engine::Ref<engine::MeshRenderer> pressRenderer;
  float pressDistance = 0.1f;
  float pressLerp = 0.2f;
  engine::Vec4 pressColor{0.2f, 0.8f, 0.3f, 1.0f};

  // Reached through a button's bound actions; later calls do nothing.
  void Activate();
  bool activated() const { return activated_; }

  void VisitFields(engine::FieldVisitor& v) override;

 private:
  engine::Routine WallLogic();
  engine::Routine ButtonLogic();

  bool activated_ = false;
  engine::RoutineHandle wallRoutine_;
  engine::RoutineHandle buttonRoutine_;
};

}  // namespace game
