#pragma once
// Shows its first child only after a remotely tuned delay, in real time, each
// time it is enabled; the delay is read once, when it is created.
#include "engine/routines/routine.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

#include <string>

namespace game {

class Delayer : public engine::Behaviour {
  ENGINE_COMPONENT(Delayer)

 public:
  static constexpr float kDefaultDelay = 3.0f;

  std::string remoteName;

  float delayAmount() const { return delayAmount_; }

  void Awake() override;
  void OnEnable() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  engine::Routine ShowLater(engine::Ref<engine::GameObject> content);

  float delayAmount_ = kDefaultDelay;
  engine::RoutineHandle delayRoutine_;
};

}  // namespace game
