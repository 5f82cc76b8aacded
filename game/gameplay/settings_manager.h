#pragma once
// SettingsManager: the haptics switch of the settings screen. `toggle` is the
// switch's on-mark; the switch's button is bound to SetHaptics.
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

namespace game {

class SettingsManager : public engine::Behaviour {
  ENGINE_COMPONENT(SettingsManager)

 public:
  engine::Ref<engine::GameObject> toggle;

  // The screen opens showing the switch as it stands.
  void OnEnable() override;
  void VisitFields(engine::FieldVisitor& v) override;

  // Flips haptics, shows it on the switch and saves it ("HapticSave": 0 on, 1 off).
  void SetHaptics();
};

}  // namespace game
