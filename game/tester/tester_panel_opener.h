#pragma once
// The hidden way into the tester panel: a control a player does not hit by
// chance. Its button binds Tap; once `taps` presses have come within
// `withinSeconds` of real time, onOpen runs (content binds it to show the
// panel). Slower tapping starts the count again.
#include "engine/actions/action_list.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

namespace game {

class TesterPanelOpener : public engine::Behaviour {
  ENGINE_COMPONENT(TesterPanelOpener)

 public:
  int taps = 5;
  float withinSeconds = 2.0f;
  engine::ActionList onOpen;

  void Tap();
  int tapsCounted() const { return count_; }
  void OnDisable() override { count_ = 0; }
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  int count_ = 0;
  double firstTapAt_ = 0.0;
};

}  // namespace game
