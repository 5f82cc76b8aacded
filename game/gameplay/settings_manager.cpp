#include "game/gameplay/settings_manager.h"

#include "engine/log/log.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/gameplay/save_load.h"

namespace game {

namespace {
void ShowToggle(const engine::Ref<engine::GameObject>& toggle) {
  if (engine::GameObject* mark = toggle.get()) mark->SetActive(GameplayManager::HapticsEnabled);
}
}  // namespace

void SettingsManager::VisitFields(engine::FieldVisitor& v) { v.Field("toggle", toggle); }

void SettingsManager::OnEnable() { ShowToggle(toggle); }

void SettingsManager::SetHaptics() {
  GameplayManager::HapticsEnabled = !GameplayManager::HapticsEnabled;
  ShowToggle(toggle);
  engine::log::Debug("Haptics {}", GameplayManager::HapticsEnabled ? "True" : "False");
  SaveLoad::SetInt("HapticSave", GameplayManager::HapticsEnabled ? 0 : 1);
}

}  // namespace game
