#pragma once
// ChargeGauge: the tap-fast gauge drawn over the scene while the player
// charges. Each frame its fill follows the charge the taps build
// (PlayerController::chargeAmount, 0..1) and blends from `emptyColor` to
// `fullColor`, so every tap shows as a jump of the bar.
#include "engine/math/math.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/image.h"

namespace game {

class ChargeGauge : public engine::Behaviour {
  ENGINE_COMPONENT(ChargeGauge)

 public:
  engine::Ref<engine::Image> fill;
  engine::Vec4 emptyColor{1.0f, 0.8f, 0.2f, 1.0f};
  engine::Vec4 fullColor{1.0f, 0.3f, 0.2f, 1.0f};

  void OnEnable() override { Show(); }
  void LateUpdate() override { Show(); }  // after this frame's taps are counted
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  void Show();
};

}  // namespace game
