#pragma once
// SettingsManager: the switches of the settings screen: vibration, sound and
// music. Each switch shows its state both ways: its on-mark (`toggle`,
// `soundToggle`, `musicToggle`) is shown while on, and its state label reads
// "ON" or "OFF". The switches' buttons are bound to SetHaptics, SetSound and
// SetMusic.
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/text.h"

namespace game {

class SettingsManager : public engine::Behaviour {
  ENGINE_COMPONENT(SettingsManager)

 public:
  engine::Ref<engine::GameObject> toggle;
  engine::Ref<engine::Text> hapticsState;
  engine::Ref<engine::GameObject> soundToggle;
  engine::Ref<engine::Text> soundState;
  engine::Ref<engine::GameObject> musicToggle;
  engine::Ref<engine::Text> musicState;

  // The screen opens showing the switches as they stand.
  void OnEnable() override;
  void VisitFields(engine::FieldVisitor& v) override;

  // Flips haptics, shows it on the switch and saves it ("HapticSave": 0 on, 1 off).
  void SetHaptics();
  // Flips the sound of the AudioManager, which obeys at once and saves it.
  void SetSound();
  // Flips the music of the MusicController, which obeys at once and saves it.
  void SetMusic();

 private:
  void ShowSwitches();
};

}  // namespace game
