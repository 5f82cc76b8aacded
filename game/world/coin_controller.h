#pragma once
// Editing-time tool on the parent of a row of multiplier bars. Ticking
// `validateColors` samples the gradient once per bar and recolours the row;
// ticking `validate` rebuilds the row from the bar template: `amount` bars
// `size` apart along world forward, multipliers 1, 1 + step, 1 + 2 step ...
// Both run only while the editing tool is active. What they build is saved
// with the level template; the game never runs them.
#include "engine/math/gradient.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

#include <vector>

namespace game {

class CoinController : public engine::Behaviour {
  ENGINE_COMPONENT(CoinController)

 public:
  bool validate = false;
  engine::TemplateRef prefab;  // the bar, carrying a CoinCollider
  float size = 1.0f;
  int amount = 5;
  float multiplierIncrease = 0.5f;
  engine::Gradient colors;
  bool validateColors = false;
  std::vector<engine::Vec4> colorsSaved;

  void OnValidate() override;
  void VisitFields(engine::FieldVisitor& v) override;

  // The two passes, also reachable as editor commands.
  void BuildRow();
  void ColorRow();

 private:
  engine::Routine BuildAtEndOfFrame();
};

}  // namespace game
