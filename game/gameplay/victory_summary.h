#pragma once
// VictorySummary: the won level's figures on the victory screen, set each
// time the screen opens: the coins swept in the level, the multiplier the
// thrown enemies reached and the payout those two make, which the gameplay
// manager adds once a reward button moves the player on.
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/text.h"

namespace game {

class VictorySummary : public engine::Behaviour {
  ENGINE_COMPONENT(VictorySummary)

 public:
  engine::Ref<engine::Text> coinsText, multiplierText, payoutText;

  void OnEnable() override;
  void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace game
