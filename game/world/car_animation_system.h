#pragma once
// Passing traffic: up to two lanes (outgoing and returning), each sending a
// random vehicle from its templates now and then. A vehicle drives itself
// with its own animation, played at a random "Speed", and is removed 5 s
// after it appears.
#include "engine/routines/routine.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

#include <vector>

namespace game {

class CarAnimationSystem : public engine::Behaviour {
  ENGINE_COMPONENT(CarAnimationSystem)

 public:
  static constexpr float kVehicleLifetime = 5.0f;

  std::vector<engine::TemplateRef> goingPrefabs;
  std::vector<engine::TemplateRef> returnPrefabs;
  engine::Vec2 goingStartRange{0.0f, 1.0f};
  engine::Vec2 goingIntervalRange{2.0f, 4.0f};
  engine::Vec2 returStartRange{0.0f, 1.0f};
  engine::Vec2 returnIntervalRange{2.0f, 4.0f};
  engine::Vec2 speedRange{0.8f, 1.2f};

  void Start() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  engine::Routine CarRoutine(const std::vector<engine::TemplateRef>* prefabs, float startDelay,
                             engine::Vec2 intervalRange);
  engine::Routine DestroyRoutine(engine::Ref<engine::GameObject> target);
  // A copy of the template under this object; null when it cannot be made.
  engine::GameObject* SpawnVehicle(const engine::TemplateRef& prefab);
};

}  // namespace game
